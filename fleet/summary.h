// The summary of a report folder: each PC's row, grouped and ordered, the counts, the exit status; pure, no file system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/report.h"
#include "fleet/summary_words.h"

namespace fleet {

// One file of the folder as it was read; or a PC of the expected list that has none.
struct Item {
    std::string fileName;
    uint64_t time = 0;  // last written (FILETIME count): when the PC last reported
    bool readable = false;
    Report report;      // where readable
    bool noReport = false;  // a PC the list names, without a report: fileName is its name
    // The report's record times (UTC) as this PC's clock shows them (see LocalTimes); empty where
    // the report has none.
    std::string unlockedLocal, lockedLocal, untilLocal;
};

// Whether the PC is on the list of PCs that should report: no list given; on it; not on it.
enum class Listed { kNoList, kListed, kNotListed };

// The groups, in the order the summary lists them; within each, the oldest report first.
enum class Group {
    kNotLocked,      // not locked, or unreadable (counted as not locked), or a start refused for its
                     // parameters (nothing done: the state is not known to be locked)
    kNoReport,       // a PC of the list without a report
    kStillLocked,    // locked after a run of /UNLOCK: the roll-out asked for the opposite
    kDeviceInUse,    // locked, but a USB storage device plugged in before the lock is still in use
    kUnknown,        // the state, or a locked PC's password, could not be checked
    kOtherPassword,  // locked, under another password than the startup script's
    kFoundNotLocked, // locked now, found not locked at the start
    kUnlocked,       // not locked after a start that asked /UNLOCK: as the roll-out asked
    kUnlockedUntil,  // not locked until an end still to come: an administrator's unlock for a while
    kLockedUnderScriptPassword,  // locked under the startup script's password: nothing to do
};

struct Row {
    Item item;
    Group group;
    bool stale;   // older than the days the administrator gave
    // Its file's time, or its PC's clock (ClockAhead), ahead of this PC's clock by more than
    // kFutureTolerance: a clock to look at. Its time can't be trusted, so it counts among the
    // stale: never all well.
    bool future;
    Listed listed;
    std::string reported;  // when the file was last written, as this PC's clock shows it; empty: no report
};

struct Summary {
    std::vector<Row> rows;
    // The rows of each group, in the order of Group: the one count of a group, wherever it is
    // shown (the last line, the page, the history) and whatever it decides (the exit status).
    std::vector<int> groups = std::vector<int>(kGroupCount, 0);
    int Count(Group group) const { return groups.at(static_cast<size_t>(group)); }
    int locked = 0;       // every PC whose report says locked, whatever its group
    int stale = 0;
    int future = 0;       // counted among the stale too
    bool listGiven = false;
    int notListed = 0;
    std::string zone;  // this PC's time zone at the summary's time: "UTC+09:00"
};

// FILETIME counts per day.
const uint64_t kTicksPerDay = 864000000000ull;
// How far a report's time may be ahead of this PC's and still be taken for now: ten minutes, twice
// the five minutes by which a domain's clocks may differ before Kerberos refuses its logons (and
// a share's file server stamps the file's time). More is a clock set wrong, or a file's time set
// by hand: nothing that says the PC reported lately.
const uint64_t kFutureTolerance = 10ull * 60 * 10000000;

// `expected`, where given: the PCs that should report (see fleet/expected.h). Each of them
// without a report becomes a row "no report"; reports of other PCs are marked.
Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays,
                  const std::vector<std::string>* expected = nullptr);

// Whether the report's time, the PC's clock at its run, is ahead of this PC's clock at `now` by
// more than kFutureTolerance, read in this PC's zone (an office's PCs share one): a clock set
// wrong, or a report written by hand. An earlier kit's free date is never compared.
bool ClockAhead(const Item& item, uint64_t now);
// Whether the report keeps an end of an unlock no kit writes: more than the longest unlock (a day,
// and the clocks' tolerance) after the report's own time. Such a PC is not locked, with no end.
bool EndNoKitWrites(const Item& item);
// Fills the item's local times from its report's UTC fields, as this PC's clock shows them at
// `now`'s zone (see TimeShown); in UTC, so marked, where it can't tell. Summarize calls it.
void LocalTimes(Item* item, uint64_t now);
// This PC's time zone at a moment: "UTC+09:00"; "UTC" where it can't tell.
std::string ZoneText(uint64_t fileTime);
// A moment as this PC's clock shows it, to the second: "YYYY/MM/DD HH:MM:SS", its zone after it
// where that differs from the zone at `now` (a change to or from summer time between), and
// "YYYY/MM/DD HH:MM:SS UTC" where it can't tell.
std::string TimeShown(uint64_t fileTime, uint64_t now);

// Who unlocked the PC, for a PC not locked or found not locked at its start: "unlocked by
// OFFICE\tanaka 2026/12/12 14:03:00, dialog", or what the records say instead; for a PC an /UNLOCK
// run found locked and left not locked, that run's own unlock; for a refused start, what was
// refused; empty for any other row, and where the report holds no records.
std::string LastUnlockText(const Row& row);

// What a row shows, as every view of the summary shows it (the table, the CSV, the page):
// control characters as '?'.
// Each in the summary's language but the PC's own texts.
struct Fields {
    std::string name, group, state, lock, check, atStart, password, age, reported, pcClock;
    std::string unlockedBy, unlockedAt, unlockedHow, lockedAt, listed, note;
};
Fields FieldsOf(const Row& row);
// A column's field, and its header as every view shows it (a time's column names its zone).
const std::string& FieldOf(const Fields& fields, Column column);
std::string Header(Column column, const Summary& summary);
const char* GroupName(Group group);
// A group's mark as the console table and the counts line print it: "[X]".
std::string MarkOf(Group group);

// The table: a header, a row per PC, the counts; lines end with CR LF. Names are never cut: one
// longer than a computer's name stands whole on a line of its own, above its row. A byte that is
// a control character shows as '?'.
std::string Table(const Summary& summary);
// The last line: the rows of each group, the PCs in all, the stale and, where a list was given,
// those not in it.
std::string CountsLine(const Summary& summary);
// The same rows for a spreadsheet: a header, fields in double quotes, CR LF.
std::string Csv(const Summary& summary);

// kSummaryToDo where a group to look at has a row, else kSummaryStale where a report is stale
// (or dated ahead), else kSummaryAllWell (contract/fleet.h). A PC an /UNLOCK start left not
// locked is as asked: it counts as a locked one does.
int ExitStatus(const Summary& summary);

}  // namespace fleet
