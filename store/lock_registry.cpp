// CLockRegistry: the lock state (start), the account's copy of the password and the keep-running setting.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "store/lock_places.h"
#include "store/registry_values.h"

using lock_places::kProgramKey;
using namespace store_values;

namespace {

const char kUsbStorKey[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";

}  // namespace

// Keeps four outcomes apart: key or value missing, not openable or not readable, or present but of
// another type or size.
CLockRegistry::StartValue CLockRegistry::ReadUsbStorStart() {
    reg::ScopedKey key;
    long rc = key.Open(reg::kMachine, kUsbStorKey, reg::kRead);
    if (rc == errors::kFileNotFound) return {StartValue::kMissing, 0};
    if (rc != 0) return {StartValue::kUnreadable, 0};
    // Room for one byte more than a DWORD, so that a longer value is seen as such.
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    uint32_t size = sizeof bytes, type = 0;
    rc = reg::Query(key.get(), "start", bytes, &size, &type);
    if (rc == errors::kFileNotFound) return {StartValue::kMissing, 0};
    // A value longer than the 5-byte buffer comes back as kMoreData, which means another size, not
    // an unreadable value.
    if (rc == errors::kMoreData) return {StartValue::kOtherType, 0};
    if (rc != 0) return {StartValue::kUnreadable, 0};
    // For example, a REG_DWORD holding 04 00 00 00 reads as 4 (kLocked), while a 5-byte value or a
    // REG_BINARY is kOtherType.
    if (type != reg::kDword || size != 4) return {StartValue::kOtherType, 0};
    const unsigned char dword[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return {StartValue::kValue, LittleEndian32(dword)};
}

int CLockRegistry::GetUsbStorStart() {
    StartValue start = ReadUsbStorStart();
    // Every case other than a 4-byte REG_DWORD collapses to kUnknown (-1), which is no LockState.
    return start.kind == StartValue::kValue ? start.value : kUnknown;
}

int CLockRegistry::SetUsbStorStart(LockState state, long* error) {
    long ignored = 0;
    // rc refers to *error when one is given, so each assignment below reports the Windows error;
    // otherwise a local absorbs it.
    long& rc = error ? *error : ignored;
    reg::ScopedKey key;
    // The key is opened, never created, so a missing USBSTOR key fails here with the open's error
    // in rc.
    if ((rc = key.Open(reg::kMachine, kUsbStorKey, reg::kWrite)) != 0) return -1;
    return WriteDword(key.get(), "start", static_cast<uint32_t>(state), &rc);
}

int CLockRegistry::SavePassword(const CString& password, long* error) {
    return SavePassIn(reg::kUser, reg::kSz, password, error);
}

int CLockRegistry::SavePassIn(reg::Root root, reg::Type type, const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    // rc is cleared first, so a refused over-long password returns -1 with error 0.
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    if ((rc = key.Create(root, kProgramKey)) != 0) return -1;
    return WritePass(key.get(), type, password, rc);
}

int CLockRegistry::LoadPassword(CString& password) {
    LockPassword stored;
    // The account's branch is read as REG_SZ; on any failure the caller's password is left
    // untouched.
    if (ReadPass(reg::kUser, kProgramKey, reg::kSz, stored) != Stored::kFound || !stored.hasText) return -1;
    password = stored.text;
    return 0;
}

int CLockRegistry::SaveKeepRunning(uint32_t value) {
    reg::ScopedKey key;
    if (key.Create(reg::kUser, kProgramKey) != 0) return -1;
    return WriteDword(key.get(), "FinFlag", value);
}

// A missing key or value returns -1 and leaves value as it was.
int CLockRegistry::LoadKeepRunning(int32_t& value) { return ReadDword(reg::kUser, kProgramKey, "FinFlag", value); }
