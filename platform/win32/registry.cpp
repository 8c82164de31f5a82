// The registry access layer over advapi32.
#include "platform/registry.h"

#include <windows.h>

#include <sddl.h>

#include "platform/errors.h"
#include "platform/win32/ascii.h"
#include "platform/win32/key_owner.h"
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
    LONG rc = RegOpenKeyExA(RootKey(root), path, options, access | view, key);
    // A Windows that took the option for the reserved value its early reference named could
    // only follow a link: the key is opened so, as every version before this one did.
    if (rc == ERROR_INVALID_PARAMETER && options == REG_OPTION_OPEN_LINK)
        rc = RegOpenKeyExA(RootKey(root), path, 0, access | view, key);
    return rc;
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
// What TakeBack leaves: Administrators alone, which no lock gives its keys.
const WCHAR kTakenBackDacl[] = L"O:BAD:P(A;CI;KA;;;BA)";

long SetSecurity(HKEY key, SECURITY_INFORMATION what, const WCHAR* sddl = kAdministratorsDacl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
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
    // What is written reaches the key of that name itself, never the one a link points to.
    LONG rc = access == kRead ? OpenWith(root, path, 0, KEY_READ, &hkey)
                              : OpenWith(root, path, REG_OPTION_OPEN_LINK, KEY_WRITE, &hkey);
    *key = rc == ERROR_SUCCESS ? reinterpret_cast<Key>(hkey) : nullptr;
    return rc;
}

long Create(Root root, const char* path, Key* key) {
    *key = nullptr;
    REGSAM view = 0;
    if (!ViewOf(root, &view)) return errors::kFileNotFound;
    HKEY hkey = nullptr;
    DWORD disposition = 0;
    // RegCreateKeyEx documents no option that reaches a link itself: the store inspects each key
    // of the path as itself before it creates (see Inspect).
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

void Close(Key key) { RegCloseKey(reinterpret_cast<HKEY>(key)); }

namespace {


// The DACL of kAdministratorsDacl exactly: protected, and two grants of full control, inherited
// below, to Administrators and to SYSTEM. No one else may open the key; and a key TakeBack gave
// its own rights is told apart.
bool AdministratorsOnly(PSECURITY_DESCRIPTOR descriptor) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision) || !(control & SE_DACL_PROTECTED) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || !dacl ||
        dacl->AceCount != 2)
        return false;  // no DACL at all lets everyone in
    bool administrators = false, system = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) return false;
        const ACCESS_ALLOWED_ACE* grant = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (grant->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || grant->Header.AceFlags != CONTAINER_INHERIT_ACE ||
            grant->Mask != KEY_ALL_ACCESS)
            return false;
        PSID sid = const_cast<DWORD*>(&grant->SidStart);
        if (win::IsAdministratorsGroup(sid)) administrators = true;
        else if (win::IsSystem(sid)) system = true;
        else return false;
    }
    return administrators && system;
}

// The owner and the rights of an open key (opened with READ_CONTROL).
long Examine(HKEY key, KeyFacts* facts) {
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    RegGetKeySecurity(key, what, nullptr, &size);
    if (size == 0) return ERROR_ACCESS_DENIED;
    win::ScopedHeap memory(HeapAlloc(GetProcessHeap(), 0, size));
    if (!memory) return ERROR_OUTOFMEMORY;
    long rc = RegGetKeySecurity(key, what, memory.get(), &size);
    if (rc != ERROR_SUCCESS) return rc;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    facts->owner = GetSecurityDescriptorOwner(memory.get(), &owner, &defaulted) ? win::KeyOwnerOf(owner) : kOwnedByOther;
    facts->administratorsOnly = AdministratorsOnly(memory.get());
    return ERROR_SUCCESS;
}

// Whether a key opened as itself holds what a link holds. (A plain key may hold such a value
// too: where that counts as a link, the key is deleted and made anew, never written through.)
bool HoldsLinkValue(HKEY key) {
    DWORD type = REG_NONE, size = 0;
    return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
           type == REG_LINK;
}

