// The list of PCs that should report (/EXPECT:FILE), as an administrator gets it from the directory: read as bytes, nothing in it run.
#pragma once
#include <string>
#include <vector>

namespace fleet {

// The largest list read: tens of thousands of PCs, with room to spare.
const size_t kMaxExpectedBytes = 4 * 1024 * 1024;

// Reads a list as Windows' tools write it, each line by its own form, so that lines of several
// tools, or one added by hand, mix:
//  - a name alone, as "dsquery computer -o rdn" (or -o samid) gives it: blanks around it, a pair
//    of double quotes around it and a "$" at its end are no part of the name;
//  - a distinguished name, as "dsquery computer" (-o dn) gives it: CN=NAME,OU=...,DC=..., in
//    quotes or not: the name is NAME;
//  - a line of "net view": "\\NAME" and anything after it (a remark).
// Where the list holds net view's lines, its other texts (the header, the dashes, the closing
// line, in any language) are passed over: a line there that names no computer is one of them.
// Blank lines are none, and so are comments: a line whose first character past its blanks is "#"
// or ";" (or the input method's ＃ ；). A name in the input method's full-width letters, digits
// and hyphen (ＰＣ０７) is the computer of the same half-width name (PC07). A name holding a blank
// (a note after it: "PC001 総務部") names no computer: said by number, never read as a PC. In the
// code page, or Unicode with its byte order mark (UTF-16, as
// PowerShell writes a file, or UTF-8). The names, each once, in the list's order; in *bad the
// numbers (from 1) of the lines that name no computer as Windows allows one. False where the
// bytes are no text of the code page (nothing is read then).
bool ReadExpected(const std::string& bytes, std::vector<std::string>* names, std::vector<size_t>* bad);

}  // namespace fleet
