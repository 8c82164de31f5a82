// KovalithFleet.exe's command line, split by its own rules; its switches, read one way.
#include "fleet/arguments.h"

#include <cctype>

#include "contract/kovalith.h"
#include "platform/files.h"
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

bool BlankAtAnEnd(const std::string& value) {
    if (value.empty()) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(value.front()) || blank(value.back()) || WideBlankAt(value) == 0) return true;
    // The last character, found character by character: its bytes may be a double-byte one's.
    size_t last = 0;
    for (size_t i = 0; i < value.size(); i += sys::LeadByte(static_cast<unsigned char>(value[i])) ? 2 : 1) last = i;
    return value.compare(last, std::string::npos, "\x81\x40") == 0;
}

const char kByHand[] = "/BYHAND";

namespace {

// One password's place: the password itself, or /PASSFILE:FILE. A password on a command line
// never begins with "/", "-" or "?", in any of the input method's forms: that is a switch, a
// mistyped one (-SUMMARY, --help, ・ＵＮＬＯＣＫ) or a request for help.
bool PasswordArgument(const std::string& arg, std::string* password, std::string* file) {
    std::string value;
    if (SwitchValue(arg, "/PASSFILE:", &value)) return !BlankAtAnEnd(value) && files::Resolve(value, file);
    // Nor does it hold the input method's blank, which separates nothing: "secret　C:\reports"
    // typed as two would lock under all of it.
    if (arg.empty() || BeginsWithAMark(arg) || HoldsWideBlank(arg) || files::IsFullPath(arg)) return false;
    *password = arg;
    return true;
}

}  // namespace

namespace {

// /UNLOCK:minutes: 1 to a day, in ASCII digits, as Kovalith's /T: takes them.
bool UnlockForMinutes(const std::string& arg, int* minutes) {
    std::string value;
    if (!SwitchValue(arg, "/UNLOCK:", &value) || value.empty() || value.size() > 4) return false;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > contract::kMaxUnlockMinutes) return false;
    *minutes = n;
    return true;
}

}  // namespace

bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out) {
    StartArguments a;
    size_t at = 0, passwords = 1;
    if (!args.empty() && IsSwitch(args[0], "/UNLOCK")) {
        a.mode = Mode::kUnlock;
        at = 1;
    } else if (!args.empty() && SwitchValue(args[0], "/UNLOCK:", &a.passwordFile)) {
        a.passwordFile.clear();
        if (!UnlockForMinutes(args[0], &a.minutes)) return false;
        a.mode = Mode::kUnlockFor;
        at = 1;
    } else if (!args.empty() && IsSwitch(args[0], "/CHANGE")) {
        a.mode = Mode::kChange;
        at = 1;
        passwords = 2;
    }
    const size_t rest = args.size() - at;
    if (rest < passwords || rest > passwords + 1) return false;
    if (!PasswordArgument(args[at], &a.password, &a.passwordFile)) return false;
    if (passwords == 2 && !PasswordArgument(args[at + 1], &a.newPassword, &a.newPasswordFile)) return false;
    if (rest == passwords + 1) {
        const std::string& folder = args[at + passwords];
        // The input method's blank (or any) at either end is no part of a folder's name.
        if (BlankAtAnEnd(folder) || !files::IsFullPath(folder) || !files::Resolve(folder, &a.folder)) return false;
    }
    *out = a;
    return true;
}


StartArguments RefusedStartArguments(const std::vector<std::string>& args) {
    StartArguments arguments;
    std::string minutes;
    if (!args.empty() && IsSwitch(args[0], "/UNLOCK")) arguments.mode = Mode::kUnlock;
    if (!args.empty() && SwitchValue(args[0], "/UNLOCK:", &minutes)) arguments.mode = Mode::kUnlockFor;
    if (!args.empty() && IsSwitch(args[0], "/CHANGE")) arguments.mode = Mode::kChange;
    std::string folder;
    if (args.size() >= 2 && files::IsFullPath(args.back()) && files::Resolve(args.back(), &folder))
        arguments.folder = folder;
    return arguments;
}

}  // namespace fleet
