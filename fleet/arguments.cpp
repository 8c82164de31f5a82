// KovalithFleet.exe's command line, split by its own rules; its switches, read one way.
#include "fleet/arguments.h"

#include <cctype>

namespace fleet {

bool SplitCommandLine(const std::string& line, std::vector<std::string>* args) {
    // Blanks, tabs and quotes are bytes below 0x40: never the second byte of a double-byte
    // character, so each found here is the character itself.
    std::vector<std::string> out;
    bool quoted = false, inArgument = false;
    std::string current;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) out.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) out.push_back(current);
    if (!out.empty()) out.erase(out.begin());  // the program's own name
    *args = out;
    return !quoted;
}

bool SwitchValue(const std::string& arg, const char* name, std::string* value) {
    const size_t n = std::char_traits<char>::length(name);
    if (arg.size() < n) return false;
    // The switches' names are ASCII: a byte of one is the character itself.
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(arg[i])) != name[i]) return false;
    *value = arg.substr(n);
    return true;
}

bool IsSwitch(const std::string& arg, const char* name) {
    std::string rest;
    return SwitchValue(arg, name, &rest) && rest.empty();
}

}  // namespace fleet
