// Small rules of text the fleet's files share.
#include "fleet/text.h"

#include "fleet/report.h"
#include "platform/system.h"

namespace fleet {

// Failure is decided before any digit is read where the length or a leading zero rules the text
// out, and *out changes only on success: "0042" with maxDigits 4 fails when leadingZeros is false
// and gives 42 when it is true.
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
    // *text already holds the bytes, so unmarked input comes back unchanged; a marked text is
    // converted without its mark, FF FE with the flag true and the three-byte UTF-8 mark with it
    // false.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return sys::AnsiFromUnicode(bytes.substr(2), true, text);
    if (bytes.compare(0, 3, kUtf8Mark) == 0) return sys::AnsiFromUnicode(bytes.substr(3), false, text);
    return true;
}

std::string WholeCodePageText(const std::string& text, bool* damaged) {
    if (!sys::JapaneseCodePage()) return text;
    std::string whole;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Zero fails this test and becomes '?'. A lead byte passes only with a following byte and
        // only where the pair is exact, so a lead byte at the very end is damaged too.
        if ((b > 0 && b < 0x80) || (b >= 0xA1 && b <= 0xDF)) {
            whole += text[i++];
        } else if (sys::LeadByte(b) && i + 1 < text.size() && sys::ExactAnsiText(text.data() + i, 2)) {
            whole.append(text, i, 2);
            i += 2;
        } else {
            // The byte alone: the one after it is read afresh, as a character of its own.
            whole += '?';
            *damaged = true;
            ++i;
        }
    }
    return whole;
}

std::string OrDash(const std::string& text) { return text.empty() ? std::string("-") : text; }

std::string StatusText(int status) { return status == kNoStatus ? std::string("-") : std::to_string(status); }

}  // namespace fleet
