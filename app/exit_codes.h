// Kovalith.exe's exit status: what a script learns of a run, since silent mode shows nothing; the fleet's programs read it too.
#pragma once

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
};
// A dialog run reports the outcome of the last lock or unlock the person asked for, with the
// same codes as the command line; 0 when none was asked for, or the last one was done.
