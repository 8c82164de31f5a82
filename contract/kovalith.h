// Kovalith.exe's command-line contract: the runs a script asks for, the exit status of each, and what an answer means; Kovalith answers by it and the fleet's programs read it.
#pragma once
#include <string>

// The exit status: what a script learns of a run, since silent mode shows nothing.

enum ExitCode {
    kExitOk = 0,                 // done, or already in the state asked; /C: the lock's password; a dialog run: see below
    kExitWrongPassword = 1,      // unlock refused, or /C: not the password an unlock accepts
    kExitRegistryFailed = 2,     // start could not be written, or the password not stored intact
    kExitUnlocked = 3,           // /I: the devices are not locked (start is not 4)
    kExitLocked = 4,             // /I: the devices are locked (start is 4)
    kExitUsage = 5,              // the argument was not understood: the usage text was printed
    kExitPasswordTooLong = 6,    // longer than the 127 bytes the store holds: nothing written
    kExitUnsupportedOs = 7,      // not Windows 2000, XP or Server 2003
    kExitNotAdministrator = 8,   // the user is not in the Administrators group
    kExitAlreadyRunning = 9,     // another instance is running: nothing done
    kExitSocketsFailed = 10,     // Windows Sockets 1.1 could not be started
    kExitNoWindow = 11,          // the main dialog could not be created: nothing done
    kExitPasswordNotShiftJis = 12,  // a character code page 932 can't hold exactly: nothing written
    kExitStoredPasswordUnreadable = 13,  // /C: the stored password can't be read: no password unlocks
    // /E: (the lock as it holds now; locked and holding for every device: 4, not locked: 3)
    kExitLockedDeviceInUse = 14,  // locked, but a USB storage device is in use: usable until it is removed
    kExitLockedUseUnknown = 15,   // locked; whether a USB storage device is in use could not be found
    // /T: (an unlock with an end) and /R: (the relock run).
    kExitRelockNotArranged = 16,  // /T: the relock at the end could not be arranged: nothing unlocked
    kExitUnlockedUntil = 17,      // /E:, /R: not locked, until an end still to come: then it locks again
    kExitUnlockOverdue = 18,      // /E: not locked, and its end has come: the relock did not run
};
// A dialog run reports the outcome of the last lock or unlock the person asked for, with the
// same codes as the command line; 0 when none was asked for, or the last one was done.

namespace contract {

// The runs a script asks for, each by its argument: "/S:password" locks, "/U:password" unlocks,
// "/I:" checks the state, "/C:password" checks a password, "/E:" checks the lock as it holds now
// (start, and whether the USB storage driver is still loaded for a device plugged in before the
// lock), "/T:minutes:password" unlocks until an end, when the relock run ("/R:", which the
// Task Scheduler starts as SYSTEM) locks again under the lock's own password; for scripts: the
// usage text, which people read, stays as it always was.
enum class Run { kLock, kUnlock, kStateCheck, kPasswordCheck, kEffectiveCheck, kUnlockFor, kRelock };
// Every run, for what goes over all of them (the contract's tests, its table in the docs).
const Run kEveryRun[] = {Run::kLock,          Run::kUnlock,    Run::kStateCheck, Run::kPasswordCheck,
                         Run::kEffectiveCheck, Run::kUnlockFor, Run::kRelock};

// An unlock with an end lasts 1 minute to a day.
const int kMaxUnlockMinutes = 24 * 60;
// "/T:minutes:password": the minutes (decimal ASCII digits, 1 to kMaxUnlockMinutes) and where the
// password starts, past the second colon. False for anything else (the usage text, 5).
bool UnlockForOf(const char* argument, int* minutes, const char** password);
// The relock run's argument, which the relock's task gives as its only parameter.
const char kRelockArgument[] = "/R:";

// The run an argument asks for, by its first three bytes, either case of the letter: the slash
// and the colon must be there. False for anything else (the usage text, 5).
bool RunOf(const char* argument, Run* run);
// What one argument asks, whole: the run, and the password and the minutes of the runs that take
// them (the password is the rest of the argument, past "/S:" or past /T:'s minutes and colon).
struct Asked {
    Run run = Run::kStateCheck;
    const char* password = nullptr;  // null for /I:, /E: and /R:
    int minutes = 0;                 // /T: only
};
// False for anything else (the usage text, 5), /T: with minutes not 1 to a day included.
bool ArgumentOf(const char* argument, Asked* asked);
// Whether a run takes a password.
bool TakesPassword(Run run);
// The argument that asks for a run, as the fleet's programs give it: ArgumentOf reads it back as
// this run, password and minutes. The password and the minutes count only for the runs that take them.
std::string ArgumentFor(Run run, const std::string& password = std::string(), int minutes = 0);
// Printed for an argument not understood. Its lines are as people and scripts have long
// read them: the runs added since are for scripts, which read this table, not the usage.
extern const char kUsage[];
// The argument's first three bytes for a run: "/S:", "/U:", "/I:", "/C:", "/E:", "/T:" (the minutes and
// their colon follow), "/R:".
const char* PrefixOf(Run run);
// Whether a run may end with this status: what Kovalith answers a script, and nothing else.
bool MayAnswer(Run run, int status);

// The lock as /I: and /E: find it: start, an unlock's end where one is kept, and, locked, the
// USB storage driver's use (/E: asks it; /I: does not, and takes kLocked).
enum class Holding { kNotLocked, kUnlockedUntil, kUnlockOverdue, kLocked, kLockedDeviceInUse, kLockedUseUnknown };
// /I: tells locked (4) from not locked (3), and nothing more.
int StateStatus(Holding holding);
// /E: has a status for each.
int EffectiveStatus(Holding holding);
// The console's line for it, on /I: and /E: alike; kUnlockedUntil's holds one "%s", for the end
// as this PC's clock shows it ("2026/12/14 11:00"). The locked ones all begin as
// "Device is Locked" does, so that a script's find of it finds each.
const char* ConsoleLine(Holding holding);

// What a state check's answer says.
enum class Found { kLocked, kNotLocked, kNoState };
Found StateAnswer(int status);
// What a password check's answer says of the password given.
enum class Checked { kTheLocks, kAnother, kUnreadable, kNoAnswer };
Checked PasswordAnswer(int status);

}  // namespace contract
