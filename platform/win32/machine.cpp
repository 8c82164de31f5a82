// What the fleet's programs ask of this PC over Win32: its clock, its name, its program folders. Apart from system.cpp, so that Kovalith.exe imports none of it.
#include <windows.h>

#include <string>

#include "platform/system.h"
#include "platform/win32/win32.h"

namespace sys {

bool LocalTimeOf(uint64_t fileTime, LocalTime* local) {
    FILETIME utc = {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    SYSTEMTIME universal, shown;
    // The zone's rules for that date, not today's bias: a summary in winter shows a summer time as it was.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &shown))
        return false;
    *local = LocalTime{shown.wYear, shown.wMonth, shown.wDay, shown.wHour, shown.wMinute, shown.wSecond};
    return true;
}

LocalTime LocalTimeNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

namespace {

CString FromWide(const WCHAR* text) {
    CString narrow;
    AnsiFromWide(text, lstrlenW(text), &narrow);
    return narrow;
}

}  // namespace

CString ComputerName() {
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? FromWide(name) : CString();
}

CString ProgramFilesFolder() {
    // From the system, not the process's environment, which whoever starts a run sets. The view
    // the process sees by default: under WOW64 the x86 build's is the 32-bit one, "Program Files
    // (x86)", the folder Windows gives a 32-bit program as %ProgramFiles%. Windows 2000 on keep it
    // as a REG_SZ; a REG_EXPAND_SZ holding no variable is taken as it stands.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return CString();
    WCHAR folder[MAX_PATH + 1];
    DWORD type = 0, size = sizeof folder - sizeof(WCHAR);
    const LONG rc = RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(WCHAR)) return CString();
    DWORD n = size / sizeof(WCHAR);
    folder[n] = 0;
    n = static_cast<DWORD>(lstrlenW(folder));
    for (DWORD i = 0; i < n; ++i)
        if (folder[i] == L'%') return CString();
    while (n > 0 && folder[n - 1] == L'\\') folder[--n] = 0;
    // A full path of a drive: anything else is no folder to make the copy's in.
    if (n < 3 || folder[1] != L':' || folder[2] != L'\\') return CString();
    return FromWide(folder);
}

CString ProgramPath() {
    WCHAR path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return CString();
    path[n] = 0;
    return FromWide(path);
}

CString ProgramFolder() {
    WCHAR path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return CString();
    while (n > 0 && path[n - 1] != L'\\') --n;
    path[n] = 0;
    return FromWide(path);
}

bool CommandLine(std::string* line) {
    const WCHAR* wide = GetCommandLineW();
    CString text;
    const bool exact = AnsiFromWide(wide, lstrlenW(wide), &text);
    *line = std::string(text.GetString(), text.GetLength());
    return exact;
}

bool AnsiFromUnicode(const std::string& bytes, bool utf16, std::string* text) {
    std::wstring wide;
    if (utf16) {
        if (bytes.size() % 2) return false;
        for (size_t i = 0; i < bytes.size(); i += 2)
            wide += static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else if (!bytes.empty()) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        if (n <= 0) return false;
        wide.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
        // Windows 2000 and XP drop a sequence that is no UTF-8 without a word ("PC\xFF01" would
        // read as "PC01"; later Windows put U+FFFD there), and 2000 before SP4 refuses
        // MB_ERR_INVALID_CHARS for UTF-8: only text that converts back to the same bytes is it.
        const int back = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
        if (back != static_cast<int>(bytes.size())) return false;
        std::string again(bytes.size(), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &again[0], back, nullptr, nullptr);
        if (again != bytes) return false;
    }
    CString narrow;
    if (!AnsiFromWide(wide.c_str(), static_cast<int>(wide.size()), &narrow)) return false;
    *text = std::string(narrow.GetString(), narrow.GetLength());
    return true;
}

}  // namespace sys
