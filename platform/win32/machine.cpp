// What the fleet's programs ask of this PC over Win32: its clock, its name, its program folders. Apart from system.cpp, so that Kovalith.exe imports none of it.
#include <windows.h>

#include "platform/system.h"
#include "platform/win32/win32.h"

namespace sys {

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
    WCHAR folder[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableW(L"ProgramFiles", folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return CString();
    while (n > 0 && folder[n - 1] == L'\\') folder[--n] = 0;
    return FromWide(folder);
}

CString ProgramFolder() {
    WCHAR path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return CString();
    while (n > 0 && path[n - 1] != L'\\') --n;
    path[n] = 0;
    return FromWide(path);
}

}  // namespace sys
