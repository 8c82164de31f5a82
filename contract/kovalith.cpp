// Kovalith.exe's command-line contract as one table: the runs, their arguments and the statuses each may answer.
#include "contract/kovalith.h"

namespace contract {
namespace {

// What stops any run before it does anything: Windows, the account, another copy, the start.
const int kStartRefusals[] = {kExitUnsupportedOs, kExitNotAdministrator, kExitAlreadyRunning, kExitSocketsFailed,
                              kExitNoWindow};
// The relock run's: it starts no sockets and no window, and runs beside another copy.
const int kRelockRefusals[] = {kExitUnsupportedOs, kExitNotAdministrator};

struct RunRow {
    Run run;
    char upper, lower;
    const char* prefix;
    int answers[8];  // besides the start's refusals; -1 ends the list
};
const RunRow kRuns[] = {
    // 0: locked now, or found locked (the event source checked).
    {Run::kLock, 'S', 's', "/S:",
     {kExitOk, kExitRegistryFailed, kExitPasswordTooLong, kExitPasswordNotShiftJis, -1}},
    {Run::kUnlock, 'U', 'u', "/U:",
     {kExitOk, kExitWrongPassword, kExitRegistryFailed, kExitPasswordTooLong, kExitPasswordNotShiftJis, -1}},
    {Run::kStateCheck, 'I', 'i', "/I:", {kExitLocked, kExitUnlocked, -1}},
    {Run::kPasswordCheck, 'C', 'c', "/C:",
     {kExitOk, kExitWrongPassword, kExitStoredPasswordUnreadable, kExitPasswordTooLong, kExitPasswordNotShiftJis, -1}},
    {Run::kEffectiveCheck, 'E', 'e', "/E:",
     {kExitLocked, kExitUnlocked, kExitLockedDeviceInUse, kExitLockedUseUnknown, kExitUnlockedUntil, kExitUnlockOverdue,
      -1}},
    // 5: the minutes are not 1 to a day.
    {Run::kUnlockFor, 'T', 't', "/T:",
     {kExitOk, kExitWrongPassword, kExitRegistryFailed, kExitUsage, kExitPasswordTooLong, kExitPasswordNotShiftJis,
      kExitRelockNotArranged, -1}},
    // 4: locked again, or found locked; 17: its end is still to come; 3: no end is kept; 2: start
    // could not be written, or no password of the lock's is kept to lock under.
    {Run::kRelock, 'R', 'r', kRelockArgument, {kExitLocked, kExitUnlocked, kExitUnlockedUntil, kExitRegistryFailed, -1}},
};

const RunRow& RowOf(Run run) {
    for (const RunRow& row : kRuns)
        if (row.run == run) return row;
    return kRuns[0];
}

}  // namespace

bool RunOf(const char* argument, Run* run) {
    if (argument[0] != '/' || argument[1] == '\0' || argument[2] != ':') return false;
    for (const RunRow& row : kRuns)
        if (argument[1] == row.upper || argument[1] == row.lower) return *run = row.run, true;
    return false;
}

const char* PrefixOf(Run run) { return RowOf(run).prefix; }

bool UnlockForOf(const char* argument, int* minutes, const char** password) {
    Run run = Run::kLock;
    if (!RunOf(argument, &run) || run != Run::kUnlockFor) return false;
    int n = 0;
    const char* p = argument + 3;
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((n = n * 10 + (*p - '0')) > kMaxUnlockMinutes) return false;
    if (p == argument + 3 || *p != ':' || n < 1) return false;
    *minutes = n;
    *password = p + 1;
    return true;
}

bool MayAnswer(Run run, int status) {
    if (run == Run::kRelock) {
        for (int refusal : kRelockRefusals)
            if (status == refusal) return true;
    } else {
        for (int refusal : kStartRefusals)
            if (status == refusal) return true;
    }
    for (int answer : RowOf(run).answers) {
        if (answer == -1) break;
        if (status == answer) return true;
    }
    return false;
}

Found StateAnswer(int status) {
    return status == kExitLocked ? Found::kLocked : status == kExitUnlocked ? Found::kNotLocked : Found::kNoState;
}

Checked PasswordAnswer(int status) {
    return status == kExitOk                         ? Checked::kTheLocks
           : status == kExitWrongPassword            ? Checked::kAnother
           : status == kExitStoredPasswordUnreadable ? Checked::kUnreadable
                                                     : Checked::kNoAnswer;
}

}  // namespace contract
