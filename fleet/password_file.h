// A password file (/PASSFILE:FILE): a password kept off the command line and the policy, read as bytes and taken only whole.
#pragma once
#include <cstddef>
#include <string>

namespace fleet {

// A password file's content: one line (a line end after it or none), not empty, in the code
// page, or Unicode with its byte order mark (UTF-16 or UTF-8, as Notepad saves it), that the
// code page holds exactly, with no blank at its start or end (a space, a tab, the ideographic
// space: nobody sees one) and no double quote (no command line could give it to Kovalith
// again). False where it is anything else, and in *why (where given) the reason, in words.
bool PasswordFromFile(const std::string& bytes, std::string* password, const char** why = nullptr);
// The largest password file read: a password and its line end, with room to spare.
const size_t kMaxPasswordFileBytes = 1024;

// Reads the file and its password; where none can be taken, appends the line that says why
// (CR LF after it) to *output.
bool ReadPasswordFile(const std::string& file, std::string* password, std::string* output);

}  // namespace fleet
