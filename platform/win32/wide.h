// Text of the ANSI code page as the wide calls take it, for the fleet's files and child processes.
#pragma once
#include <windows.h>

#include <string>

// The whole text converted; the string's own terminator ends it for the calls that want one.
inline std::wstring WideFromAnsi(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// The path as Windows takes it without looking for device names: "\\?\C:\..." or
// "\\?\UNC\server\share\...". Such a path is used as it stands: no "." or "..", no "/".
inline std::wstring LiteralPath(const std::string& path) {
    std::wstring wide = WideFromAnsi(path);
    for (WCHAR& c : wide)
        if (c == L'/') c = L'\\';
    if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\') return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}
