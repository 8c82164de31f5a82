// The Application event log over advapi32: the source's registration and ReportEventW, as the account that runs the program.
#include "platform/event_log.h"

#include <windows.h>

#include <sddl.h>

namespace evlog {
namespace {

// The source's name and key are ASCII: widened byte by byte.
template <size_t N>
void Widen(const char* ascii, WCHAR (&wide)[N]) {
    size_t i = 0;
    for (; ascii[i] && i + 1 < N; ++i) wide[i] = static_cast<unsigned char>(ascii[i]);
    wide[i] = 0;
}

// Owners for what the calls below obtain, so that every path releases it.
struct ScopedRegKey {
    HKEY key = nullptr;
    ~ScopedRegKey() { if (key) RegCloseKey(key); }
};
struct ScopedHandle {
    HANDLE handle = nullptr;
    ~ScopedHandle() { if (handle) CloseHandle(handle); }
};
struct ScopedEventSource {
    HANDLE handle = nullptr;
    ~ScopedEventSource() { if (handle) DeregisterEventSource(handle); }
};
struct ScopedHeap {
    void* memory = nullptr;
    ~ScopedHeap() { if (memory) HeapFree(GetProcessHeap(), 0, memory); }
};
struct ScopedLocal {
    void* memory = nullptr;
    ~ScopedLocal() { if (memory) LocalFree(memory); }
};

// This program's full path; false when it does not fit.
bool ProgramPath(WCHAR (&path)[MAX_PATH + 1]) {
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH;
}

// A file that another machine serves: a UNC path, or a drive letter mapped to a share.
bool OnNetwork(const WCHAR* path) {
    if (path[0] == L'\\' && path[1] == L'\\') return true;
    if (path[0] && path[1] == L':') {
        const WCHAR root[] = {path[0], L':', L'\\', 0};
        return GetDriveTypeW(root) == DRIVE_REMOTE;
    }
    return false;
}

// The user of the thread's token (an impersonating thread acts for that user), else the process's.
// Null when it can't be had; the memory holding it is the caller's to free.
PSID TokenUser(ScopedHeap& memory) {
    ScopedHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token.handle) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.handle))
        return nullptr;
    DWORD needed = 0;
    GetTokenInformation(token.handle, ::TokenUser, nullptr, 0, &needed);
    if (needed == 0 || !(memory.memory = HeapAlloc(GetProcessHeap(), 0, needed))) return nullptr;
    if (!GetTokenInformation(token.handle, ::TokenUser, memory.memory, needed, &needed)) return nullptr;
    return static_cast<TOKEN_USER*>(memory.memory)->User.Sid;
}

// "DOMAIN\user"; the SID's text form where the name can't be looked up here.
void AccountName(PSID sid, WCHAR (&out)[2 * 256 + 2]) {
    lstrcpyW(out, L"?");
    if (!sid) return;
    WCHAR name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) {
        out[0] = 0;
        if (domain[0]) {
            lstrcpyW(out, domain);
            lstrcatW(out, L"\\");
        }
        lstrcatW(out, name);
        return;
    }
    ScopedLocal text;
    WCHAR* sidText = nullptr;
    if (!ConvertSidToStringSidW(sid, &sidText)) return;
    text.memory = sidText;
    lstrcpynW(out, sidText, 2 * 256 + 2);
}

// One line each: Event Viewer shows an insertion string within the message's own lines.
void OneLine(WCHAR* text) {
    for (; *text; ++text)
        if (*text == L'\r' || *text == L'\n') *text = L' ';
}

}  // namespace

Registration QueryRegistration() {
    Registration registration;
    WCHAR program[MAX_PATH + 1];
    // A path that can't be had is no path to register.
    registration.programOnNetwork = !ProgramPath(program) || OnNetwork(program);
    WCHAR keyName[128];
    Widen(kSourceKey, keyName);
    ScopedRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key.key) != ERROR_SUCCESS) return registration;
    WCHAR file[MAX_PATH + 1];
    DWORD size = sizeof file - sizeof(WCHAR), type = REG_NONE;
    if (RegQueryValueExW(key.key, L"EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(file), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(WCHAR))
        return registration;
    file[size / sizeof(WCHAR)] = 0;
    registration.registered = true;
    WCHAR expanded[MAX_PATH + 1];
    DWORD n = ExpandEnvironmentStringsW(file, expanded, MAX_PATH + 1);
    registration.fileExists = n > 0 && n <= MAX_PATH + 1 && GetFileAttributesW(expanded) != INVALID_FILE_ATTRIBUTES;
    return registration;
}

long Register() {
    WCHAR program[MAX_PATH + 1];
    if (!ProgramPath(program)) return ERROR_FILENAME_EXCED_RANGE;
    WCHAR keyName[128];
    Widen(kSourceKey, keyName);
    ScopedRegKey key;
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                              &key.key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExW(key.key, L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(program),
                        static_cast<DWORD>((lstrlenW(program) + 1) * sizeof(WCHAR)));
    if (rc != ERROR_SUCCESS) return rc;
    DWORD types = kTypesSupported;
    return RegSetValueExW(key.key, L"TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
}

long Report(Type type, uint32_t id, const char* const* strings, size_t count) {
    if (count > kMaxStrings) return ERROR_INVALID_PARAMETER;
    ScopedHeap user;
    PSID sid = TokenUser(user);
    WCHAR account[2 * 256 + 2];
    AccountName(sid, account);
    OneLine(account);
    WCHAR texts[kMaxStrings][kMaxString];
    LPCWSTR pointers[kMaxStrings + 1] = {account};
    for (size_t i = 0; i < count; ++i) {
        Widen(strings[i], texts[i]);
        OneLine(texts[i]);
        pointers[i + 1] = texts[i];
    }
    WCHAR source[32];
    Widen(kSource, source);
    ScopedEventSource log;
    log.handle = RegisterEventSourceW(nullptr, source);
    if (!log.handle) return GetLastError();
    if (!ReportEventW(log.handle, type, 0, id, sid, static_cast<WORD>(count + 1), 0, pointers, nullptr))
        return GetLastError();
    return 0;
}

}  // namespace evlog
