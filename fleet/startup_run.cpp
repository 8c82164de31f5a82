// The startup script's run on one PC, over the platform layer: Kovalith.exe is a child whose exit status is the one interface.
#include "fleet/startup_run.h"


#include "contract/fleet.h"
#include "fleet/calendar.h"
#include "fleet/computer_name.h"
#include "fleet/password_file.h"
#include "fleet/summary_words.h"
#include "fleet/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "store/driver_use.h"
#include "store/environment.h"
#include "store/lock_registry.h"
#include "store/program_copy.h"

namespace fleet {

std::string StartUsage() { return Phrase(Word::kStartUsage); }

namespace {

std::string Text(const CString& text) { return std::string(text.GetString(), text.GetLength()); }

std::string Now() { return LocalTimeText(sys::LocalTimeNow(), true); }

// One start-up run on this PC, from its first check to its report and the lines it says.
class PcRun {
public:
    PcRun(const StartArguments& arguments, std::string* output) : m_args(arguments), m_out(*output) {
        m_report.name = Text(sys::ComputerName());
        m_report.time = Now();
        m_report.mode = arguments.mode;
        m_report.program = Program::kNone;  // until one is found
        m_report.kit = kKitVersion;
    }

    // A run refused before anything was done: at a start the report says so and why, so that the
    // summary never shows an earlier report's state for this start. By hand the report stays.
    int Refuse(Refusal why, const std::string& line) {
        m_report.refused = why;
        m_report.program = Program::kNone;
        m_report.lock = kKitUsage;
        if (!m_args.byHand) WriteReport();
        if (!line.empty()) Say(line);
        return kKitUsage;
    }

    int Perform() {
        // Kovalith refuses these with a message box, which nobody at a start would see: the
        // startup script would wait on it until Group Policy ends it. Said here, at once.
        if (ClassifyOsVersion(sys::QueryVersion()) < kFirstSupportedOs)
            return EndStateUnknown(kKitUnsupportedWindows, Phrase(Word::kSayUnsupportedWindows));
        if (!IsAdministratorWith(*sys::NewTokenCalls()))
            return EndStateUnknown(kExitNotAdministrator, Phrase(Word::kSayNotAdministrator));
        // Who unlocked last, as the PC recorded it before this run's own lock.
        ReadRecords();
        if (!FindProgram()) return EndStateUnknown(kKitNoProgram, Phrase(Word::kSayNoProgram));

        // The plan decides; this run only asks Kovalith what the plan asks, and tells it the answer.
        const PlanInput& input = m_args;
        std::vector<int> answers;
        PlanStep step = NextStep(input, answers);
        for (; !step.finished; step = NextStep(input, answers)) answers.push_back(RunKovalith(step.argument));
        const Report& decided = step.report;
        m_report.state = decided.state;
        m_report.lock = decided.lock;
        m_report.check = decided.check;
        m_report.atStart = decided.atStart;
        m_report.password = decided.password;
        // Not locked: the end the PC keeps, where an unlock with one was made; an administrator's
        // /UNLOCK:minutes made it just now, and its record names who.
        std::string untilLine;
        uint64_t end = 0;
        // An /UNLOCK:minutes that Kovalith did not make reports no end: one kept from before is not its.
        const bool endSet = m_args.mode != Mode::kUnlockFor || m_report.lock == kExitOk;
        if (m_report.state == State::kNotLocked && endSet && CLockRegistry().LoadRelockTime(&end)) {
            // An end that can't be read is one come long ago (0): the report says so, as every
            // view of Kovalith's does.
            m_report.untilUtc = UtcText(end);
            sys::LocalTime local;
            const std::string shown = sys::LocalTimeOf(end, &local) ? LocalTimeText(local, false) : m_report.untilUtc;
            untilLine = PhraseWith(end > sys::FileTimeNow() ? Word::kSayUntil : Word::kSayUntilPassed, shown);
        }
        if (m_args.mode == Mode::kUnlockFor && m_report.lock == kExitOk) ReadRecords();
        // Locked: whether the lock holds for every device, or one plugged in before it (before
        // this start's lock, at the PC's start) is still usable.
        std::string driverLine;
        if (m_report.state == State::kLocked) {
            const DriverAnswer answer = QueryUsbStorUse();
            m_report.device = answer.use == DriverUse::kInUse     ? Device::kInUse
                              : answer.use == DriverUse::kNotInUse ? Device::kNotInUse
                                                                   : Device::kUnknown;
            if (answer.use == DriverUse::kInUse)
                driverLine = Phrase(Word::kSayDeviceInUse);
            else if (answer.use == DriverUse::kUnknown)
                driverLine = answer.status.error ? PhraseWith(Word::kSayDeviceErrorUnknown, std::to_string(answer.status.error))
                                                 : PhraseWith(Word::kSayDeviceStateUnknown, std::to_string(answer.status.state));
        }
        WriteReport();
        for (const std::string& line : step.lines) Say(line);
        if (!driverLine.empty()) Say(driverLine);
        if (!untilLine.empty()) Say(untilLine);
        return step.status;
    }

private:
    void ReadRecords() {
        CLockRegistry store;
        CLockRegistry::ChangeRecord record;
        if (store.LoadRecord(CLockRegistry::Change::kUnlock, &record)) {
            m_report.unlock.account = Text(record.account);
            m_report.unlock.utc = UtcText(record.time);
            m_report.unlock.way = record.way == CLockRegistry::Way::kDialog ? Way::kDialog : Way::kCommandLine;
        }
        if (store.LoadRecord(CLockRegistry::Change::kLock, &record)) m_report.lockUtc = UtcText(record.time);
    }

