// The machine's keys of the lock, and whether what one holds is the lock's: shared by the store's files, and by nothing else.
#pragma once
#include <cstddef>

#include "platform/registry.h"

namespace lock_places {

#define VENDOR_KEY "SOFTWARE\\Tolvane"
#define KOVALITH_KEY VENDOR_KEY "\\Kovalith"
// The same path in every branch: the account's, SYSTEM's, and the machine's where earlier
// versions kept the lock's password.
const char kProgramKey[] = KOVALITH_KEY;
// The lock's own keys, from this version on: under HKLM\SYSTEM, where no account but the
// administrators and SYSTEM may create a key (Users and Power Users only read there on 2000, XP
// and 2003), so that nothing of another's can be in their place before a lock or between its
// steps; and beside the control sets, not in them, so that Last Known Good never brings back
// an earlier password. WOW64 shows SYSTEM as it is: one key for both builds.
const char kLockVendorKey[] = "SYSTEM\\Tolvane";
const char kLockKey[] = "SYSTEM\\Tolvane\\Kovalith";
// SYSTEM's branch under HKEY_USERS, and the one Windows 2000 gives it.
const char kSystemBranch[] = "S-1-5-18";
const char kSystemProgramKey[] = "S-1-5-18\\" KOVALITH_KEY;
const char kDefaultProgramKey[] = ".DEFAULT\\" KOVALITH_KEY;
#undef KOVALITH_KEY
#undef VENDOR_KEY
// The program's key in SYSTEM's branch: S-1-5-18's where that branch is loaded, else .DEFAULT's
// (Windows 2000 loads none under that name).
const char* SystemProgramKey();

// Where the machine's values are read, in this order: the lock's own key, then where earlier
// versions kept them (HKLM\SOFTWARE, where a Power User may create keys; and, on x64 Windows, the
// 32-bit view an earlier x86 version saw).
struct MachinePlace {
    reg::Root root;
    const char* path;
    bool lockOwn;
};
const size_t kPlaces = 3;
extern const MachinePlace kMachinePlaces[kPlaces];

enum class Place { kTrusted, kMissing, kUntrusted };
// Opens a place's key, and tells whether what it holds may be read as the lock's: the look and
// the read go through one handle.
Place OpenPlace(const MachinePlace& place, reg::Access access, reg::ScopedKey& key);

// Which machine place holds the lock's password (*index): the lock's own key wherever it is, with
// a Pass or none (then no password is the lock's: nothing an earlier key holds ever decides again
// once a lock made its own); where it is not, the first earlier key that holds a Pass. kNone where
// none does; kUntrusted where a key met first is not as a lock made it (but in the 32-bit view,
// which is passed over). The lock's records are read where its password is.
enum class LockPlace { kFound, kNone, kUntrusted };
LockPlace FindLockPlace(size_t* index);

// The key at path as a lock makes it, open with all access in `key`: the one there where it is
// as a lock made it (plain, owned by Administrators or SYSTEM, for them alone); anything else of
// that name, whoever made it, deleted as itself with what is below it, and the key created new
// with those rights. Nothing found is ever made the lock's by repair: whoever made it could keep
// a handle on it. *made (where given) tells whether it was made anew.
long MakeAsLock(const char* path, reg::ScopedKey& key, bool* made = nullptr);

}  // namespace lock_places
