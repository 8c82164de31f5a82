// Kovalith.exe's command-line contract as one table: the runs, their arguments and the statuses each may answer.
#include "contract/kovalith.h"

namespace contract {
namespace {

// What stops any run before it does anything: Windows, the account, another copy, the start.
const int kStartRefusals[] = {kExitUnsupportedOs, kExitNotAdministrator, kExitAlreadyRunning, kExitSocketsFailed,
                              kExitNoWindow};

struct RunRow {
    Run run;
    char upper, lower;
    const char* prefix;
    int answers[6];  // besides the start's refusals; -1 ends the list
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
    {Run::kEffectiveCheck, 'E', 'e', "/E:", {kExitLocked, kExitUnlocked, kExitLockedDeviceInUse, kExitLockedUseUnknown, -1}},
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

bool MayAnswer(Run run, int status) {
    for (int refusal : kStartRefusals)
        if (status == refusal) return true;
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
