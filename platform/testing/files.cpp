// The file system and child programs for the tests: in-process, with the Win32 side's rules.
#include "platform/testing/files.h"

#include <cctype>
#include <map>

#include "platform/errors.h"
#include "platform/system.h"

namespace files {
namespace standin {

// One Disk per process; Reset assigns a default one, so files, folders, fault marks, the clock and
// the current folder all return to their initial values.
Disk& TheDisk() {
    static Disk disk;
    return disk;
}

void Reset() { TheDisk() = Disk(); }

}  // namespace standin

namespace {

const long kPathNotFound = errors::kPathNotFound;
const long kInvalidName = errors::kInvalidName;

// Where each character of code page 932 text starts: a double-byte character's second byte may
// be that of "\\" or of a letter, and is neither.
std::vector<size_t> Starts(const std::string& text) {
    // A lead byte that is the last byte stands alone. For lead byte L, the bytes L 0x5C 0x5C start
    // characters at 0 and 2: the first backslash byte is the pair's trail, only the second is a
    // character.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (sys::LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
    return starts;
}

// True where the character starting at `at` is the single byte c; a lead byte equal to c counts
// only as the text's last byte. `at` must be a character start.
bool SingleAt(const std::string& text, size_t at, char c) {
    return text[at] == c && (at + 1 == text.size() || !sys::LeadByte(static_cast<unsigned char>(text[at])));
}

// The separators of a path: the backslashes that are characters.
std::vector<size_t> Separators(const std::string& path) {
    std::vector<size_t> at;
    for (size_t i : Starts(path))
        if (path[i] == '\\') at.push_back(i);
    return at;
}

// Lower-cases only single-byte characters, leaving trail bytes as they are, then drops trailing
// separators while the path is longer than three bytes: "C:\\Work\\" becomes "c:\\work", while
// "C:\\" stays "c:\\". Every files and folders lookup uses this as its key.
std::string Fold(const std::string& path) {
    std::string folded(path);
    for (size_t i : Starts(folded))
        if (!sys::LeadByte(static_cast<unsigned char>(folded[i])))
            folded[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(folded[i])));
    while (folded.size() > 3 && !Separators(folded).empty() && Separators(folded).back() == folded.size() - 1)
        folded.erase(folded.size() - 1);
    return folded;
}

// Everything before the last separator; "c:\\a" gives "c:", and a path with no separator gives the
// empty string.
std::string Parent(const std::string& folded) {
    std::vector<size_t> at = Separators(folded);
    return at.empty() ? std::string() : folded.substr(0, at.back());
}

// Compares the name's tail case-insensitively through Fold; an empty suffix matches every name.
bool EndsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() && Fold(name.substr(name.size() - suffix.size())) == Fold(suffix);
}

// A file is written at the stand-in system's moment: 2026/12/13 08:05:09 in Japan (its local
// time), 2026/12/12 23:05:09 UTC.
uint64_t Stamp() { return standin::TheDisk().now ? standin::TheDisk().now : 134415903090000000ull; }

// Checks in order: parent folder missing, a folder already at the name, parent unwritable. A
// replaced file keeps the name it was first written with, so writing "A.TXT" over "a.txt" still
// lists as "a.txt" with the new bytes and stamp. The path must contain a separator.
long Write(const std::string& path, const std::string& bytes) {
    standin::Disk& disk = standin::TheDisk();
    std::string folded = Fold(path), parent = Parent(folded);
    if (!disk.folders.count(parent)) return kPathNotFound;
    if (disk.folders.count(folded)) return errors::kAccessDenied;  // a folder of that name
    if (disk.unwritable.count(parent)) return errors::kAccessDenied;
    auto it = disk.files.find(folded);
    std::string name = it != disk.files.end() ? it->second.name : path.substr(Separators(path).back() + 1);
    disk.files[folded] = standin::File{bytes, Stamp(), name};
    return 0;
}

}  // namespace

