// Places the copy of Kovalith.exe that runs as SYSTEM, for the fleet's start-up run and the relock's task alike.
#include "store/program_copy.h"

#include <vector>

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

Placed Place(const std::string& source, std::string* path) {
    const std::string folder = Folder(), program = Program();
    if (folder.empty() || files::MakeAdministratorsFolder(folder) != 0) return Placed::kNoFolder;
    const bool itself = files::SameFile(source, program);
    std::vector<files::Entry> entries;
    if (files::List(folder, "", &entries) != 0) return *path = folder, Placed::kNotRemoved;
    for (const files::Entry& entry : entries) {
        if (entry.exact && !entry.folder && IsProgramName(entry.name)) continue;
        if (!entry.exact || entry.folder || files::Remove(files::Join(folder, entry.name)) != 0)
            return *path = files::Join(folder, entry.name), Placed::kNotRemoved;
    }
    if (!itself && files::Copy(source, program) != 0) return Placed::kNotCopied;
    return Placed::kDone;
}

}  // namespace program_copy
