// The registry fixture over the in-process store.
#include "platform/testing/registry.h"
#include "tests/registry_fixture.h"

namespace fixture {

// Wipes the whole in-process store and then recreates USBSTOR through SetStart. Each test
// therefore starts with start = 3 whatever the previous test left behind.
void Reset() {
    reg::native::Reset();
    SetStart(3);
}

void RemoveKey(reg::Root root, const char* path) { reg::native::Remove(root, path); }
void RemoveValue(reg::Root root, const char* path, const char* name) { reg::native::Remove(root, path, name); }

// Create opens the key or makes it. Closing it straight after the write keeps the store's open-key
// count at zero for TearDown's check.
void SetValue(reg::Root root, const char* path, const char* name, uint32_t type, const std::string& bytes) {
    reg::Key key;
    reg::Create(root, path, &key);
    reg::Set(key, name, static_cast<reg::Type>(type), bytes.data(), static_cast<uint32_t>(bytes.size()));
    reg::Close(key);
}

void SetEarlierLockValue(reg::Root root, const char* name, uint32_t type, const std::string& bytes) {
    // `made` is true when the key already existed. It must be read before SetValue, which creates
    // the key. Only a key this call created gets the protected DACL and an administrator's
    // ownership; an existing key keeps its own.
    const bool made = reg::native::KeyExists(root, kEarlierLockKey);
    SetValue(root, kEarlierLockKey, name, type, bytes);
    if (made) return;
    reg::native::Protect(root, kEarlierLockKey);
    reg::native::SetOwner(root, kEarlierLockKey, reg::kOwnedByAnAdministrator);
}

bool GetValue(reg::Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    return reg::native::Get(root, path, name, type, bytes);
}

bool KeyExists(reg::Root root, const char* path) { return reg::native::KeyExists(root, path); }
int OpenKeys() { return reg::native::OpenKeys(); }

}  // namespace fixture
