// The summary of a report folder: each PC's row, grouped and ordered, the counts, the exit status; pure, no file system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/report.h"

namespace fleet {

// One file of the folder as it was read; or a PC of the expected list that has none.
struct Item {
    std::string fileName;
    uint64_t time = 0;  // last written (FILETIME count): when the PC last reported
    bool readable = false;
    Report report;      // where readable
    bool noReport = false;  // a PC the list names, without a report: fileName is its name
    // The report's record times (UTC) as this PC's clock shows them, "YYYY/MM/DD HH:MM"; empty
    // where the report has none (see LocalTimes).
    std::string unlockedLocal, lockedLocal;
};

// Whether the PC is on the list of PCs that should report: no list given; on it; not on it.
enum class Listed { kNoList, kListed, kNotListed };

// The groups, in the order the summary lists them; within each, the oldest report first.
enum class Group {
    kNotLocked,      // not locked, or unreadable (counted as not locked), or no report of a listed PC, or a
                     // start refused for its parameters (nothing done: the state is not known to be locked)
    kStillLocked,    // locked after a run of /UNLOCK: the roll-out asked for the opposite
    kDeviceInUse,    // locked, but a USB storage device plugged in before the lock is still in use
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
    Listed listed;
};

struct Summary {
    std::vector<Row> rows;
    int locked = 0, notLocked = 0, foundNotLocked = 0, unknown = 0, otherPassword = 0, stale = 0;
    int stillLocked = 0;  // counted among the locked too
    int deviceInUse = 0;  // counted among the locked too
    bool listGiven = false;
    int noReport = 0, notListed = 0;
};

// FILETIME counts per day.
const uint64_t kTicksPerDay = 864000000000ull;

// `expected`, where given: the PCs that should report (see fleet/expected.h). Each of them
// without a report becomes a row "no report"; reports of other PCs are marked.
Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays,
                  const std::vector<std::string>* expected = nullptr);

// Fills the item's local times from its report's UTC fields, as this PC's clock shows them: in
// UTC, so marked, where it can't tell.
void LocalTimes(Item* item);

// Who unlocked the PC, for a PC not locked or found not locked at its start: "unlocked by
// OFFICE\tanaka 2026/12/12 14:03, dialog", or what the records say instead; for a PC an /UNLOCK
// run found locked and left not locked, that run's own unlock; for a refused start, what was
// refused; empty for any other row, and where the report holds no records.
std::string LastUnlockText(const Row& row);

// What a row shows, as every view of the summary shows it (the table, the CSV, the page):
// control characters as '?'.
struct Fields {
    std::string name, state, lock, check, atStart, password, age, time;
    std::string unlockedBy, unlockedAt, unlockedHow, lockedAt, listed, note;
};
Fields FieldsOf(const Row& row);
const char* GroupName(Group group);

// The table: a header, a row per PC, the counts; lines end with CR LF. Names are never cut (the
// column is as wide as the longest), and a byte that is a control character shows as '?'.
std::string Table(const Summary& summary);
// The last line: the counts, those of the list where one was given.
std::string CountsLine(const Summary& summary);
// The same rows for a spreadsheet: a header, fields in double quotes, CR LF.
std::string Csv(const Summary& summary);

// 0 all locked and none stale; 1 some not locked, unreadable, unknown, without a report, refused,
// still locked after /UNLOCK, or locked with a USB storage device in use; 3 all locked, some stale.
int ExitStatus(const Summary& summary);

}  // namespace fleet
