// The registry access layer over advapi32.
#include "platform/registry.h"

#include <windows.h>

#include <sddl.h>

#include "platform/errors.h"
#include "platform/win32/registry_view.h"
#include "platform/win32/scoped.h"

namespace reg {
namespace {

HKEY RootKey(Root root) {
    return root == kMachine || root == kMachineOther ? HKEY_LOCAL_MACHINE : root == kUsers ? HKEY_USERS : HKEY_CURRENT_USER;
}

// The view bits for a root; false for the other view where Windows has only one.
bool ViewOf(Root root, REGSAM* view) {
    *view = 0;
    if (root == kMachine) *view = win::MachineView();
    if (root != kMachineOther) return true;
    if (!win::HasTwoViews()) return false;
    *view = win::kKey32BitView;
    return true;
}

long OpenWith(Root root, const char* path, DWORD options, REGSAM access, HKEY* key) {
    *key = nullptr;
    REGSAM view = 0;
    if (!ViewOf(root, &view)) return errors::kFileNotFound;
    return RegOpenKeyExA(RootKey(root), path, options, access | view, key);
}

// Values are read and written through the wide calls, which pass the bytes through as they
// are. The narrow calls convert REG_SZ data between the ANSI code page and UTF-16, and under
// code page 932 a scrambled password that is not valid Shift_JIS comes back changed.
// Names still arrive as ANSI text and are widened here.
bool WideName(const char* name, WCHAR (&wide)[256]) {
    return MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256) != 0;
}

// P: nothing inherited from above; CI: the keys below inherit it; KA: full control;
// BA: Administrators; SY: SYSTEM. O:BA, where asked for, makes Administrators the owner.
const WCHAR kAdministratorsDacl[] = L"O:BAD:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)";

long SetSecurity(HKEY key, SECURITY_INFORMATION what) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsDacl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return GetLastError();
    win::ScopedLocal owned(descriptor);
    return RegSetKeySecurity(key, what, descriptor);
}

// Holds one privilege of the process's token enabled while it lives, and puts back the state
// it found.
class EnabledPrivilege {
public:
    explicit EnabledPrivilege(const char* name) {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, m_token.receive())) {
            m_error = GetLastError();
            return;
        }
        TOKEN_PRIVILEGES wanted = {};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!LookupPrivilegeValueA(nullptr, name, &wanted.Privileges[0].Luid)) {
            m_error = GetLastError();
            return;
        }
        DWORD size = sizeof m_before;
        // Succeeds also where the token lacks the privilege: then it says so through GetLastError.
        if (!AdjustTokenPrivileges(m_token.get(), FALSE, &wanted, sizeof m_before, &m_before, &size) ||
            GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
            m_error = GetLastError();
            return;
        }
        m_changed = true;
    }
    ~EnabledPrivilege() {
        if (m_changed) AdjustTokenPrivileges(m_token.get(), FALSE, &m_before, 0, nullptr, nullptr);
    }
    EnabledPrivilege(const EnabledPrivilege&) = delete;
    EnabledPrivilege& operator=(const EnabledPrivilege&) = delete;
    long error() const { return m_error; }

private:
    win::ScopedHandle m_token;
    TOKEN_PRIVILEGES m_before = {};
    bool m_changed = false;
    long m_error = 0;
};

}  // namespace

long Open(Root root, const char* path, Access access, Key* key) {
    HKEY hkey = nullptr;
    LONG rc = OpenWith(root, path, 0, access == kRead ? KEY_READ : KEY_WRITE, &hkey);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<Key>(hkey) : nullptr;
    return rc;
}

long Create(Root root, const char* path, Key* key) {
    *key = nullptr;
    REGSAM view = 0;
    if (!ViewOf(root, &view)) return errors::kFileNotFound;
    HKEY hkey = nullptr;
    DWORD disposition = 0;
    LONG rc = RegCreateKeyExA(RootKey(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view,
                              nullptr, &hkey, &disposition);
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

CString AnsiStoredForm(const char* text, size_t length) {
    if (length == 0) return CString();
    int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0) return CString();
    win::ScopedHeap memory(HeapAlloc(GetProcessHeap(), 0, units * sizeof(WCHAR)));
    if (!memory) return CString();
    WCHAR* wide = static_cast<WCHAR*>(memory.get());
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide, units);
    return CString(reinterpret_cast<const char*>(wide), units * sizeof(WCHAR));
}