struct NtName {
    USHORT length;
    USHORT maximumLength;
    PWSTR buffer;
};
typedef LONG(WINAPI* NtQueryObjectFn)(HANDLE, int, PVOID, ULONG, PULONG);
const int kObjectNameInformation = 1;
const size_t kNameUnits = 1024;

// The key's full name in the registry ("\REGISTRY\Machine\Software\Tolvane"), as the kernel
// knows the key the handle reached: false where it can't be had.
bool ObjectName(HKEY key, WCHAR (&name)[kNameUnits]) {
    static const NtQueryObjectFn query = reinterpret_cast<NtQueryObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    union {
        NtName header;
        BYTE bytes[sizeof(NtName) + kNameUnits * sizeof(WCHAR)];
    } info;
    ULONG length = 0;
    if (!query || query(key, kObjectNameInformation, &info, sizeof info, &length) != 0) return false;
    const size_t units = info.header.length / sizeof(WCHAR);
    if (!info.header.buffer || units >= kNameUnits) return false;
    for (size_t i = 0; i < units; ++i) name[i] = info.header.buffer[i];
    name[units] = 0;
    return true;
}

// Whether a key reached through path is the key of that name itself, no link followed on the
// way: its full name is the full name of the path's first key, in the same view, then the rest.
bool ReachedAsNamed(Root root, const char* path, HKEY key) {
    WCHAR reached[kNameUnits], top[kNameUnits];
    char first[64];
    size_t n = 0;
    // Character by character: a double-byte character's second byte may be that of '\\'.
    while (path[n] && path[n] != '\\' && n + 1 < sizeof first) {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(path[n])) && path[n + 1] ? 2 : 1;
        if (n + step + 1 > sizeof first) break;
        for (size_t i = 0; i < step; ++i, ++n) first[n] = path[n];
    }
    first[n] = 0;
    win::ScopedKey base;
    if (!ObjectName(key, reached) || OpenWith(root, first, 0, KEY_QUERY_VALUE, base.receive()) != ERROR_SUCCESS ||
        !ObjectName(base.get(), top))
        return false;
    const size_t topUnits = lstrlenW(top), rest = lstrlenA(path + n), units = lstrlenW(reached);
    for (size_t i = 0; i < topUnits; ++i)
        if (reached[i] != top[i]) return false;
    return units == topUnits + rest && win::SameAsciiIgnoringCase(reached + topUnits, path + n, rest);
}

// Whether two blocks hold the same bytes.
bool SameBytes(const void* a, const void* b, size_t size) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < size; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// Appends "-" and the number in decimal.
void AppendNumber(char (&text)[64], DWORD number) {
    char digits[16];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + number % 10); while ((number /= 10) != 0);
    size_t at = lstrlenA(text);
    text[at++] = '-';
    while (n > 0) text[at++] = digits[--n];
    text[at] = '\0';
}

typedef LONG(WINAPI* NtDeleteKeyFn)(HANDLE);
typedef ULONG(WINAPI* NtStatusToErrorFn)(LONG);

// NtDeleteKey deletes the key its handle names, a link itself included; RegDeleteKey would
// follow the link. ntdll is in every process of every Windows the program runs on.
struct NtCalls {
    NtDeleteKeyFn deleteKey = nullptr;
    NtStatusToErrorFn toError = nullptr;
    NtCalls() {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        if (!ntdll) return;
        deleteKey = reinterpret_cast<NtDeleteKeyFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDeleteKey")));
        toError = reinterpret_cast<NtStatusToErrorFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    }
};

