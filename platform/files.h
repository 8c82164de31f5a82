// The file system as the fleet's programs need it: list a folder, read and replace a small file, copy, make the program's folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Two implementations exist: win32/files.cpp calls kernel32 and advapi32; testing/files.cpp is
// an in-process file system for the tests, with the same rules:
//  - paths are text of the ANSI code page, full paths (a drive letter and ":\", or "\\server\share")
//    as Resolve gives them; they are taken apart in UTF-16, never byte by byte (a kanji's second
//    byte may be that of "\");
//  - names match regardless of case;
//  - a name Windows reserves for a device (aux, con, nul, com1...) is a file like any other:
//    a file on a share may be called so, and is read as the file it is;
//  - every call returns 0 for success, else Windows' error code (platform/errors.h).
namespace files {

struct Entry {
    std::string name;    // the name alone, as the folder lists it
    uint64_t time;       // last written, as a FILETIME count (100 ns since 1601, UTC)
    uint64_t size;
    // False where the name holds a character the code page can't represent exactly: `name` then
    // shows it as '?', and is no name to open or to believe (never a look-alike).
    bool exact = true;
    bool folder = false;  // a folder of such a name, not a file
};

// The files and folders of `folder` whose names end with `suffix` (ASCII), its letters in either
// case, in no particular order. kPathNotFound or kFileNotFound where the folder is not there; a listing that
// fails part-way gives its error, not the part.
long List(const std::string& folder, const char* suffix, std::vector<Entry>* entries);
// The full path Windows makes of `path`: relative to the current folder, "." and ".." taken
// away. False where it is no path: empty, or holding a character no path may hold (" < > | * ?,
// control characters), such as the quote the C runtime leaves of a quoted path ending in "\".
bool Resolve(const std::string& path, std::string* full);
// True where `path` is a full path as it stands: a drive letter and ":\", or "\\server\share".
bool IsFullPath(const std::string& path);
// folder, "\" where it does not end in one, and name.
std::string Join(const std::string& folder, const std::string& name);
// At most `limit` bytes of the file from its start, into *bytes (the listing gives its size).
long Read(const std::string& path, size_t limit, std::string* bytes);
// Writes the bytes to a file of the caller's own beside `path` (a name no other run uses, ending
// in ".tmp"), then puts that file in place of `path`: a reader sees the old file or the new one,
// never a part. The temporary file is gone on every path.
long Replace(const std::string& path, const std::string& bytes);
// Copies `from` over `to` the same way: through a temporary file beside `to`, then in its place.
long Copy(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);
// Whether both paths name one file that exists (however each spells it).
bool SameFile(const std::string& a, const std::string& b);
bool FolderExists(const std::string& path);
// The folder for Administrators and SYSTEM alone: owned by Administrators, a protected DACL with
// full control for Administrators and SYSTEM, inherited by what it holds, nothing from above. One
// found so is kept, and what it holds is set so again. One found otherwise is never repaired in
// place: whoever made it could keep a handle on it, and write through that handle after any change
// of its rights. It is moved aside (*movedTo: where, with what it held; empty where nothing was
// moved), and the folder made anew with those rights from its creation on. Where it can't be moved
// (a handle held on it, or on something in it), the error, and nothing is made.
long MakeAdministratorsFolder(const std::string& path, std::string* movedTo = nullptr);

// Deletes the file; kFileNotFound where there is none.
long Remove(const std::string& path);

// A file opened for this process alone (made where missing), held until the object goes, and
// deleted then: the writers of one file (the summaries' history) take turns through it. Open
// waits up to `waitMs` for another holder, then gives errors::kSharingViolation.
class HeldFile {
public:
    HeldFile() {}
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    long Open(const std::string& path, unsigned waitMs);

private:
    void* m_handle = nullptr;
    std::string m_path;
};

}  // namespace files
