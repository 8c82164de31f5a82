// The file system and child programs for the tests: in-process, with the Win32 side's rules.
#include "platform/testing/files.h"

#include <cctype>

#include "platform/errors.h"

namespace files {
namespace native {

Disk& TheDisk() {
    static Disk disk;
    return disk;
}

void Reset() { TheDisk() = Disk(); }

}  // namespace native

namespace {

const long kPathNotFound = 3;

std::string Fold(const std::string& path) {
    std::string folded(path);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (folded.size() > 3 && folded[folded.size() - 1] == '\\') folded.erase(folded.size() - 1);
    return folded;
}

std::string Parent(const std::string& folded) {
    size_t at = folded.rfind('\\');
    return at == std::string::npos ? std::string() : folded.substr(0, at);
}

bool EndsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() && Fold(name.substr(name.size() - suffix.size())) == Fold(suffix);
}

uint64_t Stamp() { return native::TheDisk().now ? native::TheDisk().now : 133000000000000000ull; }

long Write(const std::string& path, const std::string& bytes) {
    native::Disk& disk = native::TheDisk();
    std::string folded = Fold(path), parent = Parent(folded);
    if (!disk.folders.count(parent)) return kPathNotFound;
    if (disk.folders.count(folded)) return errors::kAccessDenied;  // a folder of that name
    if (disk.unwritable.count(parent)) return errors::kAccessDenied;
    auto it = disk.files.find(folded);
    std::string name = it != disk.files.end() ? it->second.name : path.substr(path.rfind('\\') + 1);
    disk.files[folded] = native::File{bytes, Stamp(), name};
    return 0;
}

}  // namespace

namespace native {

void MakeFolder(const std::string& path) {
    std::string folded = Fold(path);
    for (size_t at = folded.find('\\', 3); at != std::string::npos; at = folded.find('\\', at + 1))
        TheDisk().folders.insert(folded.substr(0, at));
    TheDisk().folders.insert(folded);
}

void Put(const std::string& path, const std::string& bytes, uint64_t time) {
    std::string folded = Fold(path);
    MakeFolder(Parent(path));
    TheDisk().files[folded] = File{bytes, time ? time : Stamp(), path.substr(path.rfind('\\') + 1)};
}

std::string Get(const std::string& path) {
    auto it = TheDisk().files.find(Fold(path));
    return it == TheDisk().files.end() ? std::string("<missing>") : it->second.bytes;
}

}  // namespace native

long List(const std::string& folder, const char* suffix, std::vector<Entry>* entries) {
    entries->clear();
    const native::Disk& disk = native::TheDisk();
    std::string folded = Fold(folder);
    if (!disk.folders.count(folded)) return kPathNotFound;
    for (const auto& file : disk.files) {
        if (Parent(file.first) != folded) continue;
        const std::string& name = file.second.name;
        if (!EndsWith(name, suffix)) continue;
        entries->push_back(Entry{name, file.second.time, file.second.bytes.size()});
    }
    return 0;
}

long Read(const std::string& path, size_t limit, std::string* bytes) {
    native::Disk& disk = native::TheDisk();
    auto it = disk.files.find(Fold(path));
    if (it == disk.files.end()) return errors::kFileNotFound;
    *bytes = it->second.bytes.substr(0, limit);
    ++disk.reads;
    return 0;
}

long Replace(const std::string& path, const std::string& bytes) {
    long rc = Write(path + ".tmp", bytes);
    if (rc != 0) return rc;
    native::Disk& disk = native::TheDisk();
    disk.files.erase(Fold(path + ".tmp"));
    return Write(path, bytes);
}

long Copy(const std::string& from, const std::string& to) {
    auto it = native::TheDisk().files.find(Fold(from));
    if (it == native::TheDisk().files.end()) return errors::kFileNotFound;
    std::string bytes = it->second.bytes;
    return Replace(to, bytes);
}

bool FileExists(const std::string& path) { return native::TheDisk().files.count(Fold(path)) != 0; }
bool FolderExists(const std::string& path) { return native::TheDisk().folders.count(Fold(path)) != 0; }

long MakeAdministratorsFolder(const std::string& path) {
    native::Disk& disk = native::TheDisk();
    std::string folded = Fold(path);
    if (!disk.folders.count(Parent(folded))) return kPathNotFound;
    if (disk.unwritable.count(Parent(folded)) && !disk.folders.count(folded)) return errors::kAccessDenied;
    disk.folders.insert(folded);
    if (disk.unprotectable.count(folded)) return errors::kAccessDenied;
    disk.adminFolders.insert(folded);
    return 0;
}

}  // namespace files

namespace proc {
namespace native {

Children& TheChildren() {
    static Children children;
    return children;
}

void Reset() { TheChildren() = Children(); }

}  // namespace native

long Run(const std::string& program, const std::string& commandLine, uint32_t, uint32_t* status) {
    native::Children& children = native::TheChildren();
    if (!children.program || !files::FileExists(program)) return errors::kFileNotFound;
    children.runs.push_back(native::Run{program, commandLine});
    *status = children.program(program, commandLine);
    return 0;
}

}  // namespace proc
