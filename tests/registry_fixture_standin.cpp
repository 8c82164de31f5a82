// The registry fixture over the in-process store.
#include "platform/testing/registry.h"
#include "tests/registry_fixture.h"

namespace fixture {

void Reset() {
    reg::standin::Reset();
    SetStart(3);
}

void RemoveKey(reg::Root root, const char* path) { reg::standin::Remove(root, path); }
void RemoveValue(reg::Root root, const char* path, const char* name) { reg::standin::Remove(root, path, name); }

// The key is closed right after the write. Nothing this helper opens is ever counted by OpenKeys
// as left open.
void SetValue(reg::Root root, const char* path, const char* name, uint32_t type, const std::string& bytes) {
    reg::Key key;
    reg::Create(root, path, &key);
    reg::Set(key, name, static_cast<reg::Type>(type), bytes.data(), static_cast<uint32_t>(bytes.size()));
    reg::Close(key);
}

void SetEarlierLockValue(reg::Root root, const char* name, uint32_t type, const std::string& bytes) {
    // `made` records whether the key was there before SetValue creates it. Protection and
    // ownership are applied only when this call created the key, as a first lock would make it.
    const bool made = reg::standin::KeyExists(root, kEarlierLockKey);
    SetValue(root, kEarlierLockKey, name, type, bytes);
    if (made) return;
    reg::standin::Protect(root, kEarlierLockKey);
    reg::standin::SetOwner(root, kEarlierLockKey, reg::kOwnedByAnAdministrator);
}

bool GetValue(reg::Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    return reg::standin::Get(root, path, name, type, bytes);
}

bool KeyExists(reg::Root root, const char* path) { return reg::standin::KeyExists(root, path); }
int OpenKeys() { return reg::standin::OpenKeys(); }

}  // namespace fixture
