// Small rules of text the fleet's files share.
#include "fleet/text.h"

#include "fleet/report.h"
#include "platform/system.h"

namespace fleet {

bool DecimalOf(const std::string& text, size_t maxDigits, bool leadingZeros, long* out) {
    if (text.empty() || text.size() > maxDigits || (!leadingZeros && text.size() > 1 && text[0] == '0')) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool CodePageText(const std::string& bytes, std::string* text) {
    *text = bytes;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return sys::AnsiFromUnicode(bytes.substr(2), true, text);
    if (bytes.compare(0, 3, kUtf8Mark) == 0) return sys::AnsiFromUnicode(bytes.substr(3), false, text);
    return true;
}

std::string OrDash(const std::string& text) { return text.empty() ? std::string("-") : text; }

std::string StatusText(int status) { return status == kNoStatus ? std::string("-") : std::to_string(status); }

}  // namespace fleet
