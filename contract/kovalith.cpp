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

bool TakesPassword(Run run) {
    return run == Run::kLock || run == Run::kUnlock || run == Run::kPasswordCheck || run == Run::kUnlockFor;
}

bool ArgumentOf(const char* argument, Asked* asked) {
    Asked found;
    if (!RunOf(argument, &found.run)) return false;
    // The relock is run by its task alone, which gives its argument as it stands: nothing may
    // follow it (its letter in either case, as every run's).
    if (found.run == Run::kRelock && argument[3] != '\0') return false;
    if (found.run == Run::kUnlockFor) {
        if (!UnlockForOf(argument, &found.minutes, &found.password)) return false;
    } else if (TakesPassword(found.run)) {
        found.password = argument + 3;
    }
    *asked = found;
    return true;
}

std::string ArgumentFor(Run run, const std::string& password, int minutes) {
    std::string argument = PrefixOf(run);
    if (run == Run::kUnlockFor) argument += std::to_string(minutes) + ":";
    if (TakesPassword(run)) argument += password;
    return argument;
}

const char kUsage[] =
    "Using...\n"
    " /S:xxxx  ---> Lock USB\n"
    " /U:xxxx  ---> Unlock USB\n"
    " /I:      ---> Information Condition\n"
    "( xxxx:Password )\n ";

namespace {

struct HoldingRow {
    Holding holding;
    int stateStatus, effectiveStatus;
    const char* line;
};
const HoldingRow kHoldings[] = {
    {Holding::kNotLocked, kExitUnlocked, kExitUnlocked, "Device is unLocked\n"},
    {Holding::kUnlockedUntil, kExitUnlocked, kExitUnlockedUntil, "Device is unLocked until %s\n"},
    {Holding::kUnlockOverdue, kExitUnlocked, kExitUnlockOverdue, "Device is unLocked, and the end of its unlock has passed\n"},
    {Holding::kLocked, kExitLocked, kExitLocked, "Device is Locked\n"},
    {Holding::kLockedDeviceInUse, kExitLocked, kExitLockedDeviceInUse,
     "Device is Locked, but a USB storage device in use stays usable until it is removed\n"},
    {Holding::kLockedUseUnknown, kExitLocked, kExitLockedUseUnknown,
     "Device is Locked, whether a USB storage device is in use is unknown\n"},
};

const HoldingRow& RowOf(Holding holding) {
    for (const HoldingRow& row : kHoldings)
        if (row.holding == holding) return row;
    return kHoldings[0];
}

}  // namespace

int StateStatus(Holding holding) { return RowOf(holding).stateStatus; }
int EffectiveStatus(Holding holding) { return RowOf(holding).effectiveStatus; }
const char* ConsoleLine(Holding holding) { return RowOf(holding).line; }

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
