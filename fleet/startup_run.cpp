// The startup script's run on one PC, over the platform layer: Kovalith.exe is a child whose exit status is the one interface.
#include "fleet/startup_run.h"

#include <cctype>
#include <cstdio>

#include "contract/kovalith.h"
#include "fleet/arguments.h"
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

std::string StartUsage() { return W(Word::kStartUsage); }

namespace {

std::string Text(const CString& text) { return std::string(text.GetString(), text.GetLength()); }

std::string Now() { return LocalTimeText(sys::LocalTimeNow(), true); }

class Run {
public:
    Run(const StartArguments& arguments, std::string* output) : m_args(arguments), m_out(*output) {
        m_report.name = Text(sys::ComputerName());
        m_report.time = Now();
        m_report.mode = arguments.mode;
        m_report.program = Program::kNone;  // until one is found
        m_report.kit = kKitVersion;
    }

    // A run refused before anything was done: the report says so and why, so that the summary
    // never shows an earlier report's state for this start.
    int Refuse(Refusal why, const std::string& line) {
        m_report.refused = why;
        m_report.program = Program::kNone;
        m_report.lock = kKitUsage;
        WriteReport();
        if (!line.empty()) Say(line);
        return kKitUsage;
    }

    int Go() {
        // Kovalith refuses these with a message box, which nobody at a start would see: the
        // startup script would wait on it until Group Policy ends it. Said here, at once.
        if (ClassifyOsVersion(sys::QueryVersion()) < kFirstSupportedOs)
            return Unknown(kKitUnsupportedWindows, W(Word::kSayUnsupportedWindows));
        if (!IsAdministratorWith(*sys::NewTokenCalls()))
            return Unknown(kExitNotAdministrator, W(Word::kSayNotAdministrator));
        // Who unlocked last, as the PC recorded it before this run's own lock.
        ReadRecords();
        if (!FindProgram()) return Unknown(kKitNoProgram, W(Word::kSayNoProgram));

        // The plan decides; this run only asks Kovalith what the plan asks, and tells it the answer.
        const PlanInput& input = m_args;
        std::vector<int> answers;
        PlanStep step = NextStep(input, answers);
        for (; !step.finished; step = NextStep(input, answers)) answers.push_back(Kovalith(step.argument));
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
        if (m_report.state == State::kNotLocked && CLockRegistry().LoadRelockTime(&end)) {
            // An end that can't be read is one come long ago (0): the report says so, as every
            // view of Kovalith's does.
            m_report.untilUtc = UtcText(end);
            sys::LocalTime local;
            const std::string shown = sys::LocalTimeOf(end, &local) ? LocalTimeText(local, false) : m_report.untilUtc;
            untilLine = Said(end > sys::FileTimeNow() ? Word::kSayUntil : Word::kSayUntilPassed, shown);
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
                driverLine = W(Word::kSayDeviceInUse);
            else if (answer.use == DriverUse::kUnknown)
                driverLine = answer.status.error ? Said(Word::kSayDeviceErrorUnknown, std::to_string(answer.status.error))
                                                 : Said(Word::kSayDeviceStateUnknown, std::to_string(answer.status.state));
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
            if (!aside.empty()) Say(Said(Word::kSayMovedAside, folder, aside));
            if (placed == program_copy::Placed::kDone) {
                m_program = local;
                m_report.program = Program::kLocal;
                return true;
            }
            if (placed == program_copy::Placed::kNotRemoved) Say(Said(Word::kSayNotRemoved, failed));
            Say(Said(Word::kSayNotCopied, source, local));
            m_program = source;
            m_report.program = Program::kShare;
            return true;
        }
        if (files::FileExists(source)) m_program = source, m_report.program = Program::kShare;
        else if (!local.empty() && files::FileExists(local)) m_program = local, m_report.program = Program::kPc;
        else {
            Say(Said(Word::kSayNoKovalith, Text(sys::ProgramFolder()), folder));
            return false;
        }
        return true;
    }

    int Kovalith(const std::string& argument) {
        uint32_t status = 0;
        const long run = proc::Run(m_program, {argument}, kKovalithTimeoutMs, &status);
        if (run == proc::kTimedOut) return kKitNoAnswer;
        if (run != 0) return kKitNoProgram;
        // Whatever else it was: the plan reads it against what the run may answer.
        return status > 0x7FFFFFFF ? kKitAbnormalEnd : static_cast<int>(status);
    }

    int Unknown(int status, const std::string& line) {
        if (m_report.lock == kNoStatus) m_report.lock = status;
        WriteReport();
        Say(line);
        return status;
    }

    void WriteReport() {
        if (m_args.folder.empty()) return;
        const std::string path = files::Join(m_args.folder, m_report.name + ".txt");
        if (m_report.name.empty()) return Say(Said(Word::kSayReportNotWritten, path));
        // A file of this PC's under another case (an earlier kit's pc05.txt, a hand copy) would
        // keep that name when replaced: it goes first, so the report stands under the PC's own.
        std::vector<files::Entry> entries;
        const std::string own = m_report.name + ".txt";
        if (files::List(m_args.folder, own.c_str(), &entries) == 0)
            for (const files::Entry& entry : entries)
                if (entry.exact && !entry.folder && entry.name.size() == own.size() && entry.name != own &&
                    ComputerNameKey(entry.name) == ComputerNameKey(own))
                    files::Remove(files::Join(m_args.folder, entry.name));
        if (files::Replace(path, Format(m_report)) != 0) Say(Said(Word::kSayReportNotWritten, path));
    }

    void Say(const std::string& line) { m_out += line + "\r\n"; }

    const StartArguments& m_args;
    std::string& m_out;
    Report m_report;
    std::string m_program;
};

}  // namespace

