// CLockRegistry: reads and writes the lock state, the passwords and the keep-running setting.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace {

#define KOVALITH_KEY "SOFTWARE\\Tolvane\\Kovalith"
const char kUsbStorKey[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";
// The same path in every branch: the machine's, the account's, SYSTEM's.
const char kProgramKey[] = KOVALITH_KEY;
// SYSTEM's branch under HKEY_USERS, and the one Windows 2000 gives it.
const char kSystemBranch[] = "S-1-5-18";
const char kSystemProgramKey[] = "S-1-5-18\\" KOVALITH_KEY;
const char kDefaultProgramKey[] = ".DEFAULT\\" KOVALITH_KEY;
#undef KOVALITH_KEY

// A 32-bit value's bytes, least significant first, as the registry keeps a REG_DWORD.
int32_t LittleEndian32(const unsigned char (&bytes)[4]) {
    return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads a 32-bit value. One shorter than 4 bytes reads as if zero-filled above its bytes.
int ReadDword(reg::Root root, const char* path, const char* name, int32_t& out) {
    reg::ScopedKey key;
    if (key.Open(root, path, reg::kRead) != 0) return -1;
    unsigned char bytes[4] = {0, 0, 0, 0};
    uint32_t size = sizeof bytes;
    if (reg::Query(key.get(), name, bytes, &size) != 0) return -1;
    out = LittleEndian32(bytes);
    return 0;
}

// Date's content: seconds since 1970-01-01 UTC from a FILETIME count (100 ns since 1601), in
// 64 bits all the way, so that it stays right after 2038 in 32-bit builds too.
int64_t SecondsSince1970(uint64_t fileTime) {
    const uint64_t kTicksPerSecond = 10000000;
    const int64_t kSeconds1601To1970 = 11644473600;
    return static_cast<int64_t>(fileTime / kTicksPerSecond) - kSeconds1601To1970;
}

int WriteDword(reg::Key key, const char* name, uint32_t value, long* error = nullptr) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    long rc = reg::Set(key, name, reg::kDword, bytes, sizeof bytes);
    if (error) *error = rc;
    return rc == 0 ? 0 : -1;
}

}  // namespace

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
    if (rc == errors::kMoreData) return {StartValue::kOtherType, 0};
    if (rc != 0) return {StartValue::kUnreadable, 0};
    if (type != reg::kDword || size != 4) return {StartValue::kOtherType, 0};
    const unsigned char dword[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return {StartValue::kValue, LittleEndian32(dword)};
}

int CLockRegistry::GetUsbStorStart() {
    StartValue start = ReadUsbStorStart();
    return start.kind == StartValue::kValue ? start.value : kUnknown;
}

int CLockRegistry::SetUsbStorStart(LockState state, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    reg::ScopedKey key;
    if ((rc = key.Open(reg::kMachine, kUsbStorKey, reg::kWrite)) != 0) return -1;
    return WriteDword(key.get(), "start", static_cast<uint32_t>(state), &rc);
}

int CLockRegistry::WritePass(reg::Key key, reg::Type type, const CString& password, long& error) {
    CString scrambled = TransformPassword(password, kScramble);
    error = reg::Set(key, "Pass", type, scrambled.GetString(), static_cast<uint32_t>(scrambled.GetLength()));
    if (error != 0) return -1;
    int64_t now = SecondsSince1970(sys::FileTimeNow());
    unsigned char date[8];
    for (int i = 0; i < 8; ++i) date[i] = static_cast<unsigned char>(static_cast<uint64_t>(now) >> (8 * i));
    return reg::Set(key, "Date", reg::kBinary, date, sizeof date) == 0 ? 0 : -1;
}

int CLockRegistry::SavePassword(const CString& password, long* error) {
    return SavePassIn(reg::kUser, reg::kSz, password, error);
}

int CLockRegistry::SaveMachinePassword(const CString& password, long* error) {
    return SavePassIn(reg::kMachine, reg::kBinary, password, error);
}

