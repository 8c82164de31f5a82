// The Application event log over advapi32: the source's registration and ReportEventW, as the account that runs the program.
#include "platform/event_log.h"

#include <windows.h>

#include <sddl.h>

#include "platform/win32/account.h"
#include "platform/win32/ascii.h"
#include "platform/win32/event_log_paths.h"
#include "platform/win32/registry_view.h"
#include "platform/win32/scoped.h"

namespace evlog {
namespace {

// The source's name and key are ASCII: widened byte by byte.
template <size_t N>
void Widen(const char* ascii, WCHAR (&wide)[N]) {
    size_t i = 0;
    for (; ascii[i] && i + 1 < N; ++i) wide[i] = static_cast<unsigned char>(ascii[i]);
    wide[i] = 0;
}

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

// A file that may not be there when a viewer needs it: another machine's (a UNC path, a drive
// letter mapped to a share, any path that does not start with a drive letter: Wine gives
// "UNC\server\share\..." for a program started from a share), or a removable medium's (a
// stick, a CD). Only a fixed disk's path is one to register.
bool NotOnFixedDisk(const WCHAR* path) {
    if (!(path[0] && path[1] == L':' && path[2] == L'\\')) return true;
    const WCHAR root[] = {path[0], L':', L'\\', 0};
    return GetDriveTypeW(root) != DRIVE_FIXED;
}

// What a module's version resource says of it: whether its product is Kovalith, and its file
// version (major.minor in the high 32 bits, build.revision in the low ones). False where it has
// no version resource.
bool VersionOf(HMODULE module, bool* kovalith, unsigned long long* version) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // VS_VERSION_INFO, RT_VERSION
    const BYTE* data = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size < 64) return false;
    *kovalith = false;
    *version = 0;
    bool fixed = false;
    // The fixed part starts with its signature, on a 4-byte boundary.
    for (DWORD at = 0; at + 52 <= size; at += 4) {
        DWORD signature, high, low;
        CopyMemory(&signature, data + at, 4);
        if (signature != 0xFEEF04BD) continue;
        CopyMemory(&high, data + at + 8, 4);
        CopyMemory(&low, data + at + 12, 4);
        *version = static_cast<unsigned long long>(high) << 32 | low;
        fixed = true;
        break;
    }
    // A string's value follows its key and a terminating zero, on the next 4-byte boundary.
    static const WCHAR kKey[] = L"ProductName", kProduct[] = L"Kovalith";
    const DWORD keyBytes = sizeof kKey, productBytes = sizeof kProduct;
    for (DWORD at = 0; at + keyBytes <= size; at += 2) {
        if (memcmp(data + at, kKey, keyBytes) != 0) continue;
        DWORD value = (at + keyBytes + 3) & ~3u;
        *kovalith = value + productBytes <= size && memcmp(data + value, kProduct, productBytes) == 0;
        break;
    }
    return fixed;
}

// Whether the file at `path` is a Kovalith whose messages are at least this program's.
bool CurrentKovalith(const WCHAR* path) {
    bool ours = false, theirs = false;
    unsigned long long ourVersion = 0, theirVersion = 0;
    if (!VersionOf(GetModuleHandleW(nullptr), &ours, &ourVersion)) return false;
    win::ScopedLibrary file(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!file || !VersionOf(file.get(), &theirs, &theirVersion)) return false;
    return theirs && theirVersion >= ourVersion;
}

}  // namespace

bool SubstitutedPath(const WCHAR* path, const WCHAR* device, WCHAR* out, size_t size) {
    // subst's drives answer "\??\C:\folder" or "\??\UNC\server\share\folder"; disks and
    // network drives answer a device name ("\Device\...").
    if (!(device[0] == L'\\' && device[1] == L'?' && device[2] == L'?' && device[3] == L'\\')) return false;
    const WCHAR* target = device + 4;
    WCHAR result[2 * MAX_PATH + 2];
    result[0] = 0;
    // Unit by unit: Windows 2000's CompareString knows no LOCALE_INVARIANT.
    if (win::SameAsciiIgnoringCase(target, "UNC\\", 4)) {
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
    // A path that can't be had is no path to register, and there is none to look at further.
    if (!ProgramPath(program)) {
        registration.programNotOnFixedDisk = registration.programPathUnfit = true;
    } else {
        registration.programNotOnFixedDisk = NotOnFixedDisk(program);
        registration.programPathUnfit = PathUnfit(program);
    }
    WCHAR keyName[128];
    Widen(kSourceKey, keyName);
    win::ScopedKey key;
    // The view both builds share, as for the lock's key (Windows keeps one for SYSTEM anyway).
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ | win::MachineView(), key.receive()) != ERROR_SUCCESS)
        return registration;
    WCHAR file[MAX_PATH + 1];
    DWORD size = sizeof file - sizeof(WCHAR), type = REG_NONE;
    if (RegQueryValueExW(key.get(), L"EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(file), &size) !=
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
    registration.fileCurrent = registration.fileExists && CurrentKovalith(expanded);
    return registration;
}

long Register() {
    WCHAR program[MAX_PATH + 1];
    if (!ProgramPath(program)) return ERROR_FILENAME_EXCED_RANGE;
    WCHAR keyName[128];
    Widen(kSourceKey, keyName);
    win::ScopedKey key;
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | win::MachineView(), nullptr, key.receive(), nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExW(key.get(), L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(program),
                        static_cast<DWORD>((lstrlenW(program) + 1) * sizeof(WCHAR)));
    if (rc != ERROR_SUCCESS) return rc;
    DWORD types = kTypesSupported;
    return RegSetValueExW(key.get(), L"TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
}

long Report(Type type, uint32_t id, const char* const* strings, size_t count) {
    if (count > kMaxStrings) return ERROR_INVALID_PARAMETER;
    win::ScopedHeap user;
    PSID sid = win::TokenUser(user);
    WCHAR account[win::kAccountChars];
    win::AccountName(sid, account);
    OneLine(account);
    WCHAR texts[kMaxStrings][kMaxString];
    LPCWSTR pointers[kMaxStrings + 1] = {account};
    for (size_t i = 0; i < count; ++i) {
        if (lstrlenA(strings[i]) >= static_cast<int>(kMaxString) ||
            !MultiByteToWideChar(CP_ACP, 0, strings[i], -1, texts[i], kMaxString))
            texts[i][0] = 0;
        OneLine(texts[i]);
        pointers[i + 1] = texts[i];
    }
    WCHAR source[32];
    Widen(kSource, source);
    win::ScopedEventSource log(RegisterEventSourceW(nullptr, source));
    if (!log) return GetLastError();
    if (!ReportEventW(log.get(), type, 0, id, sid, static_cast<WORD>(count + 1), 0, pointers, nullptr))
        return GetLastError();
    return 0;
}

}  // namespace evlog
