// A computer's name, read character by character in the code page: a double-byte character is a letter of the name whatever its second byte.
#include "fleet/computer_name.h"

#include <cstring>

#include "platform/system.h"

namespace fleet {

bool IsComputerName(const std::string& text) {
    if (text.empty() || text.size() > kMaxComputerName) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // ソ, 表...: their second byte may be that of '\\' or '|', and names nothing.
        if (sys::LeadByte(c)) {
            if (++i == text.size()) return false;
            continue;
        }
        if (c < 0x20 || c == 0x7F || std::strchr(";\\/:*?\"<>|", c)) return false;
    }
    return true;
}

std::string ComputerNameKey(const std::string& name) {
    std::string key(name);
    for (size_t i = 0; i < key.size(); ++i) {
        if (sys::LeadByte(static_cast<unsigned char>(key[i]))) ++i;
        else if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    }
    return key;
}

}  // namespace fleet
