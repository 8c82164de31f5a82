// The summaries' history: one table of its columns serves the line written and the line read.
#include "fleet/history.h"

namespace fleet {

const char kHistoryHeader[] = "Time,PCs,Locked,Not locked,No report,Found not locked,Unknown,Other password,Stale";

namespace {

// The counts' columns, in the order of the header after Time.
int HistoryEntry::*const kCounts[] = {&HistoryEntry::pcs,     &HistoryEntry::locked,         &HistoryEntry::notLocked,
                                      &HistoryEntry::noReport, &HistoryEntry::foundNotLocked, &HistoryEntry::unknown,
                                      &HistoryEntry::otherPassword, &HistoryEntry::stale};
const size_t kColumns = 1 + sizeof kCounts / sizeof kCounts[0];
// Counts of up to seven digits: a fleet of millions.
const size_t kMaxDigits = 7;

bool CountOf(const std::string& text, int* out) {
    if (text.empty() || text.size() > kMaxDigits || (text.size() > 1 && text[0] == '0')) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

std::string Line(const HistoryEntry& entry) {
    std::string line = entry.time;
    for (auto count : kCounts) line += "," + std::to_string(entry.*count);
    return line + "\r\n";
}

}  // namespace

HistoryEntry EntryOf(const Summary& s, const std::string& time) {
    HistoryEntry e;
    e.time = time;
    e.pcs = static_cast<int>(s.rows.size());
    e.locked = s.locked;
    e.notLocked = s.notLocked;
    e.noReport = s.noReport;
    e.foundNotLocked = s.foundNotLocked;
    e.unknown = s.unknown;
    e.otherPassword = s.otherPassword;
    e.stale = s.stale;
    return e;
}

History ReadHistory(const std::string& bytes) {
    History history;
    if (bytes.empty()) return history;
    const std::string header = std::string(kHistoryHeader) + "\r\n";
    if (bytes.compare(0, header.size(), header) != 0) {
        history.ours = false;
        return history;
    }
    // Commas and line ends are bytes below 0x40, never the second byte of a character.
    for (size_t at = header.size(); at < bytes.size();) {
        size_t end = bytes.find("\r\n", at);
        const bool ended = end != std::string::npos;
        const std::string line = bytes.substr(at, (ended ? end : bytes.size()) - at);
        at = ended ? end + 2 : bytes.size();
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            size_t comma = line.find(',', from);
            fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        HistoryEntry entry;
        bool sound = ended && fields.size() == kColumns;
        sound = sound && IsTimeText(fields[0]);
        for (size_t i = 1; sound && i < kColumns; ++i) sound = CountOf(fields[i], &(entry.*kCounts[i - 1]));
        if (!sound) {
            ++history.unsound;
            continue;
        }
        entry.time = fields[0];
        history.entries.push_back(entry);
    }
    return history;
}

std::string HistoryAppended(const std::string& bytes, const HistoryEntry& entry) {
    std::string out = bytes.empty() ? std::string(kHistoryHeader) + "\r\n" : bytes;
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out + Line(entry);
}

}  // namespace fleet
