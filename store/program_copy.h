// The copy of Kovalith.exe that runs as SYSTEM: in %ProgramFiles%\Kovalith, a folder only administrators and SYSTEM can change, holding nothing else.
#pragma once
#include <string>

namespace program_copy {

// The copy's folder and file: "%ProgramFiles%\Kovalith" and "...\Kovalith.exe"; empty where
// %ProgramFiles% can't be had.
std::string Folder();
std::string Program();

// How placing the copy ended.
enum class Placed {
    kDone,        // the copy is `Program()`, in a folder for administrators and SYSTEM alone
    kNoFolder,    // %ProgramFiles% can't be had, or the folder could not be made so
    kNotRemoved,  // something else in the folder could not be removed (*path names it)
    kNotCopied,   // the copy could not be written
};
// Makes the folder for administrators and SYSTEM alone (one that another made is moved aside and
// made anew: see files::MakeAdministratorsFolder), removes everything else in it (Windows loads a
// DLL from a program's own folder first: what another left there would run inside Kovalith as
// SYSTEM), and copies `source` in, unless `source` is that very file. *path: what failed (the
// folder, an entry that could not be removed); *error (where given): Windows' error of that step;
// *aside (where given): where another's folder went, left as it is (its maker may swap it for a
// link to any folder: nothing in it is ever listed or deleted); empty where none went.
Placed Place(const std::string& source, std::string* path, long* error = nullptr, std::string* aside = nullptr);

}  // namespace program_copy
