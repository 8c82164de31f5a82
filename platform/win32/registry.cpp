// The registry access layer over advapi32.
#include "platform/registry.h"

#include <windows.h>

#include <sddl.h>

#include "platform/win32/scoped.h"

namespace reg {
namespace {

HKEY RootKey(Root root) {
    return root == kMachine ? HKEY_LOCAL_MACHINE : root == kUsers ? HKEY_USERS : HKEY_CURRENT_USER;
}

// Values are read and written through the wide calls, which pass the bytes through as they
// are. The narrow calls convert REG_SZ data between the ANSI code page and UTF-16, and under
// code page 932 a scrambled password that is not valid Shift_JIS comes back changed.
// Names still arrive as ANSI text and are widened here.
bool WideName(const char* name, WCHAR (&wide)[256]) {
    return MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256) != 0;
}

}  // namespace

long Open(Root root, const char* path, Access access, Key* key) {
    HKEY hkey = nullptr;
    LONG rc = RegOpenKeyExA(RootKey(root), path, 0, access == kRead ? KEY_READ : KEY_WRITE, &hkey);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<Key>(hkey) : nullptr;
    return rc;
}

long Create(Root root, const char* path, Key* key) {
    HKEY hkey = nullptr;
    DWORD disposition = 0;
    LONG rc = RegCreateKeyExA(RootKey(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &hkey, &disposition);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<Key>(hkey) : nullptr;
    return rc;
}

long Query(Key key, const char* name, void* data, uint32_t* size, uint32_t* type) {
    WCHAR wide[256];
    if (!WideName(name, wide)) return ERROR_INVALID_PARAMETER;
    DWORD cb = *size, kind = REG_NONE;
    LONG rc = RegQueryValueExW(reinterpret_cast<HKEY>(key), wide, nullptr, &kind,
                               static_cast<BYTE*>(data), &cb);
    if (rc == ERROR_SUCCESS) {
        *size = cb;
        if (type) *type = kind;
    }
    return rc;
}

long Set(Key key, const char* name, Type type, const void* data, uint32_t size) {
    WCHAR wide[256];
    if (!WideName(name, wide)) return ERROR_INVALID_PARAMETER;
    if (type != kSz) return RegSetValueExW(reinterpret_cast<HKEY>(key), wide, 0, type, static_cast<const BYTE*>(data), size);

    // RegSetValueExW counts a terminating zero that the caller "forgot" when the character
    // after the data is zero, and so stores two bytes more than given. Surround the bytes
    // with non-zero padding (also before them: for one byte it looks at the character before).
    const uint32_t kPad = 2;
    win::ScopedHeap memory(HeapAlloc(GetProcessHeap(), 0, size + 2 * kPad));
    if (!memory) return ERROR_OUTOFMEMORY;
    BYTE* padded = static_cast<BYTE*>(memory.get());
    FillMemory(padded, size + 2 * kPad, 0xFF);
    if (size) CopyMemory(padded + kPad, data, size);
    return RegSetValueExW(reinterpret_cast<HKEY>(key), wide, 0, type, padded + kPad, size);
}

long ProtectForAdministrators(Key key) {
    // P: nothing inherited from above; CI: the keys below inherit it; KA: full control;
    // BA: Administrators; SY: SYSTEM.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return GetLastError();
    win::ScopedLocal owned(descriptor);
    return RegSetKeySecurity(reinterpret_cast<HKEY>(key), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             descriptor);
}

void Close(Key key) { RegCloseKey(reinterpret_cast<HKEY>(key)); }

}  // namespace reg
