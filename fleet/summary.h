// The summary of a report folder: each PC's row, grouped and ordered, the counts, the exit status; pure, no file system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/report.h"

namespace fleet {

// One file of the folder as it was read.
struct Item {
    std::string fileName;
    uint64_t time = 0;  // last written (FILETIME count): when the PC last reported
    bool readable = false;
    Report report;      // where readable
};

// The groups, in the order the summary lists them; within each, the oldest report first.
enum class Group {
    kNotLocked,      // not locked, or unreadable (counted as not locked)
    kUnknown,        // the state, or a locked PC's password, could not be checked
    kOtherPassword,  // locked, under another password than the startup script's
    kFoundNotLocked, // locked now, found not locked at the start
    kRest,
};

struct Row {
    Item item;
    Group group;
    bool stale;   // older than the days the administrator gave
    bool future;  // written later than the summary's time: a clock, or a file, to look at
};

struct Summary {
    std::vector<Row> rows;
    int locked = 0, notLocked = 0, foundNotLocked = 0, unknown = 0, otherPassword = 0, stale = 0;
};

// FILETIME counts per day.
const uint64_t kTicksPerDay = 864000000000ull;

Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays);

// The table: a header, a row per PC, the counts; lines end with CR LF. Names are never cut (the
// column is as wide as the longest), and a byte that is a control character shows as '?'.
std::string Table(const Summary& summary);
// The same rows for a spreadsheet: a header, fields in double quotes, CR LF.
std::string Csv(const Summary& summary);

// 0 all locked and none stale; 1 some not locked, unreadable or unknown; 3 all locked, some stale.
int ExitStatus(const Summary& summary);

}  // namespace fleet
