// CLockRegistry and the lock's own key in HKLM: the lock's password stored there, an earlier version's lock moved into it, and the password an unlock compares with.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "store/lock_places.h"

using namespace lock_places;

int CLockRegistry::SaveMachinePassword(const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    bool made = false;
    if ((rc = OpenLockKey(key, &made)) != 0) return -1;
    const bool dateWritten = WritePass(key.get(), reg::kBinary, password, rc) == 0;
    if (rc != 0) {
        // A lock's key made by this lock and left without a password would shut out every
        // password: it goes again, and what was read before decides as before.
        key.reset();
        if (made) reg::DeleteTree(reg::kMachine, kLockKey);
        return -1;
    }
    RemoveEarlierLocks();
    return dateWritten ? 0 : -1;
}

long CLockRegistry::OpenLockKey(reg::ScopedKey& key, bool* made) {
    reg::ScopedKey vendor;
    const long rc = MakeAsLock(kLockVendorKey, vendor);
    return rc != 0 ? rc : MakeAsLock(kLockKey, key, made);
}

void CLockRegistry::RemoveEarlierLocks() {
    // The lock's key now decides: a lock an earlier version left must not come back, for an
    // earlier version either. Its key goes whole, so that a handle anyone kept on it from before
    // reaches nothing. Only a key a lock made, reached as itself: what another account made is not
    // the lock's, and is never read while the lock's key is there.
    for (const MachinePlace& place : kMachinePlaces) {
        bool earlierLock = false;
        {
            reg::ScopedKey key;
            earlierLock = !place.lockOwn && OpenPlace(place, reg::kWrite, key) == Place::kTrusted;
        }
        if (earlierLock) reg::DeleteTree(place.root, place.path);
    }
}

long CLockRegistry::KeepEarlierLock() {
    size_t index = 0;
    const LockPlace found = FindLockPlace(&index);
    // The lock's own key decides already, as it stands.
    if (found != LockPlace::kNone && kMachinePlaces[index].lockOwn) return 0;
    // The password that unlocks now, read once: what anyone writes meanwhile is not taken for it.
    const LockPassword now = LoadLockPassword();
    reg::ScopedKey key;
    long rc = OpenLockKey(key);
    // No password that unlocks now (none stored, or none that can be read: a key emptied, renamed
    // away, given other rights, another's in front): the lock's key stays empty, so that nothing
    // put back later decides; no password is the lock's until the next lock.
    if (rc != 0 || !now.Matches(now.text) || now.source == PasswordSource::kNone) return rc;
    // An earlier version's key in HKLM\SOFTWARE may have been a Power User's before that version
    // took it back, and a handle they kept writes through: its password is moved only where the
    // copy 1.0.0.6 to 1.0.0.8 also kept, where no Power User writes (this account's branch, or
    // SYSTEM's for a start-up script's lock), agrees. Else the lock's key stays empty: an
    // administrator sets start to 3 and locks again.
    if (now.source == PasswordSource::kMachine && !CopyAgrees(now)) return 0;
    WritePass(key.get(), reg::kBinary, now.text, rc);
    if (rc != 0) return rc;
    // The password alone: a copy no Power User could write vouches for it. Nothing vouches for
    // the time and the records beside it (a handle kept on the earlier key writes them too): they
    // stay behind, and go with that key; the lock's key holds only records its own runs wrote.
    RemoveEarlierLocks();
    return 0;
}

bool CLockRegistry::LockKeyDecides() {
    size_t index = 0;
    return FindLockPlace(&index) == LockPlace::kFound && kMachinePlaces[index].lockOwn;
}

bool CLockRegistry::CopyAgrees(const LockPassword& machine) {
    LockPassword account, computer;
    return (ReadPass(reg::kUser, kProgramKey, reg::kSz, account) == Stored::kFound && account.SameAs(machine)) ||
           (ReadPass(reg::kUsers, SystemProgramKey(), reg::kSz, computer) == Stored::kFound && computer.SameAs(machine));
}

CLockRegistry::LockPassword CLockRegistry::LoadLockPassword() {
    LockPassword lock;
    lock.source = PasswordSource::kMachine;
    // The first key of the machine's that holds a Pass decides, where a lock made it. One that
    // another account made, or reached through a link, holds no password of the lock's: nothing
    // matches, and nothing falls back past it; but in the 32-bit view, which anyone may fill
    // where no x86 version ever locked, such a key is passed over.
    // Where a lock made its own key, that key decides, with a Pass or without (then none is the
    // lock's): nothing an earlier key holds decides again.
    Stored found = Stored::kMissing;
    for (const MachinePlace& place : kMachinePlaces) {
        reg::ScopedKey key;
        const Place opened = OpenPlace(place, reg::kRead, key);
        if (opened == Place::kMissing || (opened == Place::kUntrusted && place.root == reg::kMachineOther)) continue;
        found = opened == Place::kTrusted ? ReadPassFrom(key.get(), reg::kBinary, lock) : Stored::kUnreadable;
        if (found == Stored::kMissing && place.lockOwn) found = Stored::kUnreadable;
        if (found != Stored::kMissing) break;
    }
    if (found == Stored::kMissing) {
        found = ReadPass(reg::kUser, kProgramKey, reg::kSz, lock);
        lock.source = PasswordSource::kAccount;
    }
    if (found == Stored::kMissing) {
        found = ReadPass(reg::kUsers, SystemProgramKey(), reg::kSz, lock);
        lock.source = PasswordSource::kComputer;
    }
    if (found == Stored::kMissing) lock.source = PasswordSource::kNone;
    lock.readable = found != Stored::kUnreadable;
    if (!lock.readable) lock = LockPassword{lock.source, false, false, CString(), false};
    return lock;
}
