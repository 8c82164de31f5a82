// The machine's keys of the lock: where each is, whether what it holds is the lock's, and the lock's own made as a lock makes it.
#include "store/lock_places.h"

#include "platform/errors.h"

namespace lock_places {

const MachinePlace kMachinePlaces[kPlaces] = {
    {reg::kMachine, kLockKey, true},
    {reg::kMachine, kProgramKey, false},
    {reg::kMachineOther, kProgramKey, false},
};

const char* SystemProgramKey() {
    reg::ScopedKey system;
    return system.Open(reg::kUsers, kSystemBranch, reg::kRead) != errors::kFileNotFound ? kSystemProgramKey : kDefaultProgramKey;
}

namespace {

// Whether a key holds what a lock wrote: reached as itself (no link on the way), no one but the
// administrators and SYSTEM may open it, and its owner, who may always change that, is one of
// them: Administrators or SYSTEM, as a lock makes its key; for an earlier version's key, also
// the administrator who locked (Windows XP gives what an administrator creates to the account
// itself; under Wine, to a group of its token), never another account.
bool LockMade(const reg::KeyFacts& facts, bool lockOwn) {
    return facts.kind == reg::kPlainKey && facts.administratorsOnly &&
           (facts.owner == reg::kOwnedByAdministrators || (!lockOwn && facts.owner == reg::kOwnedByAnAdministrator));
}

}  // namespace

Place OpenPlace(const MachinePlace& place, reg::Access access, reg::ScopedKey& key) {
    reg::KeyFacts facts;
    const long rc = reg::OpenExamined(place.root, place.path, access, key.receive(), &facts);
    if (rc == errors::kFileNotFound) return Place::kMissing;
    return rc == 0 && LockMade(facts, place.lockOwn) ? Place::kTrusted : Place::kUntrusted;
}

LockPlace FindLockPlace(size_t* index) {
    for (size_t i = 0; i < kPlaces; ++i) {
        reg::ScopedKey key;
        const Place opened = OpenPlace(kMachinePlaces[i], reg::kRead, key);
        if (opened == Place::kMissing || (opened == Place::kUntrusted && kMachinePlaces[i].root == reg::kMachineOther))
            continue;
        *index = i;
        if (opened == Place::kUntrusted) return LockPlace::kUntrusted;
        char probe[1];
        uint32_t size = 0;
        if (kMachinePlaces[i].lockOwn || reg::Query(key.get(), "Pass", probe, &size) != errors::kFileNotFound)
            return LockPlace::kFound;
    }
    return LockPlace::kNone;
}

namespace {

// Deletes the key as itself with everything below it; where the administrators are shut out, takes
// it back for them first.
long RemoveTree(const char* path) {
    long rc = reg::DeleteTree(reg::kMachine, path);
    if (rc == errors::kAccessDenied && reg::TakeBack(reg::kMachine, path) == 0) rc = reg::DeleteTree(reg::kMachine, path);
    return rc;
}

}  // namespace

long MakeAsLock(const char* path, reg::ScopedKey& key, bool* made) {
    reg::KeyFacts facts;
    long rc = reg::OpenPlain(reg::kMachine, path, key.receive(), &facts);
    if (made) *made = rc != 0 || !LockMade(facts, true);
    if (rc == 0 && LockMade(facts, true)) return 0;
    key.reset();
    if (rc != errors::kFileNotFound && (rc = RemoveTree(path)) != 0) return rc;
    return reg::CreateForAdministrators(reg::kMachine, path, key.receive());
}

}  // namespace lock_places
