// The startup script's run on one PC, over the platform layer: Kovalith.exe is a child whose exit status is the one interface.
#include "fleet/startup_run.h"

#include <cctype>
#include <cstdio>

#include "contract/kovalith.h"
#include "fleet/arguments.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "store/environment.h"
#include "store/lock_registry.h"

namespace fleet {

const char kStartUsage[] =
    "usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]\r\n"
    "       lock-usb.bat /CHANGE OLD_PASSWORD NEW_PASSWORD [REPORT_FOLDER]\r\n"
    "A password may be /PASSFILE:FILE, a file that holds it on one line, kept off the policy.\r\n"
    "A password holding blanks or any of & ^ ! ( ) < > | goes in double quotes; none can hold a double quote.\r\n"
    "REPORT_FOLDER is a full path, for instance \\\\server\\usb-report.\r\n";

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

    int Go() {
        // Kovalith refuses these with a message box, which nobody at a start would see: the
        // startup script would wait on it until Group Policy ends it. Said here, at once.
        if (ClassifyOsVersion(sys::QueryVersion()) < kFirstSupportedOs)
            return Unknown(kKitUnsupportedWindows, "Kovalith does not run on this version of Windows: nothing done (status 21).");
        if (!IsAdministratorWith(*sys::NewTokenCalls()))
            return Unknown(kExitNotAdministrator, "Kovalith runs for administrators only: nothing done (status 8).");
        // Who unlocked last, as the PC recorded it before this run's own lock.
        ReadRecords();
        if (!FindProgram()) return Unknown(kKitNoProgram, "The state of USB mass storage is unknown (status 20: no Kovalith.exe).");
        // A new password the lock would refuse must not be found out after the unlock.
        if (m_args.mode == Mode::kChange && m_args.newPassword.size() > CLockRegistry::kMaxPassword) {
            m_report.program = Program::kNone;  // none is run
            return Unknown(kExitPasswordTooLong, "The new password is longer than 127 bytes: nothing done (status 6).");
        }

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
        WriteReport();
        for (const std::string& line : step.lines) Say(line);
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
        const std::string programFiles = Text(sys::ProgramFilesFolder());
        const std::string folder = programFiles.empty() ? std::string() : programFiles + "\\Kovalith";
        const std::string local = folder.empty() ? std::string() : folder + "\\Kovalith.exe";
        if (!folder.empty() && files::FileExists(source)) {
            long made = files::MakeAdministratorsFolder(folder);
            if (made == 0 && files::Copy(source, local) == 0) {
                m_program = local;
                m_report.program = Program::kLocal;
                return true;
            }
            Say("Could not copy " + source + " to " + local + ": " + source + " runs instead.");
            m_program = source;
            m_report.program = Program::kShare;
            return true;
        }
        if (files::FileExists(source)) m_program = source, m_report.program = Program::kShare;
        else if (!local.empty() && files::FileExists(local)) m_program = local, m_report.program = Program::kPc;
        else {
            Say("Kovalith.exe was found neither in " + Text(sys::ProgramFolder()) + " nor in " + folder + ".");
            return false;
        }
        return true;
    }

    int Kovalith(const std::string& argument) {
        uint32_t status = 0;
        if (proc::Run(m_program, {argument}, kKovalithTimeoutMs, &status) != 0) return kKitNoProgram;
        if (status == proc::kTimedOutStatus) return kKitNoAnswer;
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
        if (m_report.name.empty() || files::Replace(path, Format(m_report)) != 0) Say("Could not write the report " + path + ".");
    }

    void Say(const std::string& line) { m_out += line + "\r\n"; }

    const StartArguments& m_args;
    std::string& m_out;
    Report m_report;
    std::string m_program;
};

}  // namespace

namespace {

// One password's place: the password itself, or /PASSFILE:FILE.
bool PasswordArgument(const std::string& arg, std::string* password, std::string* file) {
    std::string value;
    if (SwitchValue(arg, "/PASSFILE:", &value)) {
        if (!files::Resolve(value, file)) return false;
        return true;
    }
    if (arg.empty() || arg[0] == '/' || files::IsFullPath(arg)) return false;
    *password = arg;
    return true;
}

}  // namespace

bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out) {
    StartArguments a;
    size_t at = 0, passwords = 1;
    if (!args.empty() && IsSwitch(args[0], "/UNLOCK")) {
        a.mode = Mode::kUnlock;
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

bool PasswordFromFile(const std::string& bytes, std::string* password) {
    std::string text = bytes;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 && !sys::AnsiFromUnicode(bytes.substr(2), true, &text)) return false;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 && !sys::AnsiFromUnicode(bytes.substr(3), false, &text)) return false;
    // CR and LF are bytes below 0x40: never the second byte of a character.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == '\n') text.resize(text.size() - 1);
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return false;
    if (!sys::ExactAnsiText(text.data(), text.size())) return false;
    *password = text;
    return true;
}

namespace {

bool ReadPasswordFile(const std::string& file, std::string* password, std::string* output) {
    std::string bytes;
    if (files::Read(file, kMaxPasswordFileBytes + 1, &bytes) == 0 && bytes.size() <= kMaxPasswordFileBytes &&
        PasswordFromFile(bytes, password))
        return true;
    *output += "Could not read a password from " + file + " (one line, not empty): nothing done.\r\n";
    return false;
}

}  // namespace

int RunAtStart(const StartArguments& given, std::string* output) {
    StartArguments arguments = given;
    if (!arguments.passwordFile.empty() && !ReadPasswordFile(arguments.passwordFile, &arguments.password, output))
        return kKitUsage;
    if (!arguments.newPasswordFile.empty() &&
        !ReadPasswordFile(arguments.newPasswordFile, &arguments.newPassword, output))
        return kKitUsage;
    return Run(arguments, output).Go();
}

}  // namespace fleet
