// Wide text compared with ASCII unit by unit: the same answer on every Windows, whatever locales it knows.
#pragma once
#include <windows.h>

#include <cstddef>

namespace win {

// True where the `count` units at `text` are those of `ascii`, letters A-Z in either case. Only
// ASCII letters fold: a full-width or accented look-alike is another character. `text` may be
// shorter than `count`: its terminator differs from every unit of `ascii`, and ends the compare.
inline bool SameAsciiIgnoringCase(const WCHAR* text, const char* ascii, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        WCHAR a = text[i], b = static_cast<unsigned char>(ascii[i]);
        if (a >= L'A' && a <= L'Z') a = static_cast<WCHAR>(a - L'A' + L'a');
        if (b >= L'A' && b <= L'Z') b = static_cast<WCHAR>(b - L'A' + L'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace win
