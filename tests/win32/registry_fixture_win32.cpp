// The registry fixture over Wine's registry, through advapi32 directly rather than the program's layer.
#include <windows.h>

#include <sddl.h>

#include "tests/registry_fixture.h"

namespace fixture {
namespace {

HKEY RootKey(reg::Root root) {
    return root == reg::kMachine ? HKEY_LOCAL_MACHINE : root == reg::kUsers ? HKEY_USERS : HKEY_CURRENT_USER;
}

// RegDeleteTree is newer than Windows 2000: remove the subkeys one by one.
void DeleteTree(HKEY parent, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(parent, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    char name[256];
    while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS) DeleteTree(key, name);
    RegCloseKey(key);
    RegDeleteKeyA(parent, path);
}

}  // namespace

void Reset() {
    DeleteTree(HKEY_CURRENT_USER, "SOFTWARE\\Tolvane");
    DeleteTree(HKEY_USERS, ".DEFAULT\\SOFTWARE\\Tolvane");
    DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tolvane");
    DeleteTree(HKEY_LOCAL_MACHINE, "SYSTEM\\Tolvane");
    DeleteTree(HKEY_LOCAL_MACHINE, kUsbStorKey);
    SetStart(3);
}

void RemoveKey(reg::Root root, const char* path) { DeleteTree(RootKey(root), path); }

void RemoveValue(reg::Root root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(RootKey(root), path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// Values go through the wide calls here, like the program's, for the same reason: the
// narrow ones would convert REG_SZ bytes through the code page.
void SetValue(reg::Root root, const char* path, const char* name, uint32_t type, const std::string& bytes) {
    HKEY key;
    if (RegCreateKeyExA(RootKey(root), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    WCHAR wide[256];
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256);
    RegSetValueExW(key, wide, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// As the earlier version did: a key made as any other, then given the protected DACL alone (Wine
// then makes a group of the token its owner; Windows XP leaves the administrator who made it).
void SetEarlierLockValue(reg::Root root, const char* name, uint32_t type, const std::string& bytes) {
    if (root != reg::kMachine) return;  // the suite runs each build in its own view
    const bool made = KeyExists(root, kEarlierLockKey);
    SetValue(root, kEarlierLockKey, name, type, bytes);
    if (made) return;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEarlierLockKey, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)", SDDL_REVISION_1,
                                                             &descriptor, nullptr)) {
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, descriptor);
        LocalFree(descriptor);
    }
    RegCloseKey(key);
}

bool GetValue(reg::Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    HKEY key;
    if (RegOpenKeyExA(RootKey(root), path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    WCHAR wide[256];
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256);
    DWORD t = 0, size = 0;
    bool ok = RegQueryValueExW(key, wide, nullptr, &t, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        bytes->assign(size, '\0');
        ok = RegQueryValueExW(key, wide, nullptr, &t, size ? reinterpret_cast<BYTE*>(&(*bytes)[0]) : nullptr,
                              &size) == ERROR_SUCCESS;
        bytes->resize(size);
        *type = t;
    }
    RegCloseKey(key);
    return ok;
}

bool KeyExists(reg::Root root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(RootKey(root), path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

int OpenKeys() { return -1; }

}  // namespace fixture