// A tree of keys, each opened as itself, with DELETE, before any is deleted: of any depth and
// width (the handles on the heap, the walk in a loop, not in the stack).
class KeyTree {
public:
    ~KeyTree() {
        for (size_t i = 0; i < m_count; ++i) RegCloseKey(m_keys[i]);
        if (m_keys) HeapFree(GetProcessHeap(), 0, m_keys);
    }
    // Opens every key below key (which the caller keeps open), each after the key above it.
    long OpenBelow(HKEY key) {
        for (size_t next = 0;; ++next) {
            const HKEY above = next == 0 ? key : m_keys[next - 1];
            for (DWORD index = 0;; ++index) {
                WCHAR name[256];
                DWORD length = 256;
                LONG rc = RegEnumKeyExW(above, index, name, &length, nullptr, nullptr, nullptr, nullptr);
                if (rc == ERROR_NO_MORE_ITEMS) break;
                if (rc != ERROR_SUCCESS || (rc = Room()) != ERROR_SUCCESS) return rc;
                rc = RegOpenKeyExW(above, name, REG_OPTION_OPEN_LINK, DELETE | KEY_ENUMERATE_SUB_KEYS, &m_keys[m_count]);
                if (rc != ERROR_SUCCESS) return rc;
                ++m_count;
            }
            if (next == m_count) return ERROR_SUCCESS;
        }
    }
    // Deletes them, the last opened first: a key whose keys below are gone.
    long DeleteAll(const NtCalls& nt) {
        while (m_count > 0) {
            const long rc = DeleteOne(nt, m_keys[m_count - 1]);
            if (rc != ERROR_SUCCESS) return rc;
            RegCloseKey(m_keys[--m_count]);
        }
        return ERROR_SUCCESS;
    }
    static long DeleteOne(const NtCalls& nt, HKEY key) {
        const LONG status = nt.deleteKey(key);
        if (status == 0) return ERROR_SUCCESS;
        return nt.toError ? static_cast<long>(nt.toError(status)) : ERROR_ACCESS_DENIED;
    }

private:
    // Room for one handle more.
    long Room() {
        if (m_count < m_capacity) return ERROR_SUCCESS;
        const size_t capacity = m_capacity ? 2 * m_capacity : 64;
        void* grown = m_keys ? HeapReAlloc(GetProcessHeap(), 0, m_keys, capacity * sizeof(HKEY))
                             : HeapAlloc(GetProcessHeap(), 0, capacity * sizeof(HKEY));
        if (!grown) return ERROR_OUTOFMEMORY;
        m_keys = static_cast<HKEY*>(grown);
        m_capacity = capacity;
        return ERROR_SUCCESS;
    }
    HKEY* m_keys = nullptr;
    size_t m_count = 0, m_capacity = 0;
};

// Deletes every key below key and then key itself, each opened as itself; nothing where any
// of them can't be opened for it.
long DeleteAsItself(const NtCalls& nt, HKEY key) {
    KeyTree below;
    long rc = below.OpenBelow(key);
    if (rc == ERROR_SUCCESS) rc = below.DeleteAll(nt);
    return rc == ERROR_SUCCESS ? KeyTree::DeleteOne(nt, key) : rc;
}

