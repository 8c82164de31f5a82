// The Application event log over advapi32: the source's registration and ReportEventW, as the account that runs the program.
#include "platform/event_log.h"

#include <windows.h>

#include <sddl.h>

#include "platform/win32/event_log_paths.h"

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

// This program's full path, on a drive made by subst the path it stands for; false when it
// does not fit. Such a drive exists only in the logon session that made it: the event log
// service and Event Viewer, in other sessions, would not find the file.
bool ProgramPath(WCHAR (&path)[MAX_PATH + 1]) {
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return false;
    if (path[0] && path[1] == L':') {
        const WCHAR drive[] = {path[0], L':', 0};
        WCHAR device[MAX_PATH + 1];
        if (QueryDosDeviceW(drive, device, MAX_PATH + 1)) {
            WCHAR real[MAX_PATH + 1];
            if (SubstitutedPath(path, device, real, MAX_PATH + 1)) lstrcpyW(path, real);
        }
    }
    return true;
}

// A file that another machine serves: a UNC path, a drive letter mapped to a share, or any
// path that does not start with a drive letter (Wine gives "UNC\server\share\..." for a program
// started from a share): only a local drive's path is one to register.
bool OnNetwork(const WCHAR* path) {
    if (!(path[0] && path[1] == L':' && path[2] == L'\\')) return true;
    const WCHAR root[] = {path[0], L':', L'\\', 0};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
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

}  // namespace

bool SubstitutedPath(const WCHAR* path, const WCHAR* device, WCHAR* out, size_t size) {
    // subst's drives answer "\??\C:\folder" or "\??\UNC\server\share\folder"; disks and
    // network drives answer a device name ("\Device\...").
    if (!(device[0] == L'\\' && device[1] == L'?' && device[2] == L'?' && device[3] == L'\\')) return false;
    const WCHAR* target = device + 4;
    WCHAR result[2 * MAX_PATH + 2];
    result[0] = 0;
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, target, 4, L"UNC\\", 4) == CSTR_EQUAL) {
        lstrcpyW(result, L"\\");
        target += 3;
    }
    if (lstrlenW(result) + lstrlenW(target) + lstrlenW(path + 2) + 1 > static_cast<int>(size)) return false;
    lstrcatW(result, target);
    // "\??\C:\" for a drive's root: the rest of the path brings its own backslash.
    const WCHAR* rest = path + 2;
    int length = lstrlenW(result);
    if (length > 0 && result[length - 1] == L'\\' && rest[0] == L'\\') ++rest;
    lstrcatW(result, rest);
    lstrcpyW(out, result);
    return true;
}

bool PathUnfit(const WCHAR* path) {
    for (const WCHAR* p = path; *p; ++p)
        if (*p == L';') return true;
    WCHAR expanded[MAX_PATH + 1];
    DWORD n = ExpandEnvironmentStringsW(path, expanded, MAX_PATH + 1);
    return n == 0 || n > MAX_PATH + 1 || lstrcmpW(expanded, path) != 0;
}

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

namespace {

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
    registration.programPathUnfit = PathUnfit(program);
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
    // A folder of that name is no message file.
    DWORD attributes = n > 0 && n <= MAX_PATH + 1 ? GetFileAttributesW(expanded) : INVALID_FILE_ATTRIBUTES;
    registration.fileExists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
        if (!MultiByteToWideChar(CP_ACP, 0, strings[i], -1, texts[i], kMaxString)) texts[i][0] = 0;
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
