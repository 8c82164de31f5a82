// CLockRegistry's records in the lock's key: who made the last lock and the last unlock, when and how, and an unlock's end.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "store/lock_places.h"
#include "store/registry_values.h"

using namespace lock_places;
using namespace store_values;

namespace {

const char* RecordName(CLockRegistry::Change change) {
    return change == CLockRegistry::Change::kUnlock ? "LastUnlock" : "LastLock";
}
const size_t kRecordHead = 9;  // the time and the way

// What a record may hold: a time a date field shows, one of the two ways, an account that fits.
bool Holdable(const CLockRegistry::ChangeRecord& record) {
    return record.time < CLockRegistry::kRecordTimeEnd &&
           (record.way == CLockRegistry::Way::kDialog || record.way == CLockRegistry::Way::kCommandLine) &&
           CLockRegistry::AccountFits(record.account);
}

}  // namespace

bool CLockRegistry::AccountFits(const CString& account) {
    const size_t n = account.GetLength();
    if (n == 0 || n > kMaxAccount || !sys::ExactAnsiText(account.GetString(), n)) return false;
    // Control characters and ';' are single bytes below 0x40: never the second byte of a character.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(account.GetString()[i]);
        if (c < 0x20 || c == 0x7F || c == ';') return false;
    }
    return true;
}

long CLockRegistry::SaveRecord(Change change, const ChangeRecord& record) {
    if (!Holdable(record)) return errors::kInvalidData;
    unsigned char bytes[kRecordHead + kMaxAccount];
    LittleEndian64(record.time, bytes);
    bytes[8] = static_cast<unsigned char>(record.way);
    for (size_t i = 0; i < record.account.GetLength(); ++i) bytes[kRecordHead + i] = static_cast<unsigned char>(record.account.GetString()[i]);
    // The record says who may use USB storage now: only administrators may write it. It stands
    // beside the password of the lock it records: on a PC an earlier version locked, in that
    // version's key: the machine's, or the branch where 1.0.0.5 kept it (the account's, or
    // SYSTEM's). A lock's key made for a record alone would decide with no password, and shut
    // out the one an earlier version's next lock writes where it always has (a share's kit not
    // yet upgraded); this version's own lock moves both into its key.
    reg::ScopedKey key;
    long rc = OpenRecordKey(key, reg::kWrite);
    if (rc == 0)
        rc = reg::Set(key.get(), RecordName(change), reg::kBinary, bytes,
                      static_cast<uint32_t>(kRecordHead + record.account.GetLength()));
    return rc;
}

long CLockRegistry::OpenRecordKey(reg::ScopedKey& key, reg::Access access) {
    size_t index = 0;
    const LockPlace found = FindLockPlace(&index);
    if (found == LockPlace::kFound && kMachinePlaces[index].lockOwn)
        return access == reg::kWrite ? OpenLockKey(key)
                                     : OpenPlace(kMachinePlaces[index], reg::kRead, key) == Place::kTrusted ? 0 : errors::kAccessDenied;
    if (found == LockPlace::kFound)
        return OpenPlace(kMachinePlaces[index], access, key) == Place::kTrusted ? 0 : errors::kAccessDenied;
    // A key of another's in front: what it holds is no lock's, and nothing falls back past it.
    if (found == LockPlace::kUntrusted) return errors::kAccessDenied;
    // No machine's key holds the lock: it is in the branch whose password an unlock reads (the
    // account's where none holds one), keys only that account, or SYSTEM, and the administrators write.
    reg::Root root = reg::kUser;
    const char* path = kProgramKey;
    if (LoadLockPassword().source == PasswordSource::kComputer) {
        root = reg::kUsers;
        path = SystemProgramKey();
    }
    return access == reg::kWrite ? key.Create(root, path) : key.Open(root, path, reg::kRead);
}

bool CLockRegistry::LoadRecord(Change change, ChangeRecord* record) {
    // From the key whose password is the lock's, where a lock made it: never a record an earlier
    // key holds beside a later lock's password.
    reg::ScopedKey key;
    if (OpenRecordKey(key, reg::kRead) != 0) return false;
    // One byte more than any record, so that a longer value is seen as such.
    unsigned char bytes[kRecordHead + kMaxAccount + 1];
    uint32_t size = sizeof bytes, type = 0;
    if (reg::Query(key.get(), RecordName(change), bytes, &size, &type) != 0 || type != reg::kBinary ||
        size <= kRecordHead || size > kRecordHead + kMaxAccount)
        return false;
    ChangeRecord read;
    for (int i = 7; i >= 0; --i) read.time = read.time << 8 | bytes[i];
    read.way = static_cast<Way>(bytes[8]);
    read.account = CString(reinterpret_cast<const char*>(bytes) + kRecordHead, size - kRecordHead);
    if (!Holdable(read)) return false;
    *record = read;
    return true;
}

namespace {

const char kRelockValue[] = "RelockAt";

}  // namespace

long CLockRegistry::SaveRelockTime(uint64_t time) {
    unsigned char bytes[8];
    LittleEndian64(time, bytes);
    reg::ScopedKey key;
    long rc = OpenLockKey(key);
    return rc ? rc : reg::Set(key.get(), kRelockValue, reg::kBinary, bytes, sizeof bytes);
}

bool CLockRegistry::LoadRelockTime(uint64_t* time) {
    reg::ScopedKey key;
    if (OpenPlace(kMachinePlaces[0], reg::kRead, key) != Place::kTrusted) return false;
    unsigned char bytes[9];  // one more than the value, so that a longer one is seen as such
    uint32_t size = sizeof bytes, type = 0;
    const long rc = reg::Query(key.get(), kRelockValue, bytes, &size, &type);
    if (rc == errors::kFileNotFound) return false;
    uint64_t read = 0;
    for (int i = 7; i >= 0; --i) read = read << 8 | bytes[i];
    *time = rc == 0 && type == reg::kBinary && size == 8 && read < kRecordTimeEnd ? read : 0;
    return true;
}

long CLockRegistry::RemoveRelockTime() {
    // Only from the lock's key as a lock made it: a key of another's there holds no end of ours.
    reg::ScopedKey key;
    const Place opened = OpenPlace(kMachinePlaces[0], reg::kWrite, key);
    if (opened == Place::kMissing) return 0;
    if (opened != Place::kTrusted) return errors::kAccessDenied;
    const long removed = reg::DeleteValue(key.get(), kRelockValue);
    return removed == errors::kFileNotFound ? 0 : removed;
}
