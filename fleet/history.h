// The summaries' history (/HISTORY:FILE): one CSV line per summary, its time and its counts, appended and read back as bytes.
#pragma once
#include <string>
#include <vector>

#include "fleet/summary.h"

namespace fleet {

// One summary: its local time (YYYY/MM/DD HH:MM:SS) and its counts.
struct HistoryEntry {
    std::string time;
    int pcs = 0, locked = 0, notLocked = 0, noReport = 0, foundNotLocked = 0, unknown = 0, otherPassword = 0, stale = 0;
};
HistoryEntry EntryOf(const Summary& summary, const std::string& time);

// The file's first line; a file that starts otherwise is none of ours.
extern const char kHistoryHeader[];
// The largest history read: a line a day for more than a century.
const size_t kMaxHistoryBytes = 4 * 1024 * 1024;

struct History {
    bool ours = true;       // empty, or starting with the header
    std::vector<HistoryEntry> entries;  // the sound lines, in the file's order
    size_t unsound = 0;     // lines not read: damaged, or not of this format
};
// Reads what is sound and nothing more: a line is read only whole, every field in its place
// and form; any other is counted and passed over.
History ReadHistory(const std::string& bytes);
// The file's bytes with this summary's line at the end: as they were (a last line without its
// end ended first, so that the new line stands alone), the header first where it was empty.
std::string HistoryAppended(const std::string& bytes, const HistoryEntry& entry);

}  // namespace fleet