namespace standin {

// Records every ancestor past the drive as well: "C:\\A\\B" records "c:\\a" and "c:\\a\\b"; the
// separator at index 2 is skipped, so neither "c:" nor "c:\\" is recorded.
void MakeFolder(const std::string& path) {
    std::string folded = Fold(path);
    for (size_t at : Separators(folded))
        if (at >= 3) TheDisk().folders.insert(folded.substr(0, at));
    TheDisk().folders.insert(folded);
}

void Put(const std::string& path, const std::string& bytes, uint64_t time) {
    std::string folded = Fold(path);
    MakeFolder(Parent(path));
    std::vector<size_t> at = Separators(path);
    TheDisk().files[folded] = File{bytes, time ? time : Stamp(), path.substr(at.empty() ? 0 : at.back() + 1)};
}

std::string Get(const std::string& path) {
    auto it = TheDisk().files.find(Fold(path));
    return it == TheDisk().files.end() ? std::string("<missing>") : it->second.bytes;
}

}  // namespace standin

// Entries are cleared first, so every failure returns an empty list. Files come first, in
// folded-path order, then subfolders with time and size 0; only direct children count, and each
// must end with the suffix. A name in inexactNames is listed with exact false.
long List(const std::string& folder, const char* suffix, std::vector<Entry>* entries) {
    entries->clear();
    const standin::Disk& disk = standin::TheDisk();
    std::string folded = Fold(folder);
    // A file listed as a folder: Windows (and Wine) fail the pattern "FILE\*" as no valid name.
    if (disk.files.count(folded)) return kInvalidName;
    if (!disk.folders.count(folded)) return kPathNotFound;
    if (disk.listingFails) return disk.listingFails;
    for (const auto& file : disk.files) {
        if (Parent(file.first) != folded) continue;
        const std::string& name = file.second.name;
        if (!EndsWith(name, suffix)) continue;
        Entry entry{name, file.second.time, file.second.bytes.size()};
        entry.exact = !disk.inexactNames.count(name);
        entries->push_back(entry);
    }
    for (const std::string& sub : disk.folders) {
        if (Parent(sub) != folded || sub == folded) continue;
        std::vector<size_t> at = Separators(sub);
        const std::string name = sub.substr(at.back() + 1);
        if (!EndsWith(name, suffix)) continue;
        Entry entry{name, 0, 0};
        entry.folder = true;
        entries->push_back(entry);
    }
    return 0;
}

