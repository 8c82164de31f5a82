// Places the copy of Kovalith.exe that runs as SYSTEM, for the fleet's start-up run and the relock's task alike.
#include "store/program_copy.h"

#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/system.h"

namespace program_copy {
namespace {

const char kProgramName[] = "Kovalith.exe";

// The name in any case. Safe on code page 932 bytes: every byte of the name is ASCII, and no
// character's first byte is.
bool IsProgramName(const std::string& name) {
    const std::string own = kProgramName;
    if (name.size() != own.size()) return false;
    for (size_t i = 0; i < own.size(); ++i) {
        char a = name[i], b = own[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

std::string Folder() {
    const CString programFiles = sys::ProgramFilesFolder();
    if (programFiles.IsEmpty()) return std::string();
    return std::string(programFiles.GetString(), programFiles.GetLength()) + "\\Kovalith";
}

std::string Program() {
    const std::string folder = Folder();
    return folder.empty() ? folder : files::Join(folder, kProgramName);
}

Placed Place(const std::string& source, std::string* path, long* error, std::string* movedAside) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (movedAside) movedAside->clear();
    const std::string folder = Folder(), program = Program();
    *path = folder;
    if (folder.empty()) return rc = errors::kPathNotFound, Placed::kNoFolder;
    const bool itself = files::SameFile(source, program);
    std::string aside;
    rc = files::MakeAdministratorsFolder(folder, &aside);
    if (movedAside) *movedAside = aside;
    if (rc != 0) return Placed::kNoFolder;
    // The copy that runs now went aside with its folder: it is the one to copy in.
    const std::string from = itself && !aside.empty() ? files::Join(aside, kProgramName) : source;
    const bool copy = !itself || !aside.empty();
    std::vector<files::Entry> entries;
    if ((rc = files::List(folder, "", &entries)) != 0) return Placed::kNotRemoved;
    for (const files::Entry& entry : entries) {
        if (entry.exact && !entry.folder && IsProgramName(entry.name)) continue;
        *path = files::Join(folder, entry.name);
        if (!entry.exact || entry.folder) return rc = errors::kAccessDenied, Placed::kNotRemoved;
        if ((rc = files::Remove(*path)) != 0) return Placed::kNotRemoved;
    }
    *path = program;
    if (copy && (rc = files::Copy(from, program)) != 0) return Placed::kNotCopied;
    return Placed::kDone;
}

}  // namespace program_copy