namespace {

// One password's place: the password itself, or /PASSFILE:FILE. A password on a command line
// never begins with "/", "-" or "?", in any of the input method's forms: that is a switch, a
// mistyped one (-SUMMARY, --help, ・ＵＮＬＯＣＫ) or a request for help.
bool PasswordArgument(const std::string& arg, std::string* password, std::string* file) {
    std::string value;
    if (SwitchValue(arg, "/PASSFILE:", &value)) return files::Resolve(value, file);
    // Nor does it hold the input method's blank, which separates nothing: "secret　C:\reports"
    // typed as two would lock under all of it.
    if (arg.empty() || BeginsWithAMark(arg) || HoldsWideBlank(arg) || files::IsFullPath(arg)) return false;
    *password = arg;
    return true;
}

}  // namespace

namespace {

// /UNLOCK:minutes: 1 to a day, in ASCII digits, as Kovalith's /T: takes them.
bool UnlockForMinutes(const std::string& arg, int* minutes) {
    std::string value;
    if (!SwitchValue(arg, "/UNLOCK:", &value) || value.empty() || value.size() > 4) return false;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > contract::kMaxUnlockMinutes) return false;
    *minutes = n;
    return true;
}

}  // namespace

bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out) {
    StartArguments a;
    size_t at = 0, passwords = 1;
    if (!args.empty() && IsSwitch(args[0], "/UNLOCK")) {
        a.mode = Mode::kUnlock;
        at = 1;
    } else if (!args.empty() && SwitchValue(args[0], "/UNLOCK:", &a.passwordFile)) {
        a.passwordFile.clear();
        if (!UnlockForMinutes(args[0], &a.minutes)) return false;
        a.mode = Mode::kUnlockFor;
        at = 1;
    } else if (!args.empty() && IsSwitch(args[0], "/CHANGE")) {
        a.mode = Mode::kChange;
        at = 1;
        passwords = 2;
    }
    const size_t rest = args.size() - at;
    if (rest < passwords || rest > passwords + 1) return false;
    if (!PasswordArgument(args[at], &a.password, &a.passwordFile)) return false;
    if (passwords == 2 && !PasswordArgument(args[at + 1], &a.newPassword, &a.newPasswordFile)) return false;
    if (rest == passwords + 1) {
        const std::string& folder = args[at + passwords];
        if (!files::IsFullPath(folder) || !files::Resolve(folder, &a.folder)) return false;
    }
    *out = a;
    return true;
}

namespace {

// A blank at a password's start or end: a space, a tab, or the ideographic space (0x81 0x40),
// which no one sees in Notepad either.
bool Blank(const std::string& text, size_t at) {
    return text[at] == ' ' || text[at] == '\t' || text.compare(at, 2, "\x81\x40") == 0;
}

}  // namespace

bool PasswordFromFile(const std::string& bytes, std::string* password, const char** why) {
    const char* unused = nullptr;
    const char*& fault = why ? *why : unused;
    std::string text;
    fault = W(Word::kFileCodePage);
    if (!CodePageText(bytes, &text)) return false;
    // CR and LF are bytes below 0x40: never the second byte of a character.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == '\n') text.resize(text.size() - 1);
    fault = W(Word::kFileLines);
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return false;
    fault = W(Word::kFileCodePage);
    if (!sys::ExactAnsiText(text.data(), text.size())) return false;
    // Character by character: a double-byte character's second byte is never a blank or a quote.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        last = i;
        if (sys::LeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '"') return fault = W(Word::kFileQuote), false;
    }
    fault = W(Word::kFileBlank);
    if (Blank(text, 0) || Blank(text, last)) return false;
    fault = nullptr;
    *password = text;
    return true;
}

namespace {

bool ReadPasswordFile(const std::string& file, std::string* password, std::string* output) {
    std::string bytes;
    const char* why = W(Word::kFileUnread);
    const long read = files::Read(file, kMaxPasswordFileBytes + 1, &bytes);
    if (read == 0 && bytes.size() > kMaxPasswordFileBytes) why = W(Word::kFileTooLarge);
    if (read == 0 && bytes.size() <= kMaxPasswordFileBytes && PasswordFromFile(bytes, password, &why)) return true;
    *output += Said(Word::kSayPasswordFile, file, why) + "\r\n";
    return false;
}

}  // namespace

int RunAtStart(const StartArguments& given, std::string* output) {
    StartArguments arguments = given;
    std::string said;
    if ((!arguments.passwordFile.empty() && !ReadPasswordFile(arguments.passwordFile, &arguments.password, &said)) ||
        (!arguments.newPasswordFile.empty() && !ReadPasswordFile(arguments.newPasswordFile, &arguments.newPassword, &said))) {
        said.resize(said.size() - 2);  // Refuse ends the line
        return Run(arguments, output).Refuse(Refusal::kPasswordFile, said);
    }
    return Run(arguments, output).Go();
}

int RefuseAtStart(const std::vector<std::string>& args, Refusal why, std::string* output) {
    StartArguments arguments;
    std::string minutes;
    if (!args.empty() && IsSwitch(args[0], "/UNLOCK")) arguments.mode = Mode::kUnlock;
    if (!args.empty() && SwitchValue(args[0], "/UNLOCK:", &minutes)) arguments.mode = Mode::kUnlockFor;
    if (!args.empty() && IsSwitch(args[0], "/CHANGE")) arguments.mode = Mode::kChange;
    // The report folder, where the last parameter is one: nothing else of the line is trusted.
    std::string folder;
    if (args.size() >= 2 && files::IsFullPath(args.back()) && files::Resolve(args.back(), &folder))
        arguments.folder = folder;
    return Run(arguments, output).Refuse(why, std::string());
}

}  // namespace fleet