    // The program to run: the local copy, made anew from the one beside this program at every
    // run in a folder only administrators may change. Where that can't be made, the one beside
    // this program runs: a copy already on the PC may be anyone's, and would run as SYSTEM with
    // the fleet's password. Only with none beside this program does the PC's own copy run.
    bool FindProgram() {
        const std::string source = Text(sys::ProgramFolder()) + "Kovalith.exe";
        const std::string folder = program_copy::Folder(), local = program_copy::Program();
        if (!folder.empty() && files::FileExists(source)) {
            std::string failed, aside;
            const program_copy::Placed placed = program_copy::Place(source, &failed, nullptr, &aside);
            if (!aside.empty()) Say(PhraseWith(Word::kSayMovedAside, folder, aside));
            if (placed == program_copy::Placed::kDone) {
                m_program = local;
                m_report.program = Program::kLocal;
                return true;
            }
            if (placed == program_copy::Placed::kNotRemoved) Say(PhraseWith(Word::kSayNotRemoved, failed));
            Say(PhraseWith(Word::kSayNotCopied, source, local));
            m_program = source;
            m_report.program = Program::kShare;
            return true;
        }
        if (files::FileExists(source)) m_program = source, m_report.program = Program::kShare;
        else if (!local.empty() && files::FileExists(local)) m_program = local, m_report.program = Program::kPc;
        else {
            Say(PhraseWith(Word::kSayNoKovalith, Text(sys::ProgramFolder()), folder));
            return false;
        }
        return true;
    }

    // Kovalith.exe's exit status, or the kit's own where it could not start, did not end or ended otherwise.
    int RunKovalith(const std::string& argument) {
        uint32_t status = 0;
        const long run = proc::Run(m_program, {argument}, kKovalithTimeoutMs, &status);
        if (run == proc::kTimedOut) return kKitNoAnswer;
        if (run != 0) return kKitNoProgram;
        // Whatever else it was: the plan reads it against what the run may answer.
        return status > 0x7FFFFFFF ? kKitAbnormalEnd : static_cast<int>(status);
    }

    // A run ended before any state check (by hand too, asked for with /BYHAND): its report says
    // the state is unknown, and why.
    int EndStateUnknown(int status, const std::string& line) {
        if (m_report.lock == kNoStatus) m_report.lock = status;
        WriteReport();
        Say(line);
        return status;
    }

    void WriteReport() {
        if (m_args.folder.empty()) return;
        const std::string path = files::Join(m_args.folder, m_report.name + ".txt");
        if (m_report.name.empty()) return Say(PhraseWith(Word::kSayReportNotWritten, path));
        // A file of this PC's under another case (an earlier kit's pc05.txt, a hand copy) would
        // keep that name when replaced: it goes first, so the report stands under the PC's own.
        std::vector<files::Entry> entries;
        const std::string own = m_report.name + ".txt";
        if (files::List(m_args.folder, own.c_str(), &entries) == 0)
            for (const files::Entry& entry : entries)
                if (entry.exact && !entry.folder && entry.name.size() == own.size() && entry.name != own &&
                    ComputerNameKey(entry.name) == ComputerNameKey(own))
                    files::Remove(files::Join(m_args.folder, entry.name));
        if (files::Replace(path, Format(m_report)) != 0) Say(PhraseWith(Word::kSayReportNotWritten, path));
    }

    void Say(const std::string& line) { m_out += line + "\r\n"; }

    const StartArguments& m_args;
    std::string& m_out;
    Report m_report;
    std::string m_program;
};

}  // namespace

int RunAtStart(const StartArguments& given, std::string* output) {
    StartArguments arguments = given;
    std::string said;
    if ((!arguments.passwordFile.empty() && !ReadPasswordFile(arguments.passwordFile, &arguments.password, &said)) ||
        (!arguments.newPasswordFile.empty() && !ReadPasswordFile(arguments.newPasswordFile, &arguments.newPassword, &said))) {
        said.resize(said.size() - 2);  // Refuse ends the line
        return PcRun(arguments, output).Refuse(Refusal::kPasswordFile, said);
    }
    return PcRun(arguments, output).Perform();
}

int RefuseAtStart(const std::vector<std::string>& args, Refusal why, std::string* output) {
    return PcRun(RefusedStartArguments(args), output).Refuse(why, std::string());
}

}  // namespace fleet