// Rejects an empty path and any single-byte control character, quote, <, >, |, * or ?; double-byte
// characters pass whatever their trail byte. A relative path is joined to the Disk's current
// folder, then split and rebuilt without "." and empty parts, each ".." dropping the last part but
// never the drive, server or share. From C:\\work, "..\\x\\.\\y" gives "C:\\x\\y". Case is kept.
bool Resolve(const std::string& path, std::string* full) {
    if (path.empty()) return false;
    for (size_t i : Starts(path))
        if (!sys::LeadByte(static_cast<unsigned char>(path[i])) &&
            (static_cast<unsigned char>(path[i]) < 0x20 || std::string("\"<>|*?").find(path[i]) != std::string::npos))
            return false;
    std::string whole = IsFullPath(path) ? path : Join(standin::TheDisk().current, path);
    // "." and ".." taken away, as Windows does.
    const bool unc = whole.size() > 1 && whole[0] == '\\' && whole[1] == '\\';
    std::vector<std::string> parts;
    // For a UNC path the first two separators lie before `from` and are passed over, so the server
    // becomes the first part and the share the second.
    size_t from = unc ? 2 : 0;
    std::vector<size_t> at = Separators(whole);
    at.push_back(whole.size());
    for (size_t end : at) {
        if (end < from) continue;
        const std::string part = whole.substr(from, end - from);
        from = end + 1;
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            if (parts.size() > (unc ? 2u : 1u)) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = unc ? "\\\\" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    // A drive's root, and a path given with a "\" at its end, keep it, as Windows does.
    const std::vector<size_t> given = Separators(path);
    // "C:\\a\\.." shrinks to the drive alone and becomes "C:\\"; "C:\\a\\" keeps its given
    // trailing separator as "C:\\a\\".
    if ((!unc && parts.size() == 1) || (!given.empty() && given.back() == path.size() - 1 && parts.size() > 1)) out += "\\";
    *full = out;
    return true;
}

// Full means a drive letter, colon and backslash, or a UNC path whose third separator comes after
// a non-empty server and is followed by a non-separator: "\\\\srv\\share" qualifies, while
// "\\\\\\share" and "\\\\srv\\" do not.
bool IsFullPath(const std::string& path) {
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
        return true;
    if (path.size() < 5 || path[0] != '\\' || path[1] != '\\') return false;
    std::vector<size_t> at = Separators(path);
    return at.size() >= 3 && at[2] > 2 && at[2] + 1 < path.size() && !SingleAt(path, at[2] + 1, '\\');
}

// Adds a separator only where the folder doesn't already end in one as a character: Join("C:\\",
// "a") is "C:\\a", Join("C:\\w", "a") is "C:\\w\\a".
std::string Join(const std::string& folder, const std::string& name) {
    std::vector<size_t> at = Separators(folder);
    return !at.empty() && at.back() == folder.size() - 1 ? folder + name : folder + "\\" + name;
}

// Returns at most limit bytes, cutting a longer file short without error; only successful reads
// count in reads.
long Read(const std::string& path, size_t limit, std::string* bytes) {
    standin::Disk& disk = standin::TheDisk();
    auto it = disk.files.find(Fold(path));
    if (it == disk.files.end()) return errors::kFileNotFound;
    *bytes = it->second.bytes.substr(0, limit);
    ++disk.reads;
    return 0;
}

// The count is taken before any check, for every call made while this process holds a HeldFile
// lock. The ".tmp" sibling is written first, so the folder checks fail before the target is
// touched; on success it is dropped and the target written.
long Replace(const std::string& path, const std::string& bytes) {
    if (!standin::TheDisk().ownLocks.empty()) ++standin::TheDisk().heldWhileReplacing;
    long rc = Write(path + ".tmp", bytes);
    if (rc != 0) return rc;
    standin::Disk& disk = standin::TheDisk();
    disk.files.erase(Fold(path + ".tmp"));
    return Write(path, bytes);
}

// The source's bytes go through Replace, so the copy gets a fresh stamp and, where the target
// already existed, keeps its recorded name.
long Copy(const std::string& from, const std::string& to) {
    auto it = standin::TheDisk().files.find(Fold(from));
    if (it == standin::TheDisk().files.end()) return errors::kFileNotFound;
    std::string bytes = it->second.bytes;
    return Replace(to, bytes);
}

// Compares folded spellings only, so "C:\\A.txt" and "c:\\a.TXT" match when that file exists; "."
// and ".." parts are not resolved here.
bool SameFile(const std::string& a, const std::string& b) {
    return Fold(a) == Fold(b) && standin::TheDisk().files.count(Fold(a)) > 0;
}

bool FileExists(const std::string& path) { return standin::TheDisk().files.count(Fold(path)) != 0; }

// A missing file gives kFileNotFound even in an unwritable folder; an existing one is refused by
// its own undeletable mark or its folder's unwritable mark.
long Remove(const std::string& path) {
    standin::Disk& disk = standin::TheDisk();
    const std::string folded = Fold(path);
    if (!disk.files.count(folded)) return errors::kFileNotFound;
    if (disk.undeletable.count(folded) || disk.unwritable.count(Parent(folded))) return errors::kAccessDenied;
    disk.files.erase(folded);
    return 0;
}

// The stand-in takes no time: a lock another holds is never let go within the wait.
long HeldFile::Open(const std::string& path, unsigned) {
    // A HeldFile that already has a handle refuses a second Open. The lock clashes with both
    // another process's hold and this process's own, so one file can't be locked twice here; only
    // its folder need exist. The handle is the Disk's address, used only as a non-null mark.
    standin::Disk& disk = standin::TheDisk();
    const std::string folded = Fold(path);
    if (m_handle) return errors::kInvalidParameter;
    if (!disk.folders.count(Parent(folded))) return kPathNotFound;
    if (disk.held.count(folded) || disk.ownLocks.count(folded)) return errors::kSharingViolation;
    disk.ownLocks.insert(folded);
    m_path = folded;
    m_handle = &disk;
    return 0;
}

// Unlocks by the folded path kept in Open; a HeldFile never opened unlocks nothing.
HeldFile::~HeldFile() {
    if (m_handle) standin::TheDisk().ownLocks.erase(m_path);
}
bool FolderExists(const std::string& path) { return standin::TheDisk().folders.count(Fold(path)) != 0; }

// A file or link at the name is renamed aside; a folder not yet the administrators' moves aside
// with its files and nested folders; an administrators' folder stays. Then an unwritable parent
// with nothing left at the name, or an unprotectable folder, fails, else the folder is recorded
// and marked. movedTo stays set even where that later check fails.
long MakeAdministratorsFolder(const std::string& path, std::string* movedTo) {
    if (movedTo) movedTo->clear();
    standin::Disk& disk = standin::TheDisk();
    std::string folded = Fold(path);
    if (!disk.folders.count(Parent(folded))) return kPathNotFound;
    // A file or a link at the folder's place goes aside as the name it is: a link's target is
    // never listed, moved nor deleted.
    const bool file = disk.files.count(folded) > 0, link = disk.links.count(folded) > 0;
    if (file || link) {
        if (disk.held.count(folded)) return errors::kSharingViolation;
        const std::string aside = path + ".00000001.00000002.old", asideFolded = Fold(aside);
        if (file) {
            disk.files[asideFolded] = disk.files[folded];
            disk.files.erase(folded);
        } else {
            disk.links[asideFolded] = disk.links[folded];
            disk.links.erase(folded);
        }
        if (movedTo) *movedTo = aside;
    } else if (disk.folders.count(folded) && !disk.adminFolders.count(folded)) {
        // Another's folder: aside, with what it holds, unless a handle on it keeps it in place.
        if (disk.held.count(folded)) return errors::kSharingViolation;
        const std::string aside = path + ".00000001.00000002.old", asideFolded = Fold(aside);
        std::map<std::string, standin::File> moved;
        // Moved files are gathered apart and inserted after the loop, so inserting never disturbs
        // the erasing iteration.
        for (auto it = disk.files.begin(); it != disk.files.end();) {
            if (Parent(it->first) == folded) {
                moved[asideFolded + it->first.substr(folded.size())] = it->second;
                it = disk.files.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& file : moved) disk.files[file.first] = file.second;
        std::set<std::string> folders;
        // The compare includes the trailing separator, so "c:\\ab" is not taken for being under
        // "c:\\a"; each matching folder has its prefix swapped for the aside name.
        for (const std::string& f : disk.folders)
            folders.insert(f == folded || f.compare(0, folded.size() + 1, folded + "\\") == 0 ? asideFolded + f.substr(folded.size()) : f);
        disk.folders = folders;
        if (movedTo) *movedTo = aside;
    }
    // A folder that stayed in place passes this check, since nothing has to be created.
    if (disk.unwritable.count(Parent(folded)) && !disk.folders.count(folded)) return errors::kAccessDenied;
    if (disk.unprotectable.count(folded)) return errors::kAccessDenied;
    disk.folders.insert(folded);
    disk.adminFolders.insert(folded);
    return 0;
}


}  // namespace files

namespace proc {
namespace standin {

Children& TheChildren() {
    static Children children;
    return children;
}

void Reset() { TheChildren() = Children(); }

}  // namespace standin

// With no answering function, or no program file on the Disk, it returns kFileNotFound before
// recording anything; else the run is recorded, then answered. The timeout is not used. kNeverEnds
// gives kTimedOut and leaves *status as it was; any other answer is cut to 32 bits, so 4294967295
// gives status 0xFFFFFFFF.
long Run(const std::string& program, const std::vector<std::string>& arguments, uint32_t, uint32_t* status) {
    standin::Children& children = standin::TheChildren();
    if (!children.program || !files::FileExists(program)) return errors::kFileNotFound;
    children.runs.push_back(standin::Run{program, arguments});
    const int64_t answer = children.program(program, arguments);
    if (answer == standin::kNeverEnds) return kTimedOut;
    *status = static_cast<uint32_t>(answer);
    return 0;
}

}  // namespace proc
