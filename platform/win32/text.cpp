// Text from Windows' UTF-16 to the program's ANSI code page, and whether it came over exactly.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "platform/win32/scoped.h"
#include "platform/win32/win32.h"

bool AnsiFromWide(const WCHAR* text, int length, CString* out) {
    *out = CString();
    if (length <= 0) return true;
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, flags, text, length, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0) return false;
    win::ScopedMalloc ansiMemory(std::malloc(static_cast<size_t>(bytes)));
    win::ScopedMalloc backMemory(std::malloc(static_cast<size_t>(length) * sizeof(WCHAR)));
    char* ansi = static_cast<char*>(ansiMemory.get());
    WCHAR* back = static_cast<WCHAR*>(backMemory.get());
    bool exact = false;
    if (ansi && back) {
        bytes = WideCharToMultiByte(CP_ACP, flags, text, length, ansi, bytes, nullptr, &usedDefault);
        *out = CString(ansi, static_cast<size_t>(bytes));
        // Only what converts back to the very same characters is exact.
        exact = !usedDefault && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, bytes, back, length) == length &&
                std::memcmp(back, text, static_cast<size_t>(length) * sizeof(WCHAR)) == 0;
    }
    return exact;
}

bool sys::LeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool sys::ExactAnsiText(const char* bytes, size_t length) {
    if (length == 0) return true;
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] == 0) return false;
    const int n = static_cast<int>(length);
    int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0);
    if (wide <= 0) return false;
    win::ScopedMalloc memory(std::malloc(static_cast<size_t>(wide) * sizeof(WCHAR)));
    if (!memory) return false;
    WCHAR* text = static_cast<WCHAR*>(memory.get());
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, text, wide) != wide) return false;
    // What a lock would take: the same bytes back from the characters, with no best fit.
    CString back;
    return AnsiFromWide(text, wide, &back) && back.GetLength() == length && std::memcmp(back.GetString(), bytes, length) == 0;
}
