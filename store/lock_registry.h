// CLockRegistry: every value the program keeps in the registry, and the password scramble.
#pragma once
#include <cstdint>

#include "platform/cstring.h"
#include "platform/registry.h"

// The program's persistent state, all reached through platform/registry.h:
//   HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR  start    REG_DWORD   4 locked, 3 unlocked
//   HKLM\SYSTEM\Tolvane\Kovalith                    Pass     REG_BINARY  the lock's password, scrambled
//                                                   Date     REG_BINARY  when the lock stored it
//                                                   LastUnlock REG_BINARY who made the last unlock, when, how
//                                                   LastLock REG_BINARY  the same for the last lock
//                                                   RelockAt REG_BINARY  an unlock's end: 8 bytes FILETIME
//                                                                         (UTC), when the relock locks again
//     (a record: 8 bytes FILETIME (UTC, least significant first), 1 byte the way in (1 dialog,
//     2 command line), then the account, DOMAIN\name in the code page, 1 to kMaxAccount bytes)
//     (keys the lock makes itself, for Administrators and SYSTEM only from their creation on:
//     every lock writes there, every unlock reads there first)
//   HKLM\SOFTWARE\Tolvane\Kovalith                  the same values, as earlier versions kept them
//     (on x64 Windows both views, the 32-bit one for an earlier x86 version): read, where a lock
//     made the key, until the next lock, which removes its Pass and Date
//   HKCU\SOFTWARE\Tolvane\Kovalith                  Pass     REG_SZ      scrambled password, no terminator
//     (read two ways: see ReadPass)
//                                                   Date     REG_BINARY  time of the last store, 64-bit seconds
//                                                   FinFlag  REG_DWORD   1 keeps the dialog open
//   HKU\S-1-5-18 (else HKU\.DEFAULT)\SOFTWARE\Tolvane\Kovalith  Pass  the computer's password: read only
// Every operation opens, uses and closes its own key: nothing is cached. Results are 0 for
// success and -1 for failure, except where said. Nothing throws or shows a message.
class CLockRegistry {
public:
    // The lock states: the start types of the USB mass-storage driver that the program writes.
    // Windows does not start the driver while start is kLocked (SERVICE_DISABLED), and starts
    // it on demand while it is kUnlocked (SERVICE_DEMAND_START).
    enum LockState : int { kLocked = 4, kUnlocked = 3 };
    // GetUsbStorStart's answer when start can't be read or is not a 4-byte REG_DWORD.
    static const int kUnknown = -1;

    // start as it stands, told apart as the audit trail names it.
    struct StartValue {
        enum Kind { kValue, kMissing, kOtherType, kUnreadable } kind;
        int32_t value;  // with kValue
        // Exactly this state: a REG_DWORD of that value.
        bool Is(int state) const { return kind == kValue && value == state; }
    };

    // The store holds passwords of 0 to this many bytes.
    static const size_t kMaxPassword = 127;
    // The one scramble mask. No printable ASCII byte at any position scrambles to zero with
    // it: (b + i) stays within 0x20..0xFC for b in 0x20..0x7E and i in 0..126.
    static const unsigned char kScrambleMask = 0xFD;
    enum { kScramble = 1, kUnscramble = 2 };

    // Where the password an unlock compares with comes from, in the order they are asked.
    enum class PasswordSource {
        kMachine,   // the lock's own, in HKLM: a lock of this version stored it
        kAccount,   // the running account's (a lock of an earlier version)
        kComputer,  // SYSTEM's branch: an earlier version's lock run by a startup script
        kNone,      // none anywhere: the empty password
    };
    struct LockPassword {
        PasswordSource source = PasswordSource::kNone;
        // False when the source holds a Pass that no lock writes (another type or size, bytes
        // that are no password): then no password matches, the empty one included.
        bool readable = true;
        // The one password the stored bytes stand for, where they stand for one (hasText).
        bool hasText = true;
        CString text;
        // A REG_SZ in the form the first version stored through RegSetValueExA: UTF-16 and a
        // terminating zero unit.
        bool firstVersionForm = false;
        // True when an unlock with this password is to go ahead: it is text, exactly. One rule
        // for every branch and both ways a REG_SZ was written.
        bool Matches(const CString& given) const;
        // Whether an unlock takes the same password with both, wherever each was found.
        bool SameAs(const LockPassword& other) const {
            return readable == other.readable && hasText == other.hasText && text == other.text;
        }
    };

    // Who changed the state last, one record for each way: a lock never hides the unlock before it.
    enum class Change { kLock, kUnlock };
    enum class Way : unsigned char { kDialog = 1, kCommandLine = 2 };
    struct ChangeRecord {
        uint64_t time = 0;  // UTC, a FILETIME count
        Way way = Way::kDialog;
        CString account;    // as events name it: DOMAIN\name, or the account's SID where that has no exact form
    };
    // An account's name in code page 932 is at most 2 x (15 + 1 + 256) bytes long; a record holds
    // up to this many, so that every report stays one short line.
    static const size_t kMaxAccount = 255;
    // The first FILETIME count a record does not take: the year 10000, which no date field shows.
    static const uint64_t kRecordTimeEnd = 2650467744000000000ull;
    // Whether a name can stand in a record: 1 to kMaxAccount bytes of text the code page holds
    // exactly, no control character and no ';' (which no account name holds either).
    static bool AccountFits(const CString& account);

    virtual ~CLockRegistry() {}

