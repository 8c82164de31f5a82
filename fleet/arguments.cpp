// KovalithFleet.exe's command line, split by its own rules; its switches, read one way.
#include "fleet/arguments.h"

#include <cctype>

#include "platform/system.h"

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

std::string Folded(const std::string& word) {
    // Half-width katakana from ｦ (0xA6) to ﾝ (0xDD), in their order, as full-width ones.
    static const char kKatakana[] = "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
    std::string folded;
    for (size_t i = 0; i < word.size();) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c == 0x81 && i + 1 < word.size() && static_cast<unsigned char>(word[i + 1]) == 0x40) folded += ' ', i += 2;
        else if (c == 0xA5) folded += '/', ++i;
        else if (c == 0xB0) folded += '-', ++i;
        else if (c >= 0xA6 && c <= 0xDD) {
            unsigned char kana[2] = {static_cast<unsigned char>(kKatakana[2 * (c - 0xA6)]),
                                     static_cast<unsigned char>(kKatakana[2 * (c - 0xA6) + 1])};
            const unsigned char mark = i + 1 < word.size() ? static_cast<unsigned char>(word[i + 1]) : 0;
            const bool voiced = (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE) || c == 0xB3;
            const bool semi = c >= 0xCA && c <= 0xCE;
            i += 1;
            // ｶﾞ is ガ, the next code; ﾊﾟ is パ, the one after; ｳﾞ is ヴ.
            if (mark == 0xDE && voiced) kana[1] = c == 0xB3 ? 0x94 : static_cast<unsigned char>(kana[1] + 1), ++i;
            else if (mark == 0xDF && semi) kana[1] = static_cast<unsigned char>(kana[1] + 2), ++i;
            folded.append(reinterpret_cast<const char*>(kana), 2);
        } else if (!sys::LeadByte(c) || i + 1 == word.size()) {
            folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            ++i;
        } else {
            const unsigned char second = static_cast<unsigned char>(word[i + 1]);
            const unsigned pair = c << 8 | second;
            char ascii = 0;
            if (pair >= 0x8260 && pair <= 0x8279) ascii = static_cast<char>('A' + (pair - 0x8260));
            else if (pair >= 0x8281 && pair <= 0x829A) ascii = static_cast<char>('A' + (pair - 0x8281));
            else if (pair >= 0x824F && pair <= 0x8258) ascii = static_cast<char>('0' + (pair - 0x824F));
            else if (pair == 0x815E || pair == 0x8145) ascii = '/';
            else if (pair == 0x817C || pair == 0x815B || pair == 0x815D || pair == 0x815C || pair == 0x849F ||
                     pair == 0x84AA)
                ascii = '-';
            else if (pair == 0x8148) ascii = '?';
            else if (pair == 0x8146) ascii = ':';
            if (ascii) folded += ascii;
            else if (pair >= 0x829F && pair <= 0x82F1) {
                // Hiragana ぁ to ん are katakana ァ to ン, which skip the code 0x837F.
                const unsigned k = 0x40 + (second - 0x9F);
                folded += '\x83';
                folded += static_cast<char>(k >= 0x7F ? k + 1 : k);
            } else folded.append(word, i, 2);
            i += 2;
        }
    }
    return folded;
}

bool BeginsWithAMark(const std::string& word) {
    const std::string folded = Folded(word);
    const size_t first = folded.find_first_not_of(' ');
    return first != std::string::npos && (folded[first] == '-' || folded[first] == '/' || folded[first] == '?');
}

size_t WideBlankAt(const std::string& text) {
    // Character by character: 0x40 is also the second byte of other characters (ァ is 0x83 0x40).
    for (size_t i = 0; i < text.size(); ++i) {
        if (!sys::LeadByte(static_cast<unsigned char>(text[i]))) continue;
        if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0x81 && text[i + 1] == 0x40) return i;
        ++i;
    }
    return std::string::npos;
}

bool HoldsWideBlank(const std::string& text) { return WideBlankAt(text) != std::string::npos; }

}  // namespace fleet
