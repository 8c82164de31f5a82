// Which view of HKLM a key is opened in, on x64 Windows where there are two.
#pragma once
#include <windows.h>

namespace win {

// MinGW's headers give these only for newer Windows than the program targets.
const REGSAM kKey64BitView = 0x0100;  // KEY_WOW64_64KEY
const REGSAM kKey32BitView = 0x0200;  // KEY_WOW64_32KEY

// True where this Windows keeps a 64-bit view of HKLM: an x64 build, or an x86 one under WOW64.
// IsWow64Process is looked up, not imported: Windows 2000 and XP before SP2 have none.
inline bool HasTwoViews() {
#ifdef _WIN64
    return true;
#else
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    static int answer = -1;
    if (answer < 0) {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        IsWow64ProcessFn isWow64 =
            kernel ? reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process"))) : nullptr;
        BOOL wow64 = FALSE;
        answer = isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64 ? 1 : 0;
    }
    return answer == 1;
#endif
}

// The access bits that open HKLM's 64-bit view wherever there is one: both builds then see
// one key. An x86 program under WOW64 must ask; an x64 one sees it anyway, and Windows 2000,
// which knows no such bit, is never given it.
inline REGSAM MachineView() { return HasTwoViews() ? kKey64BitView : 0; }

}  // namespace win
