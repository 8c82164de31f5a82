// CLockRegistry: every value the program keeps in the registry, and the password scramble.
#pragma once
#include <cstdint>

#include "platform/cstring.h"

// The program's persistent state, all reached through platform/registry.h:
//   HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR  start    REG_DWORD   4 locked, 3 unlocked
//   HKCU\SOFTWARE\Tolvane\Kovalith                  Pass     REG_SZ      scrambled password, no terminator
//                                                   Date     REG_BINARY  time of the last store, 64-bit seconds
//                                                   FinFlag  REG_DWORD   1 keeps the dialog open
//   HKU\S-1-5-18 (else HKU\.DEFAULT)\SOFTWARE\Tolvane\Kovalith  Pass  the computer's password: read only
// Every operation opens, uses and closes its own key: nothing is cached. Results are 0 for
// success and -1 for failure, except GetUsbStorStart. Nothing throws or shows a message.
class CLockRegistry {
public:
    // The lock states: the start types of the USB mass-storage driver that the program writes.
    // Windows does not start the driver while start is kLocked (SERVICE_DISABLED), and starts
    // it on demand while it is kUnlocked (SERVICE_DEMAND_START).
    static const int kLocked = 4;
    static const int kUnlocked = 3;
    // GetUsbStorStart's answer when start can't be read or is not a 4-byte REG_DWORD.
    static const int kUnknown = -1;

    // The store holds passwords of 0 to this many bytes.
    static const size_t kMaxPassword = 127;
    // The one scramble mask. No printable ASCII byte at any position scrambles to zero with
    // it: (b + i) stays within 0x20..0xFC for b in 0x20..0x7E and i in 0..126.
    static const unsigned char kScrambleMask = 0xFD;
    enum { kScramble = 1, kUnscramble = 2 };

    virtual ~CLockRegistry() {}

    // The lock state: start as a signed 32-bit value, or kUnknown when it cannot be read or is
    // not a REG_DWORD of exactly 4 bytes (Windows itself may not honour such a value).
    int GetUsbStorStart();
    // Writes start into the existing USBSTOR key; never creates the key. On failure *error
    // (when given) holds the Windows error code.
    int SetUsbStorStart(uint32_t value, long* error = nullptr);

    // Stores the scrambled password, then Date. Refuses (-1, nothing written) a password
    // longer than kMaxPassword. A failed Date write leaves the new Pass in place. When Pass
    // could not be written, *error (when given) holds the Windows error code; else it is 0.
    int SavePassword(const CString& password, long* error = nullptr);
    // On success replaces password with the stored one; on failure leaves it as it was.
    int LoadPassword(CString& password);
    // The same for the computer's password: the one a lock run as SYSTEM (a computer startup
    // script) stored in SYSTEM's own branch, HKU\S-1-5-18, or HKU\.DEFAULT where that branch is
    // not loaded (Windows 2000 gives SYSTEM .DEFAULT as its branch). Nothing writes it but such
    // a lock, through SavePassword.
    int LoadComputerPassword(CString& password);

    int SaveKeepRunning(uint32_t value);
    int LoadKeepRunning(int32_t& value);

    // The environment probes (store/environment.cpp): the OS version code, and 1 when the
    // caller's token holds the built-in Administrators alias, else 0.
    int GetOsVersionCode();
    int IsAdministrator();

    // Direction kScramble: each byte b at position i becomes (b + i) ^ mask; kUnscramble
    // undoes it. Works on all the bytes: a byte that scrambles to zero stays in the result.
    static CString TransformPassword(const CString& text, int direction);

private:
    // Pass of the key at path under root (a reg::Root), unscrambled.
    int LoadPasswordFrom(int root, const char* path, CString& password);
};
