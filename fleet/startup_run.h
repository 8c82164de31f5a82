// The startup script's run on one PC: copy Kovalith.exe to the PC, check, lock, unlock or change the password, check again, report.
#pragma once
#include <string>
#include <vector>

#include "fleet/report.h"

namespace fleet {

// The kit's own exit statuses, beside Kovalith's (app/exit_codes.h), which it passes on.
enum KitStatus {
    kKitNotConfirmed = 3,     // Kovalith answered 0, but the check did not find the state asked (/UNLOCK: 4)
    kKitNotConfirmedUnlock = 4,
    kKitUsage = 5,            // the arguments were not understood: nothing done
    kKitNoProgram = 20,       // Kovalith.exe was found neither beside this program nor on the PC
    kKitUnsupportedWindows = 21,  // a Windows Kovalith refuses: it was not started
    kKitOtherPassword = 22,   // /CHANGE: locked under neither password; left so
    kKitNoAnswer = 23,        // Kovalith.exe did not end within its time: it was ended
    kKitAbnormalEnd = 24,     // Kovalith.exe ended with a status no Kovalith gives (a crash, 0xC0000005...)
};

struct StartArguments {
    Mode mode = Mode::kLock;
    std::string password;     // /CHANGE: the old one
    std::string newPassword;  // /CHANGE only
    std::string folder;       // the report folder; empty: no report
};

// The parameters the startup script gives, as the launcher passes them on:
//   PASSWORD [REPORT_FOLDER], /UNLOCK PASSWORD [REPORT_FOLDER], /CHANGE OLD NEW [REPORT_FOLDER].
// False (usage) for any other count, or a report folder that is not a full path ("X:\..." or
// "\\server\share..."): a password that cmd.exe split must never lock under a part of it.
bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out);
extern const char kStartUsage[];

// One argument as the C runtime's splitting gives it back exactly: in double quotes, with each
// run of backslashes before a quote (and at the end) doubled and each quote escaped.
std::string QuotedArgument(const std::string& text);

// The whole run; the lines it says go to *output (CR LF each). Returns the exit status: 0 when
// the last check finds the state asked (and, for /CHANGE, the new password the lock's).
int RunAtStart(const StartArguments& arguments, std::string* output);

// How long one run of Kovalith.exe may take before it is ended: nothing at a start may wait for
// a person, and Kovalith never asks one where the kit starts it.
const unsigned kKovalithTimeoutMs = 60000;

}  // namespace fleet
