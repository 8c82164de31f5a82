// The fleet's file operations over kernel32 and advapi32, through the wide calls and "\\?\" paths, so that device names are files.
#include "platform/files.h"

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <cstring>

#include "platform/errors.h"
#include "platform/win32/ascii.h"
#include "platform/win32/key_owner.h"
#include "platform/win32/scoped.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32.h"

namespace files {
namespace {

// The name in the code page, and whether it came over exactly: never a best-fit look-alike
// ("PC0¹" is no "PC01").
std::string Narrow(const WCHAR* text, bool* exact) {
    CString narrow;
    *exact = AnsiFromWide(text, lstrlenW(text), &narrow);
    return std::string(narrow.GetString(), narrow.GetLength());
}



uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

// The suffix is ASCII (".txt"): compared unit by unit, as Windows 2000 can (it knows no
// LOCALE_INVARIANT) and without a locale's rules, which would ignore some characters.
bool EndsWith(const WCHAR* name, const char* suffix) {
    const size_t n = static_cast<size_t>(lstrlenW(name)), m = std::strlen(suffix);
    return n >= m && win::SameAsciiIgnoringCase(name + n - m, suffix, m);
}

// A temporary name beside `target` that is this run's own: another PC's, or a folder someone
// made, never stands in the way.
std::wstring TemporaryFor(const std::wstring& target, unsigned attempt) {
    std::wstring suffix;
    for (DWORD part : {GetCurrentProcessId(), GetTickCount(), static_cast<DWORD>(attempt)}) {
        suffix += L'.';
        for (int shift = 28; shift >= 0; shift -= 4) suffix += L"0123456789abcdef"[(part >> shift) & 0xF];
    }
    return target + suffix + L".tmp";
}

// The security descriptor the program's folder and everything in it get.
// O:BA: Administrators own it; P: nothing inherited from above; OICI: files and folders inside
// inherit it; FA: full control; BA: Administrators; SY: SYSTEM.
long SetAdministrators(const std::wstring& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)",
                                                              SDDL_REVISION_1, &descriptor, nullptr))
        return static_cast<long>(GetLastError());
    win::ScopedLocal owned(descriptor);
    if (!SetFileSecurityW(path.c_str(),
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          descriptor))
        return static_cast<long>(GetLastError());
    return 0;
}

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
    std::wstring pattern = LiteralPath(folder);
    if (!pattern.empty() && pattern[pattern.size() - 1] != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    win::ScopedFind find(FindFirstFileW(pattern.c_str(), &found));
    if (!find) {
        long error = static_cast<long>(GetLastError());
        return error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    do {
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0) continue;
        // A link in it is left as it is, never followed: the copy's placing refuses it by name.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (!EndsWith(found.cFileName, suffix)) continue;
        Entry entry{std::string(), Join(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime),
                    Join(found.nFileSizeHigh, found.nFileSizeLow)};
        entry.name = Narrow(found.cFileName, &entry.exact);
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries->push_back(entry);
    } while (FindNextFileW(find.get(), &found));
    // The end of the listing, or an error part-way: a part is no listing.
    const long error = static_cast<long>(GetLastError());
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

bool Resolve(const std::string& path, std::string* full) {
    const std::wstring wide = WideFromAnsi(path);
    if (wide.empty()) return false;
    for (WCHAR c : wide)
        if (c < 0x20 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?') return false;
    WCHAR resolved[MAX_PATH + 1];
    LPWSTR file = nullptr;
    DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH + 1, resolved, &file);
    if (n == 0 || n > MAX_PATH) return false;
    bool exact = false;
    *full = Narrow(resolved, &exact);
    return exact;
}

bool IsFullPath(const std::string& path) {
    const std::wstring wide = WideFromAnsi(path);
    if (wide.size() >= 3 && ((wide[0] >= L'A' && wide[0] <= L'Z') || (wide[0] >= L'a' && wide[0] <= L'z')) &&
        wide[1] == L':' && wide[2] == L'\\')
        return true;
    if (wide.size() < 5 || wide[0] != L'\\' || wide[1] != L'\\') return false;
    const size_t share = wide.find(L'\\', 2);
    return share != std::wstring::npos && share > 2 && share + 1 < wide.size() && wide[share + 1] != L'\\';
}

std::string Join(const std::string& folder, const std::string& name) {
    const std::wstring wide = WideFromAnsi(folder);
    return !wide.empty() && wide[wide.size() - 1] == L'\\' ? folder + name : folder + "\\" + name;
}

long Read(const std::string& path, size_t limit, std::string* bytes) {
    bytes->clear();
    win::ScopedHandle file(CreateFileW(LiteralPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return static_cast<long>(GetLastError());
    // One read of up to `limit` bytes: the size is the listing's, and a "\\?\" path is never a device.
    bytes->resize(limit);
    DWORD got = 0;
    if (limit && !ReadFile(file.get(), &(*bytes)[0], static_cast<DWORD>(limit), &got, nullptr))
        return static_cast<long>(GetLastError());
    bytes->resize(got);
    return 0;
}

long Replace(const std::string& path, const std::string& bytes) {
    const std::wstring target = LiteralPath(path);
    std::wstring temporary;
    {
        win::ScopedHandle file;
        // A name of its own: one that is there already (a file, a folder) is never written over.
        for (unsigned attempt = 0; attempt < 8 && !file; ++attempt) {
            temporary = TemporaryFor(target, attempt);
            file.reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS &&
                GetLastError() != ERROR_ACCESS_DENIED)
                break;
        }
        if (!file) return static_cast<long>(GetLastError());
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !FlushFileBuffers(file.get())) {
            const long error = static_cast<long>(GetLastError());
            // Closed first: with its own handle open (shared with no one) the file can't be deleted.
            file.reset();
            DeleteFileW(temporary.c_str());
            return error ? error : errors::kInvalidData;
        }
    }
    return Put(temporary, target);
}

long Copy(const std::string& from, const std::string& to) {
    const std::wstring target = LiteralPath(to), source = LiteralPath(from);
    for (unsigned attempt = 0; attempt < 8; ++attempt) {
        const std::wstring temporary = TemporaryFor(target, attempt);
        // Fails where the name is taken: nothing of another's is written over.
        if (CopyFileW(source.c_str(), temporary.c_str(), TRUE)) return Put(temporary, target);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
            return static_cast<long>(error);
    }
    return static_cast<long>(GetLastError());
}

namespace {

// The file's volume and index: one file has one, however its path is spelt (case, short names, a
// share of this PC's).
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
    win::ScopedHandle file(CreateFileW(LiteralPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && GetFileInformationByHandle(file.get(), info);
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION one, other;
    return FileIdentity(a, &one) && FileIdentity(b, &other) && one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(LiteralPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(LiteralPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

const WCHAR kAdministratorsFolder[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

// Whether the folder is as MakeAdministratorsFolder makes it: its owner Administrators (or SYSTEM),
// a protected DACL that gives full control to Administrators and SYSTEM and to nobody else.
bool AdministratorsOwnIt(const std::wstring& folder) {
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityW(folder.c_str(), what, nullptr, 0, &size);
    if (size == 0) return false;
    win::ScopedHeap memory(HeapAlloc(GetProcessHeap(), 0, size));
    if (!memory || !GetFileSecurityW(folder.c_str(), what, memory.get(), size, &size)) return false;
    PSID owner = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorOwner(memory.get(), &owner, &defaulted) || !owner ||
        !(win::IsAdministratorsGroup(owner) || win::IsSystem(owner)) ||
        !GetSecurityDescriptorControl(memory.get(), &control, &revision) || !(control & SE_DACL_PROTECTED) ||
        !GetSecurityDescriptorDacl(memory.get(), &present, &dacl, &defaulted) || !present || !dacl || dacl->AceCount != 2)
        return false;
    bool administrators = false, system = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) return false;
        const ACCESS_ALLOWED_ACE* grant = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (grant->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || grant->Mask != FILE_ALL_ACCESS) return false;
        PSID sid = const_cast<DWORD*>(&grant->SidStart);
        if (win::IsAdministratorsGroup(sid)) administrators = true;
        else if (win::IsSystem(sid)) system = true;
        else return false;
    }
    return administrators && system;
}

// What stands at a path, reached as itself: a link, a junction or any reparse point is never
// followed. A plain folder is handed out open with no share for deleting, so that no one renames
// it or puts anything else in its place while this run reads its rights.
enum class AtPlace { kNothing, kFolder, kOther };
AtPlace OpenAtPlace(const std::wstring& path, win::ScopedHandle& held) {
    held.reset(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (held && GetFileInformationByHandle(held.get(), &info))
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                   ? AtPlace::kFolder
                   : AtPlace::kOther;
    held.reset();
    // Something that can't be opened so (a file no administrator may read, one held open) is
    // still something: its attributes, of the name itself, tell whether anything is there.
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? AtPlace::kNothing : AtPlace::kOther;
}

}  // namespace

long MakeAdministratorsFolder(const std::string& path, std::string* movedTo) {
    if (movedTo) movedTo->clear();
    const std::wstring folder = LiteralPath(path);
    win::ScopedHandle held;
    const AtPlace at = OpenAtPlace(folder, held);
    // Anything but a plain folder of the administrators' (a file, a link, a junction, another's
    // folder) goes aside as the name it is: nothing is followed, listed or deleted through it.
    if (at != AtPlace::kFolder || !AdministratorsOwnIt(folder)) {
        held.reset();
        if (at != AtPlace::kNothing) {
            // Aside, under a name of this run's own: a handle anyone holds goes with it.
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%08lx.%08lx.old", static_cast<unsigned long>(GetCurrentProcessId()),
                          static_cast<unsigned long>(GetTickCount()));
            const std::string aside = path + suffix;
            if (!MoveFileExW(folder.c_str(), LiteralPath(aside).c_str(), 0)) return static_cast<long>(GetLastError());
            if (movedTo) *movedTo = aside;
        }
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsFolder, SDDL_REVISION_1, &descriptor,
                                                                  nullptr))
            return static_cast<long>(GetLastError());
        win::ScopedLocal owned(descriptor);
        SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
        if (!CreateDirectoryW(folder.c_str(), &security)) return static_cast<long>(GetLastError());
        if (OpenAtPlace(folder, held) != AtPlace::kFolder) return ERROR_ACCESS_DENIED;
    }
    // The folder first: whoever made it keeps no right over it, nor over what it holds.
    if (long error = SetAdministrators(folder)) return error;
    WIN32_FIND_DATAW found;
    win::ScopedFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return static_cast<long>(GetLastError());
    do {
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0) continue;
        if (long error = SetAdministrators(folder + L"\\" + found.cFileName)) return error;
    } while (FindNextFileW(find.get(), &found));
    const long error = static_cast<long>(GetLastError());
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}


}  // namespace files