// Windows keeps no plain key below a volatile one: a plain key made below it tells which it is.
// The trial key must be one this call made: a key of the name found there already, made
// volatile by anyone who could guess the name, proves nothing.
long IsVolatile(HKEY key, bool* isVolatile) {
    *isVolatile = false;
    // A trial key a run that was killed left behind goes first: the keys looked at hold none.
    const WCHAR kTrialPrefix[] = L"Kovalith-trial-";
    const NtCalls nt;
    for (DWORD index = 0;;) {
        WCHAR name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        win::ScopedKey child;
        const bool removed = nt.deleteKey && length >= 15 && SameBytes(name, kTrialPrefix, 15 * sizeof(WCHAR)) &&
                             RegOpenKeyExW(key, name, REG_OPTION_OPEN_LINK, DELETE | KEY_ENUMERATE_SUB_KEYS,
                                           child.receive()) == ERROR_SUCCESS &&
                             DeleteAsItself(nt, child.get()) == ERROR_SUCCESS;
        if (!removed) ++index;
    }
    for (unsigned attempt = 0; attempt < 8; ++attempt) {
        char name[64] = "Kovalith-trial";
        AppendNumber(name, GetCurrentProcessId());
        AppendNumber(name, GetTickCount());
        AppendNumber(name, attempt);
        win::ScopedKey trial;
        DWORD disposition = 0;
        LONG rc = RegCreateKeyExA(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, trial.receive(),
                                  &disposition);
        if (rc == ERROR_CHILD_MUST_BE_VOLATILE) {
            *isVolatile = true;
            return ERROR_SUCCESS;
        }
        if (rc != ERROR_SUCCESS) return rc;
        if (disposition == REG_CREATED_NEW_KEY) {
            RegDeleteKeyA(key, name);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_ALREADY_EXISTS;
}

}  // namespace

long Inspect(Root root, const char* path, KeyFacts* facts, bool volatility) {
    *facts = KeyFacts();
    win::ScopedKey key;
    const REGSAM access = KEY_QUERY_VALUE | READ_CONTROL | (volatility ? KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS : 0);
    long rc = OpenWith(root, path, REG_OPTION_OPEN_LINK, access, key.receive());
    if (rc != ERROR_SUCCESS || (rc = Examine(key.get(), facts)) != ERROR_SUCCESS) return rc;
    if (HoldsLinkValue(key.get()) || !ReachedAsNamed(root, path, key.get())) {
        facts->kind = kLinkKey;
        return ERROR_SUCCESS;
    }
    bool isVolatile = false;
    if (volatility && (rc = IsVolatile(key.get(), &isVolatile)) != ERROR_SUCCESS) return rc;
    if (isVolatile) facts->kind = kVolatileKey;
    return ERROR_SUCCESS;
}

long OpenPlain(Root root, const char* path, Key* key, KeyFacts* facts) {
    *key = nullptr;
    *facts = KeyFacts();
    win::ScopedKey own;
    long rc = OpenWith(root, path, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, own.receive());
    if (rc != ERROR_SUCCESS || (rc = Examine(own.get(), facts)) != ERROR_SUCCESS) return rc;
    if (HoldsLinkValue(own.get()) || !ReachedAsNamed(root, path, own.get())) {
        facts->kind = kLinkKey;
        return errors::kBadKey;
    }
    bool isVolatile = false;
    if ((rc = IsVolatile(own.get(), &isVolatile)) != ERROR_SUCCESS) return rc;
    if (isVolatile) {
        facts->kind = kVolatileKey;
        return errors::kBadKey;
    }
    *key = reinterpret_cast<Key>(*own.receive());
    *own.receive() = nullptr;
    return ERROR_SUCCESS;
}

long OpenExamined(Root root, const char* path, Access access, Key* key, KeyFacts* facts) {
    *key = nullptr;
    *facts = KeyFacts();
    win::ScopedKey own;
    long rc = access == kRead ? OpenWith(root, path, 0, KEY_READ, own.receive())
                              : OpenWith(root, path, REG_OPTION_OPEN_LINK, KEY_READ | KEY_WRITE, own.receive());
    if (rc != ERROR_SUCCESS || (rc = Examine(own.get(), facts)) != ERROR_SUCCESS) return rc;
    if ((access == kWrite && HoldsLinkValue(own.get())) || !ReachedAsNamed(root, path, own.get()))
        facts->kind = kLinkKey;
    *key = reinterpret_cast<Key>(*own.receive());
    *own.receive() = nullptr;
    return ERROR_SUCCESS;
}

long CreateForAdministrators(Root root, const char* path, Key* key) {
    *key = nullptr;
    REGSAM view = 0;
    if (!ViewOf(root, &view)) return errors::kFileNotFound;
    char above[512];
    // The last separator, found character by character (see ReachedAsNamed).
    int cut = 0;
    for (int i = 0; path[i]; i += IsDBCSLeadByte(static_cast<BYTE>(path[i])) && path[i + 1] ? 2 : 1)
        if (path[i] == '\\') cut = i;
    if (cut <= 0 || cut >= static_cast<int>(sizeof above)) return ERROR_INVALID_PARAMETER;
    lstrcpynA(above, path, cut + 1);
    WCHAR name[256];
    if (!WideName(path + cut + 1, name)) return ERROR_INVALID_PARAMETER;
    win::ScopedKey parent;
    long rc = OpenWith(root, above, REG_OPTION_OPEN_LINK, KEY_CREATE_SUB_KEY, parent.receive());
    if (rc != ERROR_SUCCESS) return rc;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsDacl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return GetLastError();
    win::ScopedLocal owned(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    win::ScopedKey made;
    DWORD disposition = 0;
    if ((rc = RegCreateKeyExW(parent.get(), name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view,
                              &attributes, made.receive(), &disposition)) != ERROR_SUCCESS)
        return rc;
    // Only a key this call made is the lock's; one of that name found there, or reached through a
    // link of that name, is not.
    if (disposition != REG_CREATED_NEW_KEY || !ReachedAsNamed(root, path, made.get())) return errors::kAlreadyExists;
    // Wine makes the key with its default rights whatever the call gives: the same rights again,
    // through the one handle on the new key.
    rc = SetSecurity(made.get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                     PROTECTED_DACL_SECURITY_INFORMATION);
    if (rc != ERROR_SUCCESS) return rc;
    *key = reinterpret_cast<Key>(*made.receive());
    *made.receive() = nullptr;
    return ERROR_SUCCESS;
}

long DeleteTree(Root root, const char* path) {
    const NtCalls nt;
    if (!nt.deleteKey) return ERROR_PROC_NOT_FOUND;
    win::ScopedKey key;
    long rc = OpenWith(root, path, REG_OPTION_OPEN_LINK, DELETE | KEY_ENUMERATE_SUB_KEYS, key.receive());
    if (rc != ERROR_SUCCESS) return rc;
    return DeleteAsItself(nt, key.get());
}

namespace {

// Opens a key as itself below `above` (a root or a key), and makes it the administrators': their
// ownership first (the privilege grants it whatever the DACL says), then, as owners may, the
// protected DACL. Then the same for every key below it: the registry holds keys at most 512
// deep, so the calls nest no deeper.
long TakeBackBelow(HKEY above, const WCHAR* name, REGSAM view) {
    {
        win::ScopedKey key;
        long rc = RegOpenKeyExW(above, name, REG_OPTION_OPEN_LINK, WRITE_OWNER | view, key.receive());
        if (rc == ERROR_SUCCESS) rc = SetSecurity(key.get(), OWNER_SECURITY_INFORMATION, kTakenBackDacl);
        if (rc != ERROR_SUCCESS) return rc;
    }
    {
        // What the owner may always do, whatever the DACL says; the DACL set allows the rest.
        win::ScopedKey key;
        long rc = RegOpenKeyExW(above, name, REG_OPTION_OPEN_LINK, WRITE_DAC | view, key.receive());
        if (rc == ERROR_SUCCESS)
            rc = SetSecurity(key.get(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, kTakenBackDacl);
        if (rc != ERROR_SUCCESS) return rc;
    }
    win::ScopedKey key;
    long rc = RegOpenKeyExW(above, name, REG_OPTION_OPEN_LINK, KEY_ENUMERATE_SUB_KEYS | view, key.receive());
    for (DWORD index = 0; rc == ERROR_SUCCESS; ++index) {
        WCHAR child[256];
        DWORD length = 256;
        const LONG listed = RegEnumKeyExW(key.get(), index, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (listed == ERROR_NO_MORE_ITEMS) break;
        rc = listed == ERROR_SUCCESS ? TakeBackBelow(key.get(), child, view) : listed;
    }
    return rc;
}

}  // namespace

long TakeBack(Root root, const char* path) {
    REGSAM view = 0;
    WCHAR wide[512];
    if (!ViewOf(root, &view)) return errors::kFileNotFound;
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 512)) return ERROR_INVALID_PARAMETER;
    EnabledPrivilege takeOwnership(SE_TAKE_OWNERSHIP_NAME);
    if (takeOwnership.error()) return takeOwnership.error();
    return TakeBackBelow(RootKey(root), wide, view);
}

}  // namespace reg