    // The lock state: start as a signed 32-bit value, or kUnknown when it cannot be read or is
    // not a REG_DWORD of exactly 4 bytes (Windows itself may not honour such a value).
    int GetUsbStorStart();
    StartValue ReadUsbStorStart();
    // Writes start into the existing USBSTOR key; never creates the key. On failure *error
    // (when given) holds the Windows error code.
    int SetUsbStorStart(LockState state, long* error = nullptr);

    // Stores the scrambled password, then Date, in the account's branch. Refuses (-1, nothing
    // written) a password longer than kMaxPassword. A failed Date write leaves the new Pass in
    // place. When Pass could not be written, *error (when given) holds the Windows error code;
    // else it is 0.
    int SavePassword(const CString& password, long* error = nullptr);
    // The same for the lock's password in HKLM, in the lock's key as OpenLockKey makes it (where
    // that fails, nothing is written). Pass is a REG_BINARY there, so that every byte survives an
    // export and an import. Then no password an earlier version left remains to be read.
    int SaveMachinePassword(const CString& password, long* error = nullptr);
    // For a PC found locked whose lock the lock's key does not hold (an earlier version locked
    // it): stores the password that unlocks it now in the lock's key, with an earlier lock's time
    // and records as they are, and removes the earlier lock: the same password unlocks, from a key
    // only administrators ever held. A password in HKLM\SOFTWARE moves only where the account's or
    // SYSTEM's copy agrees with it. Where no password unlocks now, none is stored, or no copy
    // agrees, the lock's key is made empty, so that nothing put back where earlier versions kept
    // it decides later.
    // 0 where that was done or there was nothing to do; else the error of the step that failed.
    long KeepEarlierLock();
    // Whether the lock's own key (HKLM\SYSTEM\Tolvane\Kovalith, as a lock made it) is where the
    // lock's password is read: false for a lock an earlier version left elsewhere, or none.
    bool LockKeyDecides();
    // On success replaces password with the one stored in the account's branch; on failure
    // (none, or one no lock writes) leaves it as it was.
    int LoadPassword(CString& password);
    // The password an unlock compares with: the lock's (HKLM: the lock's key wherever it is, with
    // a Pass or none; where it is not, an earlier version's); where there is none, the account's own; where it has none, the computer's
    // (HKU\S-1-5-18, or HKU\.DEFAULT where that branch is not loaded: Windows 2000). The first
    // source that holds a Pass decides, readable or not. A key that can't be opened holds none,
    // but for the machine's: a key there that a lock did not make, or that can't be read, is an
    // unreadable password.
    LockPassword LoadLockPassword();

    // Writes the record of a change beside the lock's password: in the lock's key (as a lock
    // makes it); for an earlier version's lock, in that version's key, the account's or SYSTEM's
    // branch included; never in a lock's key made for the record alone. One value, so that it is
    // never half written. 0, or the error of the step that failed; a record whose account
    // does not fit is not written (kInvalidData).
    long SaveRecord(Change change, const ChangeRecord& record);
    // The record as it stands, read as the lock's password is, from the first key of the
    // machine's that holds it: true where the value is one Kovalith writes (its type, a size
    // within the bounds, a way and a time a record takes, an account that fits) in a key a lock
    // made; false for none, and for anything else.
    bool LoadRecord(Change change, ChangeRecord* record);

    // The end of an unlock with an end, in the lock's key (as a lock makes it): when the relock
    // run locks again. Only administrators and SYSTEM may write it, so no one else may move it or
    // take it away. 0, or the error of the step that failed.
    long SaveRelockTime(uint64_t time);
    // The end as it stands: true where the lock's own key, as a lock made it, holds one. A value
    // there that is no end SaveRelockTime writes (another type or size, a time no record takes)
    // is an end come long ago (*time 0): an end that can't be read never keeps a PC open.
    bool LoadRelockTime(uint64_t* time);
    // Takes the end away: a lock, or an unlock without one. 0 also where there was none.
    long RemoveRelockTime();

    int SaveKeepRunning(uint32_t value);
    int LoadKeepRunning(int32_t& value);


    // Direction kScramble: each byte b at position i becomes (b + i) ^ mask; kUnscramble
    // undoes it. Works on all the bytes: a byte that scrambles to zero stays in the result.
    static CString TransformPassword(const CString& text, int direction);

private:
    enum class Stored { kFound, kMissing, kUnreadable };
    // Pass of the key at path under root (or of an open key), unscrambled, when it is what a lock writes there:
    // of `type`, at most kMaxPassword bytes, a text the system's code page holds exactly.
    // A REG_SZ may also be in the first version's form (see LockPassword); it is readable when
    // either holds.
    Stored ReadPass(reg::Root root, const char* path, reg::Type type, LockPassword& lock);
    Stored ReadPassFrom(reg::Key key, reg::Type type, LockPassword& lock);
    int WritePass(reg::Key key, reg::Type type, const CString& password, long& error);
    int SavePassIn(reg::Root root, reg::Type type, const CString& password, long* error);
    // Opens the lock's key for writing, and the key above it, as a lock makes them (see
    // MakeAsLock in the .cpp). The error of the step that failed: then no value has been written.
    // *made (where given) tells whether the lock's key was made anew.
    long OpenLockKey(reg::ScopedKey& key, bool* made = nullptr);
    // The key a record of the lock stands in: where the lock's password is (see SaveRecord).
    long OpenRecordKey(reg::ScopedKey& key, reg::Access access);
    // Whether the account's or SYSTEM's branch holds the same password as the machine's earlier key.
    bool CopyAgrees(const LockPassword& machine);
    // Deletes the keys where earlier versions kept the lock, where a lock made them.
    void RemoveEarlierLocks();
};
