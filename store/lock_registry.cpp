// CLockRegistry: reads and writes the lock state, the password and the keep-running setting.
#include "store/lock_registry.h"

#include "platform/registry.h"
#include "platform/system.h"

namespace {

const char kUsbStorKey[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";
const char kUserKey[] = "SOFTWARE\\Tolvane\\Kovalith";
// SYSTEM's branch under HKEY_USERS, and the one Windows 2000 gives it.
const char kSystemBranch[] = "S-1-5-18";
const char kSystemUserKey[] = "S-1-5-18\\SOFTWARE\\Tolvane\\Kovalith";
const char kDefaultUserKey[] = ".DEFAULT\\SOFTWARE\\Tolvane\\Kovalith";
const long kErrorFileNotFound = 2;  // ERROR_FILE_NOT_FOUND: no such key

// Reads a 32-bit value. One shorter than 4 bytes reads as if zero-filled above its bytes.
int ReadDword(reg::Root root, const char* path, const char* name, int32_t& out) {
    reg::ScopedKey key;
    if (key.Open(root, path, reg::kRead) != 0) return -1;
    unsigned char bytes[4] = {0, 0, 0, 0};
    uint32_t size = sizeof bytes;
    if (reg::Query(key.get(), name, bytes, &size) != 0) return -1;
    out = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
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

int CLockRegistry::GetUsbStorStart() {
    reg::ScopedKey key;
    if (key.Open(reg::kMachine, kUsbStorKey, reg::kRead) != 0) return kUnknown;
    // Room for one byte more than a DWORD, so that a longer value is seen as such.
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    uint32_t size = sizeof bytes, type = 0;
    if (reg::Query(key.get(), "start", bytes, &size, &type) != 0) return kUnknown;
    if (type != reg::kDword || size != 4) return kUnknown;
    return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

int CLockRegistry::SetUsbStorStart(uint32_t value, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    reg::ScopedKey key;
    if ((rc = key.Open(reg::kMachine, kUsbStorKey, reg::kWrite)) != 0) return -1;
    return WriteDword(key.get(), "start", value, &rc);
}

int CLockRegistry::SavePassword(const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    if ((rc = key.Create(reg::kUser, kUserKey)) != 0) return -1;
    CString scrambled = TransformPassword(password, kScramble);
    rc = reg::Set(key.get(), "Pass", reg::kSz, scrambled.GetString(), static_cast<uint32_t>(scrambled.GetLength()));
    if (rc != 0) return -1;
    int64_t now = SecondsSince1970(sys::FileTimeNow());
    unsigned char date[8];
    for (int i = 0; i < 8; ++i) date[i] = static_cast<unsigned char>(static_cast<uint64_t>(now) >> (8 * i));
    return reg::Set(key.get(), "Date", reg::kBinary, date, sizeof date) == 0 ? 0 : -1;
}

int CLockRegistry::LoadPassword(CString& password) { return LoadPasswordFrom(reg::kUser, kUserKey, password); }

int CLockRegistry::LoadComputerPassword(CString& password) {
    reg::ScopedKey system;
    bool loaded = system.Open(reg::kUsers, kSystemBranch, reg::kRead) != kErrorFileNotFound;
    return LoadPasswordFrom(reg::kUsers, loaded ? kSystemUserKey : kDefaultUserKey, password);
}

int CLockRegistry::LoadPasswordFrom(int root, const char* path, CString& password) {
    reg::ScopedKey key;
    if (key.Open(static_cast<reg::Root>(root), path, reg::kRead) != 0) return -1;
    char buffer[kMaxPassword + 1];
    uint32_t size = sizeof buffer;
    if (reg::Query(key.get(), "Pass", buffer, &size) != 0) return -1;
    // No password of ours fills all 128 bytes: such a value was not written by this program.
    if (size > kMaxPassword) return -1;
    // The stored size, not a terminator, ends the text: a scrambled byte may be zero.
    password = TransformPassword(CString(buffer, size), kUnscramble);
    return 0;
}

int CLockRegistry::SaveKeepRunning(uint32_t value) {
    reg::ScopedKey key;
    if (key.Create(reg::kUser, kUserKey) != 0) return -1;
    return WriteDword(key.get(), "FinFlag", value);
}

int CLockRegistry::LoadKeepRunning(int32_t& value) { return ReadDword(reg::kUser, kUserKey, "FinFlag", value); }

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