bool AnsiOfStoredForm(const char* bytes, size_t size, CString* text) {
    *text = CString();
    if (size == 0) return true;
    if (size % sizeof(WCHAR) != 0) return false;
    const int units = static_cast<int>(size / sizeof(WCHAR));
    win::ScopedHeap wideMemory(HeapAlloc(GetProcessHeap(), 0, size));
    if (!wideMemory) return false;
    CopyMemory(wideMemory.get(), bytes, size);  // aligned for WCHAR, which the stored bytes need not be
    const WCHAR* wide = static_cast<const WCHAR*>(wideMemory.get());
    // The narrow call's own conversions, both ways: the bytes are its form of a text exactly
    // where that text converts back to them.
    int length = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    win::ScopedHeap ansiMemory(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(length)));
    if (!ansiMemory) return false;
    char* ansi = static_cast<char*>(ansiMemory.get());
    WideCharToMultiByte(CP_ACP, 0, wide, units, ansi, length, nullptr, nullptr);
    CString back = AnsiStoredForm(ansi, static_cast<size_t>(length));
    if (!(back == CString(bytes, size))) return false;
    *text = CString(ansi, static_cast<size_t>(length));
    return true;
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

long DeleteValue(Key key, const char* name) {
    WCHAR wide[256];
    if (!WideName(name, wide)) return ERROR_INVALID_PARAMETER;
    return RegDeleteValueW(reinterpret_cast<HKEY>(key), wide);
}

long ProtectForAdministrators(Key key) {
    return SetSecurity(reinterpret_cast<HKEY>(key), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION);
}

void Close(Key key) { RegCloseKey(reinterpret_cast<HKEY>(key)); }

long Inspect(Root root, const char* path, KeyKind* kind) {
    *kind = kPlainKey;
    // A link is opened as itself, not followed: it holds its target in SymbolicLinkValue.
    win::ScopedKey link;
    long rc = OpenWith(root, path, REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, link.receive());
    if (rc != ERROR_SUCCESS) return rc;
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExW(link.get(), L"SymbolicLinkValue", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_LINK) {
        *kind = kLinkKey;
        return ERROR_SUCCESS;
    }
    // Windows keeps no non-volatile key below a volatile one: a trial key tells which it is.
    win::ScopedKey key;
    if ((rc = OpenWith(root, path, 0, KEY_CREATE_SUB_KEY, key.receive())) != ERROR_SUCCESS) return rc;
    const char kTrial[] = "Kovalith-volatile-check";
    win::ScopedKey trial;
    DWORD disposition = 0;
    rc = RegCreateKeyExA(key.get(), kTrial, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, trial.receive(),
                         &disposition);
    if (rc == ERROR_CHILD_MUST_BE_VOLATILE) {
        *kind = kVolatileKey;
        return ERROR_SUCCESS;
    }
    if (rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY) RegDeleteKeyA(key.get(), kTrial);
    return ERROR_SUCCESS;
}

long DeleteKey(Root root, const char* path) {
    // NtDeleteKey deletes the key its handle names, a link itself included; RegDeleteKey would
    // follow the link. ntdll is in every process of every Windows the program runs on.
    typedef LONG(WINAPI * NtDeleteKeyFn)(HANDLE);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    NtDeleteKeyFn deleteKey = ntdll ? reinterpret_cast<NtDeleteKeyFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDeleteKey"))) : nullptr;
    if (!deleteKey) return ERROR_PROC_NOT_FOUND;
    win::ScopedKey key;
    long rc = OpenWith(root, path, REG_OPTION_OPEN_LINK, DELETE | KEY_ENUMERATE_SUB_KEYS, key.receive());
    if (rc != ERROR_SUCCESS) return rc;
    return deleteKey(key.get()) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

long TakeBack(Root root, const char* path) {
    {
        // Taking ownership is what the privilege grants, whatever the key's DACL says.
        EnabledPrivilege takeOwnership(SE_TAKE_OWNERSHIP_NAME);
        if (takeOwnership.error()) return takeOwnership.error();
        win::ScopedKey key;
        long rc = OpenWith(root, path, 0, WRITE_OWNER, key.receive());
        if (rc == ERROR_SUCCESS) rc = SetSecurity(key.get(), OWNER_SECURITY_INFORMATION);
        if (rc != ERROR_SUCCESS) return rc;
    }
    // The owner may always change the DACL.
    win::ScopedKey key;
    long rc = OpenWith(root, path, 0, WRITE_DAC, key.receive());
    if (rc != ERROR_SUCCESS) return rc;
    return SetSecurity(key.get(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION);
}

}  // namespace reg
