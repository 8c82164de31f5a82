// The summaries' history: one table of its columns serves the line written and the line read.
#include "fleet/history.h"
#include "fleet/calendar.h"
#include "fleet/text.h"

namespace fleet {

const char kHistoryHeader[] = "Time,PCs,Locked,Not locked,No report,Found not locked,Unknown,Other password,Stale";

namespace {

// The counts' columns, in the order of the header after Time.
int HistoryEntry::*const kCounts[] = {&HistoryEntry::pcs,     &HistoryEntry::locked,         &HistoryEntry::notLocked,
                                      &HistoryEntry::noReport, &HistoryEntry::foundNotLocked, &HistoryEntry::unknown,
                                      &HistoryEntry::otherPassword, &HistoryEntry::stale};
const size_t kHistoryColumns = 1 + sizeof kCounts / sizeof kCounts[0];
// Counts of up to seven digits: a fleet of millions.
const size_t kMaxDigits = 7;

bool CountOf(const std::string& text, int* out) {
    long value = 0;
    if (!DecimalOf(text, kMaxDigits, false, &value)) return false;
    *out = static_cast<int>(value);
    return true;
}

// Counts a summary can have: at least one PC; each count, and the groups together, within its
// PCs; those found not locked and under another password among the locked, as they are.
bool AddsUp(const HistoryEntry& e) {
    const long groups = static_cast<long>(e.notLocked) + e.noReport + e.foundNotLocked + e.unknown + e.otherPassword;
    return e.pcs > 0 && e.locked <= e.pcs && e.stale <= e.pcs && groups <= e.pcs &&
           static_cast<long>(e.foundNotLocked) + e.otherPassword <= e.locked;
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
    // Still locked after /UNLOCK and locked with a device in use are to do as the not locked
    // are, and a PC unlocked until an end is not locked: the history's column of the not locked
    // holds them too.
    e.notLocked = s.Count(Group::kNotLocked) + s.Count(Group::kStillLocked) + s.Count(Group::kDeviceInUse) +
                  s.Count(Group::kUnlockedUntil);
    e.noReport = s.Count(Group::kNoReport);
    e.foundNotLocked = s.Count(Group::kFoundNotLocked);
    e.unknown = s.Count(Group::kUnknown);
    e.otherPassword = s.Count(Group::kOtherPassword);
    e.stale = s.stale;
    return e;
}

namespace {

// Where the lines start: past a UTF-8 byte order mark (an editor's save; the history's own
// characters are ASCII, the same in UTF-8) and the header with its line end (CR LF or LF).
// npos where the bytes start otherwise.
size_t Body(const std::string& bytes) {
    size_t at = bytes.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0;
    const std::string header = kHistoryHeader;
    if (bytes.compare(at, header.size(), header) != 0) return std::string::npos;
    at += header.size();
    if (bytes.compare(at, 2, "\r\n") == 0) return at + 2;
    if (bytes.compare(at, 1, "\n") == 0) return at + 1;
    return std::string::npos;
}

// The end of the line that starts at `at` (its line end excluded), and where the next starts;
// a last line without its end ends at the bytes' end, not ended.
size_t LineEnd(const std::string& bytes, size_t at, size_t* next, bool* ended) {
    const size_t lf = bytes.find('\n', at);
    *ended = lf != std::string::npos;
    if (!*ended) return *next = bytes.size();
    *next = lf + 1;
    return lf > at && bytes[lf - 1] == '\r' ? lf - 1 : lf;
}

}  // namespace

History ReadHistory(const std::string& bytes) {
    History history;
    if (bytes.empty()) return history;
    const size_t body = Body(bytes);
    if (body == std::string::npos) {
        history.ours = false;
        return history;
    }
    // Commas and line ends are bytes below 0x40, never the second byte of a character.
    for (size_t at = body; at < bytes.size();) {
        bool ended = false;
        size_t next = 0;
        const std::string line = bytes.substr(at, LineEnd(bytes, at, &next, &ended) - at);
        at = next;
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            size_t comma = line.find(',', from);
            fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        HistoryEntry entry;
        bool sound = ended && fields.size() == kHistoryColumns;
        sound = sound && IsTimeText(fields[0]);
        for (size_t i = 1; sound && i < kHistoryColumns; ++i) sound = CountOf(fields[i], &(entry.*kCounts[i - 1]));
        sound = sound && AddsUp(entry);
        if (!sound) {
            ++history.unsound;
            continue;
        }
        entry.time = fields[0];
        history.entries.push_back(entry);
    }
    return history;
}

std::string HistoryAppended(const std::string& bytes, const HistoryEntry& entry, size_t* dropped) {
    std::string out = bytes.empty() ? std::string(kHistoryHeader) + "\r\n" : bytes;
    if (out.back() != '\n') out += "\r\n";
    out += Line(entry);
    *dropped = 0;
    if (out.size() <= kMaxHistoryBytes) return out;
    // Too large: the oldest lines go, down to three quarters of the most kept, so that this
    // happens once in a while, not at every summary. The header and the newest lines stay.
    const size_t body = Body(out);
    size_t at = body;
    while (at < out.size() && out.size() - (at - body) > kMaxHistoryBytes / 4 * 3) {
        bool ended = false;
        LineEnd(out, at, &at, &ended);
        ++*dropped;
    }
    return out.substr(0, body) + out.substr(at);
}

}  // namespace fleet