int CLockRegistry::SavePassIn(reg::Root root, reg::Type type, const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    if ((rc = key.Create(root, kProgramKey)) != 0) return -1;
    // HKLM\SOFTWARE is readable by every user, and the scramble is no secret: the machine's key
    // is made the administrators' before anything is written to it, also where it had other rights.
    if (root == reg::kMachine && (rc = reg::ProtectForAdministrators(key.get())) != 0) return -1;
    return WritePass(key.get(), type, password, rc);
}

int CLockRegistry::LoadPassword(CString& password) {
    CString stored;
    if (ReadPass(reg::kUser, kProgramKey, reg::kSz, stored) != Stored::kFound) return -1;
    password = stored;
    return 0;
}

CLockRegistry::LockPassword CLockRegistry::LoadLockPassword() {
    LockPassword lock;
    Stored found = ReadPass(reg::kMachine, kProgramKey, reg::kBinary, lock.text);
    lock.source = PasswordSource::kMachine;
    if (found == Stored::kMissing) {
        found = ReadPass(reg::kUser, kProgramKey, reg::kSz, lock.text);
        lock.source = PasswordSource::kAccount;
    }
    if (found == Stored::kMissing) {
        reg::ScopedKey system;
        bool loaded = system.Open(reg::kUsers, kSystemBranch, reg::kRead) != errors::kFileNotFound;
        found = ReadPass(reg::kUsers, loaded ? kSystemProgramKey : kDefaultProgramKey, reg::kSz, lock.text);
        lock.source = PasswordSource::kComputer;
    }
    if (found == Stored::kMissing) {
        lock.source = PasswordSource::kNone;
        lock.text = CString();
    }
    lock.readable = found != Stored::kUnreadable;
    if (!lock.readable) lock.text = CString();
    return lock;
}

CLockRegistry::Stored CLockRegistry::ReadPass(reg::Root root, const char* path, reg::Type type, CString& password) {
    reg::ScopedKey key;
    long rc = key.Open(root, path, reg::kRead);
    if (rc != 0) {
        // Only the lock's own key is known to hold a password when it is there at all.
        return root == reg::kMachine && rc != errors::kFileNotFound ? Stored::kUnreadable : Stored::kMissing;
    }
    char buffer[kMaxPassword + 1];
    uint32_t size = sizeof buffer, stored = 0;
    rc = reg::Query(key.get(), "Pass", buffer, &size, &stored);
    if (rc == errors::kFileNotFound) return Stored::kMissing;
    // No password of ours fills all 128 bytes: such a value was not written by this program.
    if (rc != 0 || stored != type || size > kMaxPassword) return Stored::kUnreadable;
    // The stored size, not a terminator, ends the text: a scrambled byte may be zero.
    CString text = TransformPassword(CString(buffer, size), kUnscramble);
    // A lock takes only text the system's code page holds exactly: other bytes were put there
    // by something else, and no password typed or given on a command line could match them.
    if (!sys::ExactAnsiText(text.GetString(), text.GetLength())) return Stored::kUnreadable;
    password = text;
    return Stored::kFound;
}

int CLockRegistry::SaveKeepRunning(uint32_t value) {
    reg::ScopedKey key;
    if (key.Create(reg::kUser, kProgramKey) != 0) return -1;
    return WriteDword(key.get(), "FinFlag", value);
}

int CLockRegistry::LoadKeepRunning(int32_t& value) { return ReadDword(reg::kUser, kProgramKey, "FinFlag", value); }

CString CLockRegistry::TransformPassword(const CString& text, int direction) {
    CString result(text);
    if (direction != kScramble && direction != kUnscramble) return result;
    char* bytes = result.GetBuffer();
    for (size_t i = 0; i < result.GetLength(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        unsigned char pos = static_cast<unsigned char>(i);
        if (direction == kScramble)
            b = static_cast<unsigned char>((b + pos) ^ kScrambleMask);
        else
            b = static_cast<unsigned char>((b ^ kScrambleMask) - pos);
        bytes[i] = static_cast<char>(b);
    }
    return result;
}
