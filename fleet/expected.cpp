// The list of PCs that should report: dsquery's lines or net view's table, taken apart line by line, never run.
#include "fleet/expected.h"
#include "fleet/computer_name.h"

#include <unordered_set>
#include <vector>

#include "fleet/arguments.h"
#include "fleet/report.h"
#include "fleet/text.h"
#include "platform/system.h"

namespace fleet {
namespace {

// Blanks, tabs, quotes, '$', ',' and the line ends are bytes below 0x40, never the second byte of
// a character; "\\" is looked for only at a line's start, where no second byte can stand.
bool Blank(char c) { return c == ' ' || c == '\t'; }

// The blanks around a name, the input method's full-width one (0x81 0x40) among them, are no
// part of it. Read character by character: 0x40 is also a second byte of other characters.
std::string Trimmed(const std::string& line) {
    size_t from = 0;
    std::vector<size_t> ends;  // where each character after the leading blanks ends
    for (size_t i = 0; i < line.size();) {
        const size_t width = sys::LeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
        const bool blank = width == 1 ? Blank(line[i]) : line[i] == '\x81' && line[i + 1] == '\x40';
        if (blank && from == i) from = i + width;
        else if (!blank) ends.push_back(i + width);
        i += width;
    }
    return ends.empty() ? std::string() : line.substr(from, ends.back() - from);
}

// The name a line gives by its own form; false where it has none of them.
//  - "\\NAME" and anything after it (net view);
//  - a distinguished name, CN=NAME,... (dsquery -o dn), in quotes or not;
//  - a name alone, in quotes or not, a "$" at its end no part of it (dsquery -o rdn or samid).
bool NameOfLine(const std::string& line, std::string* name) {
    if (line.compare(0, 2, "\\\\") == 0) {
        size_t end = 2;
        while (end < line.size() && !Blank(line[end])) ++end;
        *name = line.substr(2, end - 2);
        return true;
    }
    std::string text = Trimmed(line);
    if (text.empty()) return false;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    // "CN=" and "," are bytes below 0x40 or ASCII letters at the text's start: the first ',' is
    // the character itself, and ends the name (a computer's name holds none).
    if (text.size() > 3 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'N' || text[1] == 'n') && text[2] == '=') {
        *name = text.substr(3, text.find(',') == std::string::npos ? std::string::npos : text.find(',') - 3);
        return true;
    }
    // A computer's account name ends in '$' (dsquery -o samid).
    if (!text.empty() && text.back() == '$') text.pop_back();
    *name = text;
    return true;
}

// Whether a line that names no computer may be one of net view's own texts: its header and
// its closing line hold blanks between words, or end a sentence ("." or "。", the closing line
// of a Japanese Windows). A single word that is none (a name too long, a name with a domain) is a
// line of the list's that can't be read.
bool NetViewText(const std::string& line) {
    const std::string text = Trimmed(line);
    if (text.find_first_of(" \t") != std::string::npos) return true;
    // The last character, found character by character: a second byte is never taken for one.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += sys::LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1) last = i;
    return text.compare(last, std::string::npos, ".") == 0 || text.compare(last, std::string::npos, "\x81\x42") == 0;
}

// A comment someone kept in the list: a line whose first character past its blanks is '#' or
// ';', or the input method's ＃ or ；.
bool Comment(const std::string& line) {
    const std::string text = Trimmed(line);
    return text.compare(0, 1, "#") == 0 || text.compare(0, 1, ";") == 0 || text.compare(0, 2, "\x81\x94") == 0 ||
           text.compare(0, 2, "\x81\x47") == 0;
}

// The name with the input method's full-width letters, digits and hyphen (ＰＣ０７, ＰＣ－０７) as
// the half-width ones they stand for: the same computer's name, as typed with the input method
// on. Read character by character: a second byte is never taken for a first.
std::string HalfWidth(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (!sys::LeadByte(b) || i + 1 == name.size()) {
            out += name[i];
            continue;
        }
        const unsigned char t = static_cast<unsigned char>(name[++i]);
        if (b == 0x82 && t >= 0x4F && t <= 0x58) out += static_cast<char>('0' + (t - 0x4F));       // ０-９
        else if (b == 0x82 && t >= 0x60 && t <= 0x79) out += static_cast<char>('A' + (t - 0x60));  // Ａ-Ｚ
        else if (b == 0x82 && t >= 0x81 && t <= 0x9A) out += static_cast<char>('a' + (t - 0x81));  // ａ-ｚ
        else if (b == 0x81 && t == 0x7C) out += '-';                                               // －
        else out += name.substr(i - 1, 2);
    }
    return out;
}

}  // namespace

bool ReadExpected(const std::string& bytes, std::vector<std::string>* names, std::vector<size_t>* bad) {
    std::string text;
    if (!CodePageText(bytes, &text)) return false;
    if (!sys::ExactAnsiText(text.data(), text.size())) return false;
    std::vector<std::string> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    // Where net view's lines are in the list, so are its own texts (the header, the dashes, the
    // closing line, in English or Japanese): any other line that names no computer is one of them.
    bool netView = false;
    for (const std::string& line : lines) netView = netView || line.compare(0, 2, "\\\\") == 0;
    names->clear();
    bad->clear();
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (Comment(lines[i]) || !NameOfLine(lines[i], &name)) continue;
        name = HalfWidth(name);
        // net view's line of dashes, under its header.
        if (netView && Trimmed(lines[i]).find_first_not_of('-') == std::string::npos) continue;
        // Windows gives no computer a blank in its name: a name with a note after it is no PC,
        // said by its number, with the input method's blank (0x81 0x40) too. Blanks and tabs are
        // bytes below 0x40, never a second byte; the full-width one is found character by character.
        const bool note = name.find_first_of(" \t") != std::string::npos || HoldsWideBlank(name);
        if (note || !IsComputerName(name)) {
            if (!netView || lines[i].compare(0, 2, "\\\\") == 0 || !NetViewText(lines[i])) bad->push_back(i + 1);
            continue;
        }
        if (seen.insert(ComputerNameKey(name)).second) names->push_back(name);
    }
    return true;
}

}  // namespace fleet
