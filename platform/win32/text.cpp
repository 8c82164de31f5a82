// Text from Windows' UTF-16 to the program's ANSI code page, and whether it came over exactly.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/win32.h"

bool AnsiFromWide(const WCHAR* text, int length, CString* out) {
    *out = CString();
    if (length <= 0) return true;
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, flags, text, length, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0) return false;
    char* ansi = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
    WCHAR* back = static_cast<WCHAR*>(std::malloc(static_cast<size_t>(length) * sizeof(WCHAR)));
    bool exact = false;
    if (ansi && back) {
        bytes = WideCharToMultiByte(CP_ACP, flags, text, length, ansi, bytes, nullptr, &usedDefault);
        *out = CString(ansi, static_cast<size_t>(bytes));
        // Only what converts back to the very same characters is exact.
        exact = !usedDefault && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, bytes, back, length) == length &&
                std::memcmp(back, text, static_cast<size_t>(length) * sizeof(WCHAR)) == 0;
    }
    std::free(back);
    std::free(ansi);
    return exact;
}
