// The startup script's run on one PC, over the platform layer: Kovalith.exe is a child whose exit status is the one interface.
#include "fleet/startup_run.h"

#include <cctype>
#include <cstdio>

#include "app/exit_codes.h"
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

std::string Now() {
    sys::LocalTime t = sys::LocalTimeNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

class Run {
public:
    Run(const StartArguments& arguments, std::string* output) : m_args(arguments), m_out(*output) {
        m_report.name = Text(sys::ComputerName());
        m_report.time = Now();
        m_report.mode = arguments.mode;
        m_report.kit = kKitVersion;
    }

    int Go() {
        // Kovalith refuses these with a message box, which nobody at a start would see: the
        // startup script would wait on it until Group Policy ends it. Said here, at once.
        if (ClassifyOsVersion(sys::QueryVersion()) < kFirstSupportedOs)
            return Unknown(kKitUnsupportedWindows, "Kovalith does not run on this version of Windows: nothing done (status 21).");
        if (!IsAdministratorWith(*sys::NewTokenCalls()))
            return Unknown(kExitNotAdministrator, "Kovalith runs for administrators only: nothing done (status 8).");
        if (!FindProgram()) return Unknown(kKitNoProgram, "The state of USB mass storage is unknown (status 20: no Kovalith.exe).");
        // A new password the lock would refuse must not be found out after the unlock.
        if (m_args.mode == Mode::kChange && m_args.newPassword.size() > CLockRegistry::kMaxPassword)
            return Unknown(kExitPasswordTooLong, "The new password is longer than 127 bytes: nothing done (status 6).");

        const int first = Kovalith("/I:");
        if (first != kExitLocked && first != kExitUnlocked) {
            m_report.lock = first;
            int status = first == kExitOk ? (m_args.mode == Mode::kUnlock ? kKitNotConfirmedUnlock : kKitNotConfirmed) : first;
            return Unknown(status, "The state of USB mass storage is unknown (Kovalith status " + std::to_string(status) + ").");
        }
        m_report.atStart = first == kExitLocked ? State::kLocked : State::kNotLocked;
        // Whether the run asks Kovalith to change the state: from the state found at the start.
        m_changed = m_args.mode == Mode::kUnlock ? m_report.atStart == State::kLocked
                                                  : m_report.atStart == State::kNotLocked;
        switch (m_args.mode) {
        case Mode::kLock: m_report.lock = Kovalith("/S:" + m_args.password); break;
        case Mode::kUnlock: m_report.lock = Kovalith("/U:" + m_args.password); break;
        case Mode::kChange: m_report.lock = Change(); break;
        }
        // Kovalith answers 0 to a lock (an unlock) that finds the state asked already: its own
        // check, a Kovalith's, since the first state check gave a state. Else the state is
        // checked again.
        const bool unchanged = m_report.lock == kExitOk && !m_changed &&
                               m_report.atStart == (m_args.mode == Mode::kUnlock ? State::kNotLocked : State::kLocked);
        m_report.check = unchanged ? first : Kovalith("/I:");
        m_report.state = m_report.check == kExitLocked     ? State::kLocked
                         : m_report.check == kExitUnlocked ? State::kNotLocked
                                                           : State::kUnknown;
        if (m_report.state == State::kLocked) {
            // A lock this run made, with 0 from the lock and locked by the check, is under the
            // password it was given; any other locked PC is asked.
            const std::string& given = m_args.mode == Mode::kChange ? m_args.newPassword : m_args.password;
            const bool lockedNow = m_args.mode != Mode::kUnlock && m_report.lock == kExitOk && m_changed;
            const int answer = lockedNow || m_givenKnown ? kExitOk : Kovalith("/C:" + given);
            m_report.password = answer == kExitOk                         ? Password::kGiven
                                : answer == kExitStoredPasswordUnreadable ? Password::kUnreadable
                                : answer == kExitWrongPassword            ? Password::kOther
                                                                          : Password::kUnknown;
        }
        return Finish();
    }

private:
    // /CHANGE: locked under the new password already: nothing changes (the lock only checks the
    // event source); under the old one: unlocked and locked again under the new one in this
    // run; not locked: locked under the new one; under a third: left so.
    // A check that gave no answer (another copy running, a time-out, a crash) stops the change
    // there: nothing is unlocked on a guess. Where the lock under the new password fails after
    // the unlock, the PC is locked again under the old one at once: a change never leaves it open.
    int Change() {
        if (m_report.atStart == State::kNotLocked) return Kovalith("/S:" + m_args.newPassword);
        const int underNew = Kovalith("/C:" + m_args.newPassword);
        if (underNew == kExitOk) {
            m_givenKnown = true;
            return Kovalith("/S:" + m_args.newPassword);
        }
        if (!Answered(underNew)) return underNew;
        const int underOld = Kovalith("/C:" + m_args.password);
        if (!Answered(underOld)) return underOld;
        if (underOld != kExitOk) return kKitOtherPassword;
        int unlocked = Kovalith("/U:" + m_args.password);
        if (unlocked != kExitOk) return unlocked;
        m_changed = true;
        const int locked = Kovalith("/S:" + m_args.newPassword);
        if (locked != kExitOk) {
            const int again = Kovalith("/S:" + m_args.password);
            Say("The lock under the new password failed (Kovalith status " + std::to_string(locked) + "); " +
                (again == kExitOk ? std::string("locked again under the old password.")
                                  : "locking again under the old password failed too (Kovalith status " +
                                        std::to_string(again) + ")."));
        }
        return locked;
    }

    // /C:'s answers: the password is the lock's, is not, or the stored one can't be read.
    static bool Answered(int status) {
        return status == kExitOk || status == kExitWrongPassword || status == kExitStoredPasswordUnreadable;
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
                return true;
            }
            Say("Could not copy " + source + " to " + local + ": " + source + " runs instead.");
            m_program = source;
            return true;
        }
        if (files::FileExists(source)) m_program = source;
        else if (!local.empty() && files::FileExists(local)) m_program = local;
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
        if (status > kExitStoredPasswordUnreadable) return kKitAbnormalEnd;
        return static_cast<int>(status);
    }

    int Unknown(int status, const std::string& line) {
        if (m_report.lock == kNoStatus) m_report.lock = status;
        WriteReport();
        Say(line);
        return status;
    }

    int Finish() {
        WriteReport();
        const bool locked = m_report.state == State::kLocked, notLocked = m_report.state == State::kNotLocked;
        int exit = m_report.lock == kExitOk ? kKitNotConfirmed : m_report.lock;
        switch (m_args.mode) {
        case Mode::kLock:
            if (locked) {
                Say("USB mass storage is locked.");
                if (m_report.password == Password::kUnknown)
                    Say("Whether it is locked under the password given could not be checked.");
                else if (m_report.password != Password::kGiven)
                    Say("It is locked under another password than the one given.");
                return kExitOk;
            }
            break;
        case Mode::kUnlock:
            if (notLocked) return Say("USB mass storage is not locked."), kExitOk;
            exit = m_report.lock == kExitOk ? kKitNotConfirmedUnlock : m_report.lock;
            Say("USB mass storage is NOT found unlocked (Kovalith status " + std::to_string(exit) + ").");
            return exit;
        case Mode::kChange:
            if (locked && m_report.password == Password::kGiven)
                return Say("USB mass storage is locked under the new password."), kExitOk;
            if (locked && m_report.lock == kKitOtherPassword && m_report.password == Password::kUnreadable)
                return Say("USB mass storage is locked, its stored password can't be read: not changed (status 22)."),
                       kKitOtherPassword;
            if (locked && m_report.lock == kKitOtherPassword)
                return Say("USB mass storage is locked under another password: not changed (status 22)."), kKitOtherPassword;
            if (locked) {
                // A step of the change failed, or gave no answer: the PC stays locked, not changed.
                exit = m_report.lock == kExitOk ? kKitOtherPassword : m_report.lock;
                Say("USB mass storage is locked, but NOT under the new password (status " + std::to_string(exit) + ").");
                return exit;
            }
            break;
        }
        if (m_report.state == State::kUnknown)
            Say("The state of USB mass storage is unknown (Kovalith status " + std::to_string(exit) + ").");
        else
            Say("USB mass storage is NOT locked (Kovalith status " + std::to_string(exit) + ").");
        return exit;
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
    bool m_changed = false;
    bool m_givenKnown = false;  // /CHANGE found the new password the lock's already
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
