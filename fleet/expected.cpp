// The list of PCs that should report: dsquery's lines or net view's table, taken apart line by line, never run.
#include "fleet/expected.h"

#include <unordered_set>

#include "fleet/report.h"
#include "platform/system.h"

namespace fleet {
namespace {

// Blanks, tabs, quotes, '$' and the line ends are bytes below 0x40, never the second byte of a
// character; "\\" is looked for only at a line's start, where no second byte can stand.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& line) {
    size_t from = 0, to = line.size();
    while (from < to && Blank(line[from])) ++from;
    while (to > from && Blank(line[to - 1])) --to;
    return line.substr(from, to - from);
}

}  // namespace

bool ReadExpected(const std::string& bytes, std::vector<std::string>* names, std::vector<size_t>* bad) {
    std::string text = bytes;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 && !sys::AnsiFromUnicode(bytes.substr(2), true, &text)) return false;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 && !sys::AnsiFromUnicode(bytes.substr(3), false, &text)) return false;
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
    bool netView = false;
    for (const std::string& line : lines) netView = netView || line.compare(0, 2, "\\\\") == 0;
    names->clear();
    bad->clear();
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (netView) {
            if (lines[i].compare(0, 2, "\\\\") != 0) continue;
            size_t end = 2;
            while (end < lines[i].size() && !Blank(lines[i][end])) ++end;
            name = lines[i].substr(2, end - 2);
        } else {
            name = Trimmed(lines[i]);
            if (name.empty()) continue;
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
            // A computer's account name ends in '$' (dsquery -o samid).
            if (!name.empty() && name.back() == '$') name.pop_back();
        }
        if (!IsComputerName(name)) {
            bad->push_back(i + 1);
            continue;
        }
        if (seen.insert(ComputerNameKey(name)).second) names->push_back(name);
    }
    return true;
}

}  // namespace fleet
