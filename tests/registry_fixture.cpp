// The registry fixture's helpers that are the same on both platforms.
#include "tests/registry_fixture.h"

namespace fixture {

const char kUsbStorKey[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";
const char kUserKey[] = "SOFTWARE\\Tolvane\\Kovalith";
const char kLockKey[] = "SYSTEM\\Tolvane\\Kovalith";
// kEarlierLockKey holds the same path text as kUserKey, so the two differ only by the root a
// caller pairs them with.
const char kEarlierLockKey[] = "SOFTWARE\\Tolvane\\Kovalith";

// Makes the parent "SYSTEM\Tolvane" before kLockKey itself, each through the administrators'
// create, and closes each key at once so OpenKeys stays at zero. A failed create is not reported:
// the Open below then fails and the value is silently not written.
void SetLockValue(const char* name, uint32_t type, const std::string& bytes) {
    for (const char* path : {"SYSTEM\\Tolvane", kLockKey}) {
        reg::Key key = nullptr;
        if (reg::CreateForAdministrators(reg::kMachine, path, &key) == 0) reg::Close(key);
    }
    reg::Key key = nullptr;
    if (reg::Open(reg::kMachine, kLockKey, reg::kWrite, &key) != 0) return;
    reg::Set(key, name, static_cast<reg::Type>(type), bytes.data(), static_cast<uint32_t>(bytes.size()));
    reg::Close(key);
}

// Lays the value out low byte first: 3 gives the bytes 03 00 00 00, as a registry DWORD is stored.
std::string Dword(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

void SetStart(uint32_t value) { SetValue(reg::kMachine, kUsbStorKey, "start", reg::kDword, Dword(value)); }

int64_t Start() {
    uint32_t type = 0;
    std::string bytes;
    if (!GetValue(reg::kMachine, kUsbStorKey, "start", &type, &bytes) || bytes.size() != 4) return -1;
    uint32_t v = 0;
    // Rebuilds Dword's layout by reading from the last byte back: 03 00 00 00 gives 3. A value
    // that is missing or not exactly 4 bytes long, such as an 8-byte one, returns -1 above.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[i]);
    return v == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(v);
}

std::string Bytes(reg::Root root, const char* path, const char* name) {
    uint32_t type = 0;
    std::string bytes;
    return GetValue(root, path, name, &type, &bytes) ? bytes : "<missing>";
}

// Reads Pass from the user root, not the machine's lock key.
std::string RawPass() { return Bytes(reg::kUser, kUserKey, "Pass"); }

}  // namespace fixture
