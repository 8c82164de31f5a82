// The file system and child programs as the tests present them to the fleet's programs: what they may see and change.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"

namespace files {
namespace standin {

struct File {
    std::string bytes;
    uint64_t time = 0;  // FILETIME count
    std::string name;   // as it was first written: a replacement keeps the name's case
};

struct Disk {
    // Full paths, folded to lower case, to their files; folders likewise.
    std::map<std::string, File> files;
    std::set<std::string> folders;
    std::set<std::string> adminFolders;     // given the administrators' DACL
    std::set<std::string> unwritable;       // folders where nothing can be created or replaced
    std::set<std::string> unprotectable;    // folders whose DACL can't be set
    uint64_t now = 0;                       // the time a write stamps; 0: a fixed one
    int reads = 0;                          // Read calls
    std::string current = "C:\\work";       // the current folder, for relative paths
    long listingFails = 0;                  // an error every listing gives part-way
    std::set<std::string> inexactNames;     // names the code page can't hold: listed with '?' 
    std::set<std::string> held;             // files (folded) another process holds exclusively
    std::set<std::string> ownLocks;         // files (folded) this process holds (HeldFile)
    std::set<std::string> undeletable;      // files (folded) that can't be removed
    int heldWhileReplacing = 0;             // Replace calls made while this process held a lock
    // Reparse points (a symbolic link, a junction; folded) to their targets (folded): the name is
    // the link's own; what it points to is reached only through calls that follow it.
    std::map<std::string, std::string> links;
};

Disk& TheDisk();
void Reset();
// Puts a file (and its folders) in place, as another PC or a person would.
void Put(const std::string& path, const std::string& bytes, uint64_t time = 0);
// A file's bytes; "<missing>" where there is none.
std::string Get(const std::string& path);
void MakeFolder(const std::string& path);

}  // namespace standin
}  // namespace files

namespace proc {
namespace standin {

struct Run {
    std::string program;
    std::vector<std::string> arguments;
};

// What a stand-in answers for a program that does not end: Run ends it and says so (kTimedOut),
// apart from every exit status (0xFFFFFFFF, -1, is one a program can end with).
const int64_t kNeverEnds = -1;

struct Children {
    // Answers a run as the program would: its exit status, or kNeverEnds. Unset: the program is
    // not there (2).
    std::function<int64_t(const std::string& program, const std::vector<std::string>& arguments)> program;
    std::vector<Run> runs;
};

Children& TheChildren();
void Reset();

}  // namespace standin
}  // namespace proc
