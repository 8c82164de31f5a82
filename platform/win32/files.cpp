// The fleet's file operations over kernel32 and advapi32, through the wide calls and "\\?\" paths, so that device names are files.
#include "platform/files.h"

#include <windows.h>

#include <sddl.h>

#include "platform/errors.h"
#include "platform/win32/scoped.h"
#include "platform/win32/wide.h"

namespace files {
namespace {

std::string Narrow(const WCHAR* text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], n, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(n - 1));
    return narrow;
}

// The path as Windows takes it without looking for device names: "\\?\C:\..." or
// "\\?\UNC\server\share\...". Such a path is used as it stands: no "." or "..", no "/".
std::wstring Literal(const std::string& path) {
    std::wstring wide = WideFromAnsi(path);
    for (WCHAR& c : wide)
        if (c == L'/') c = L'\\';
    if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\') return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

bool EndsWith(const WCHAR* name, const std::wstring& suffix) {
    size_t n = static_cast<size_t>(lstrlenW(name));
    if (n < suffix.size()) return false;
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name + n - suffix.size(), static_cast<int>(suffix.size()),
                          suffix.c_str(), static_cast<int>(suffix.size())) == CSTR_EQUAL;
}

void ReleaseFind(HANDLE find) { FindClose(find); }
typedef win::Scoped<HANDLE, ReleaseFind> ScopedFind;

long Put(const std::wstring& temporary, const std::wstring& target) {
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        long error = static_cast<long>(GetLastError());
        DeleteFileW(temporary.c_str());
        return error;
    }
    return 0;
}

}  // namespace

long List(const std::string& folder, const char* suffix, std::vector<Entry>* entries) {
    entries->clear();
    std::wstring pattern = Literal(folder);
    if (!pattern.empty() && pattern[pattern.size() - 1] != L'\\') pattern += L'\\';
    pattern += L'*';
    const std::wstring wanted = WideFromAnsi(suffix);
    WIN32_FIND_DATAW found;
    ScopedFind find(FindFirstFileW(pattern.c_str(), &found));
    if (find.get() == INVALID_HANDLE_VALUE) {
        *find.receive() = nullptr;
        long error = static_cast<long>(GetLastError());
        return error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!EndsWith(found.cFileName, wanted)) continue;
        entries->push_back(Entry{Narrow(found.cFileName), Join(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime),
                                 Join(found.nFileSizeHigh, found.nFileSizeLow)});
    } while (FindNextFileW(find.get(), &found));
    return 0;
}

long Read(const std::string& path, size_t limit, std::string* bytes) {
    bytes->clear();
    win::ScopedHandle file(CreateFileW(Literal(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        *file.receive() = nullptr;
        return static_cast<long>(GetLastError());
    }
    // One read of up to `limit` bytes: the size is the listing's, and a "\\?\" path is never a device.
    bytes->resize(limit);
    DWORD got = 0;
    if (limit && !ReadFile(file.get(), &(*bytes)[0], static_cast<DWORD>(limit), &got, nullptr))
        return static_cast<long>(GetLastError());
    bytes->resize(got);
    return 0;
}

long Replace(const std::string& path, const std::string& bytes) {
    const std::wstring target = Literal(path), temporary = target + L".tmp";
    {
        win::ScopedHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            *file.receive() = nullptr;
            return static_cast<long>(GetLastError());
        }
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !FlushFileBuffers(file.get())) {
            long error = static_cast<long>(GetLastError());
            DeleteFileW(temporary.c_str());
            return error ? error : errors::kInvalidData;
        }
    }
    return Put(temporary, target);
}

long Copy(const std::string& from, const std::string& to) {
    const std::wstring target = Literal(to), temporary = target + L".tmp";
    if (!CopyFileW(Literal(from).c_str(), temporary.c_str(), FALSE)) return static_cast<long>(GetLastError());
    return Put(temporary, target);
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Literal(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Literal(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long MakeAdministratorsFolder(const std::string& path) {
    const std::wstring folder = Literal(path);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return static_cast<long>(GetLastError());
    // P: nothing inherited from above; OICI: files and folders inside inherit it; FA: full
    // control; BA: Administrators; SY: SYSTEM.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return static_cast<long>(GetLastError());
    win::ScopedLocal owned(descriptor);
    if (!SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, descriptor))
        return static_cast<long>(GetLastError());
    return 0;
}

}  // namespace files
