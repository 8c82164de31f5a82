// The summaries' history (/HISTORY:FILE): one CSV line per summary, its time and its counts, appended and read back as bytes.
#pragma once
#include <string>
#include <vector>

#include "fleet/summary.h"

namespace fleet {

// One summary: its local time (YYYY/MM/DD HH:MM:SS) and its counts: the PCs, every PC locked,
// then each group's rows as the page's legend counts them (the not locked with the still locked
// after /UNLOCK and the locked with a device in use: each to do), and the stale.
struct HistoryEntry {
    std::string time;
    int pcs = 0, locked = 0, notLocked = 0, noReport = 0, foundNotLocked = 0, unknown = 0, otherPassword = 0, stale = 0;
};
HistoryEntry EntryOf(const Summary& summary, const std::string& time);

// The file's first line; a file that starts otherwise is none of ours. A UTF-8 byte order mark
// before it, and LF alone for the line ends (an editor's save), are read too.
extern const char kHistoryHeader[];
// The most the history keeps: past it, the oldest lines go (a summary every quarter of an hour
// fills it in about a year and a half).
const size_t kMaxHistoryBytes = 4 * 1024 * 1024;
// The largest file read as a history: one kept by an earlier kit, or by hand, may be larger than
// the history keeps.
const size_t kMaxHistoryReadBytes = 64 * 1024 * 1024;
// How long a summary waits for another that is writing the same history.
const unsigned kHistoryWaitMs = 30000;

struct History {
    bool ours = true;       // empty, or starting with the header
    std::vector<HistoryEntry> entries;  // the sound lines, in the file's order
    size_t unsound = 0;     // lines not read: damaged, or not of this format
};
// Reads what is sound and nothing more: a line is read only whole, every field in its place
// and form, its counts ones a summary can have (its groups within its PCs); any other is
// counted and passed over.
History ReadHistory(const std::string& bytes);
// The file's bytes with this summary's line at the end: as they were (a last line without its
// end ended first, so that the new line stands alone), the header first where it was empty.
// Where that is larger than kMaxHistoryBytes, the oldest lines go (their count in *dropped)
// until it is three quarters of that: the header and the newest lines stay.
std::string HistoryAppended(const std::string& bytes, const HistoryEntry& entry, size_t* dropped);

}  // namespace fleet
