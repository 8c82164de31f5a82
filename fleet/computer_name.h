// A computer's name as Windows allows and compares it: what a report's name, its file's and a name of the expected list must be.
#pragma once
#include <cstddef>
#include <string>

namespace fleet {

// The longest computer name Windows allows, in bytes of the system's code page.
const size_t kMaxComputerName = 15;
// A computer's name as Windows allows it (1 to kMaxComputerName bytes, no control character,
// nothing a file name can't hold, no separator of the report's).
bool IsComputerName(const std::string& text);
// A computer name as Windows compares it, so that two names are the same PC where their keys
// are equal: ASCII letters in upper case; a double-byte character as it is, whatever its second byte.
std::string ComputerNameKey(const std::string& name);

}  // namespace fleet
