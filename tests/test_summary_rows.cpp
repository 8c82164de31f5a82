// The summary decided row by row: every kind of report in its group and place, every count of the last line, the exit status, with and without each kind; the CSV's defused formulas.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "fleet/summary.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "tests/days.h"

namespace {

// The table's line n (from 0), without its line end.
std::string LineOf(const std::string& table, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = table.find("\r\n", at) + 2;
    return table.substr(at, table.find("\r\n", at) - at);
}

using namespace fleet;

// The table's last line, the counts, as one line: the console breaks it between groups, its
// lines after the first standing in by four blanks.
std::string CountsOfTable(const std::string& table) {
    std::string counts = table.substr(table.rfind("\r\n[X] ") + 2);
    for (size_t at; (at = counts.find("\r\n    ")) != std::string::npos;) counts.replace(at, 6, " ");
    return counts;
}

// What one row adds to the last line: locked, not locked, found not locked at the start,
// unknown, under another password, stale.
struct Counts {
    int locked, notLocked, found, unknown, other, stale;
    bool operator==(const Counts& o) const {
        return locked == o.locked && notLocked == o.notLocked && found == o.found && unknown == o.unknown &&
               other == o.other && stale == o.stale;
    }
};
void PrintTo(const Counts& c, std::ostream* os) {
    *os << c.locked << " locked, " << c.notLocked << " not locked, " << c.found << " found, " << c.unknown
        << " unknown, " << c.other << " other, " << c.stale << " stale";
}
Counts CountsOf(const Summary& s) {
    return {s.locked, s.Count(Group::kNotLocked), s.Count(Group::kFoundNotLocked), s.Count(Group::kUnknown), s.Count(Group::kOtherPassword), s.stale};
}

const char kLockedPcLine[] = "REST;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n";

// Who wrote a kind's file: the kit of 1.0.0.6 or of 1.0.0.8, at 2026/12/13 08:05:09 (the fields
// from STATE on, before KIT); the earlier kit (its own date, then its fields); no kit (the bytes
// as they are).
enum class Writer { k1006, k1008, kEarlierKit, kNoKit };

// One file of the folder, PC.txt, and what the summary must make of it.
struct Kind {
    const char* pc;
    Writer writer;
    const char* fields;
    unsigned day;               // the day it was written: the summary runs on day 100 with 7 days to stale
    Group group;
    bool stale;
    int statusBesideALockedPc;  // the exit status of a folder of this file and REST alone
    const char* state;          // the row's state column; "locked" counts among the locked
};

const Kind kKinds[] = {
    {"NOTLOCKED", Writer::k1006, "not locked;2;3;not locked;-;lock", 95, Group::kNotLocked, false, 1, "not locked"},
    {"BROKEN", Writer::kNoKit, "garbage", 96, Group::kNotLocked, false, 1, "unreadable"},
    // An /UNLOCK that opened the PC did what the roll-out asked: nothing to do, whatever its age.
    {"OPENED", Writer::k1006, "not locked;0;3;locked;-;unlock", 80, Group::kUnlocked, true, 3, "not locked"},
    {"STILL-OPEN", Writer::k1006, "not locked;0;3;not locked;-;unlock", 95, Group::kUnlocked, false, 0, "not locked"},
    {"EARLIER-OPEN", Writer::kEarlierKit, "2026/12/12 21:35:09.88;not locked;2;3;not locked", 97, Group::kNotLocked, false,
     1, "not locked"},
    // A start refused for its parameters did nothing: yesterday's lock is not known to hold. It is
    // looked at first, and counted with the not locked, as its group shows it.
    {"REFUSED", Writer::k1008, "unknown;5;-;unknown;-;lock;-;-;-;-;-;arguments", 98, Group::kNotLocked, false, 1, "unknown"},
    // An /UNLOCK whose unlock crashed: locked, as the roll-out did not ask.
    {"NOTUNLOCKED", Writer::k1006, "locked;24;4;locked;given;unlock", 96, Group::kStillLocked, false, 1, "locked"},
    // The earlier kit wrote "not locked" where it found no program: nothing was checked.
    {"EARLIER-NONE", Writer::kEarlierKit, "2026/12/12 21:35:09.88;not locked;20;-;-", 94, Group::kUnknown, false, 1,
     "unknown"},
    {"UNKNOWN", Writer::k1006, "unknown;20;-;unknown;-;lock", 95, Group::kUnknown, false, 1, "unknown"},
    // Locked, but the password check gave no answer: looked at with the unknown.
    {"NOANSWER", Writer::k1006, "locked;0;4;locked;unknown;lock", 96, Group::kUnknown, false, 1, "locked"},
    {"OTHER", Writer::k1006, "locked;0;4;locked;other;lock", 95, Group::kOtherPassword, false, 0, "locked"},
    {"UNREADPW", Writer::k1006, "locked;0;4;locked;unreadable;lock", 96, Group::kOtherPassword, false, 0, "locked"},
    {"NOTCHANGED", Writer::k1006, "locked;22;4;locked;other;change", 97, Group::kOtherPassword, false, 0, "locked"},
    {"UNREAD22", Writer::k1006, "locked;22;4;locked;unreadable;change", 98, Group::kOtherPassword, false, 0, "locked"},
    {"FOUND", Writer::k1006, "locked;0;4;not locked;given;lock", 95, Group::kFoundNotLocked, false, 0, "locked"},
    {"STALE-FOUND", Writer::k1006, "locked;0;4;not locked;given;lock", 90, Group::kFoundNotLocked, true, 3, "locked"},
    {"CHANGED", Writer::k1006, "locked;0;4;locked;given;change", 96, Group::kLockedUnderScriptPassword, false, 0, "locked"},
    {"EARLIER", Writer::kEarlierKit, "Sat 12/12/2026 9:05:01.23;locked;0;4;locked", 97, Group::kLockedUnderScriptPassword,
     false, 0, "locked"},
    {"STALE", Writer::k1006, "locked;0;4;locked;given;lock", 92, Group::kLockedUnderScriptPassword, true, 3, "locked"},
    {"SEVEN-DAYS", Writer::k1006, "locked;0;4;locked;given;lock", 93, Group::kLockedUnderScriptPassword, false, 0, "locked"},
};

std::string FileOf(const Kind& k) { return std::string(k.pc) + ".txt"; }

std::string BytesOf(const Kind& k) {
    const std::string pc = k.pc;
    switch (k.writer) {
    case Writer::k1006: return pc + ";2026/12/13 08:05:09;" + k.fields + ";1.0.0.6\r\n";
    case Writer::k1008: return pc + ";2026/12/13 08:05:09;" + k.fields + ";1.0.0.8\r\n";
    case Writer::kEarlierKit: return pc + ";" + k.fields + "\r\n";
    case Writer::kNoKit: break;
    }
    return k.fields;
}

// What its row adds to the counts: its group's, the locked where its state is, the stale where it is.
Counts AddsOf(const Kind& k) {
    return {std::string(k.state) == "locked", k.group == Group::kNotLocked, k.group == Group::kFoundNotLocked,
            k.group == Group::kUnknown, k.group == Group::kOtherPassword, k.stale};
}

const uint64_t kNow = testdays::Day(100);
const unsigned kStaleDays = 7;

Item ItemOf(const Kind& k) {
    Item item;
    item.fileName = FileOf(k);
    item.time = testdays::Day(k.day);
    std::string reason;
    item.readable = Parse(item.fileName, BytesOf(k), &item.report, &reason);
    return item;
}
// REST.txt: a PC locked under the script's password, reported on day 99.
Item LockedPc() {
    Item item;
    item.fileName = "REST.txt";
    item.time = testdays::Day(99);
    std::string reason;
    item.readable = Parse("REST.txt", kLockedPcLine, &item.report, &reason);
    return item;
}
std::vector<std::string> Order(const Summary& s) {
    std::vector<std::string> order;
    for (const Row& row : s.rows) order.push_back(row.item.fileName);
    return order;
}

// The summary's English words (the Japanese are tested beside the table of words), and Japan's clock.
class SummaryRows : public ::testing::Test {
protected:
    void SetUp() override {
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
    }
    void TearDown() override { sys::standin::Reset(); }
};

// Every kind in one folder: the groups in order, the oldest first within each.
TEST_F(SummaryRows, EveryKindInItsGroupAndPlace) {
    std::vector<Item> items{LockedPc()};
    for (const Kind& k : kKinds) items.push_back(ItemOf(k));
    const Summary s = Summarize(items, kNow, kStaleDays);
    EXPECT_EQ(Order(s), (std::vector<std::string>{
                            "NOTLOCKED.txt", "BROKEN.txt", "EARLIER-OPEN.txt",                // not locked
                            "REFUSED.txt",
                            "NOTUNLOCKED.txt",                                                // still locked
                            "EARLIER-NONE.txt", "UNKNOWN.txt", "NOANSWER.txt",                // unknown
                            "OTHER.txt", "UNREADPW.txt", "NOTCHANGED.txt", "UNREAD22.txt",    // another password
                            "STALE-FOUND.txt", "FOUND.txt",                                   // found not locked
                            "OPENED.txt", "STILL-OPEN.txt",                                   // unlocked as asked
                            "STALE.txt", "SEVEN-DAYS.txt", "CHANGED.txt", "EARLIER.txt", "REST.txt"}));
    for (const Row& row : s.rows) {
        for (const Kind& k : kKinds)
            if (row.item.fileName == FileOf(k)) { EXPECT_EQ(row.group, k.group) << FileOf(k); }
    }
    EXPECT_EQ(CountsOf(s), (Counts{13, 4, 2, 3, 4, 3}));
    EXPECT_EQ(s.Count(Group::kStillLocked), 1);
    EXPECT_EQ(s.Count(Group::kUnlocked), 2);
    EXPECT_EQ(ExitStatus(s), 1);
    const std::string table = Table(s);
    EXPECT_EQ(CountsOfTable(table),
              "[X] not locked 4, [-] no report 0, [!] still locked after /UNLOCK 1, [U] locked with a USB storage device in use 0, "
              "[?] unknown 3, [*] under another password 4, [+] found not locked at the start 2, [=] unlocked by /UNLOCK 2, [~] unlocked until a set time 0, "
              "[o] locked 5 (PCs: 21); stale 3.\r\n");
}

// Each kind beside one locked PC: its group before or after it, the counts, the status. Then the
// whole folder without it: every count less exactly what it added.
TEST_F(SummaryRows, EachKindAloneAndEachKindLeftOut) {
    const Counts all{13, 4, 2, 3, 4, 3};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(FileOf(k));
        const Summary pair = Summarize({LockedPc(), ItemOf(k)}, kNow, kStaleDays);
        const bool first = k.group != Group::kLockedUnderScriptPassword || k.day < 99;
        EXPECT_EQ(Order(pair), first ? (std::vector<std::string>{FileOf(k), "REST.txt"})
                                     : (std::vector<std::string>{"REST.txt", FileOf(k)}));
        const Counts adds = AddsOf(k);
        Counts expected = adds;
        expected.locked += 1;
        EXPECT_EQ(CountsOf(pair), expected);
        EXPECT_EQ(ExitStatus(pair), k.statusBesideALockedPc);

        std::vector<Item> rest{LockedPc()};
        for (const Kind& other : kKinds)
            if (&other != &k) rest.push_back(ItemOf(other));
        const Counts without{all.locked - adds.locked, all.notLocked - adds.notLocked, all.found - adds.found,
                             all.unknown - adds.unknown, all.other - adds.other, all.stale - adds.stale};
        EXPECT_EQ(CountsOf(Summarize(rest, kNow, kStaleDays)), without);
    }
}

// The row's columns as the table shows them: its group's mark, the state, and "stale" exactly
// where the report is older than the days given.
TEST_F(SummaryRows, StateAndAgeColumns) {
    const std::map<Group, std::string> marks = {
        {Group::kNotLocked, "[X] "},     {Group::kNoReport, "[-] "},     {Group::kStillLocked, "[!] "},
        {Group::kDeviceInUse, "[U] "},   {Group::kUnknown, "[?] "},      {Group::kOtherPassword, "[*] "},
        {Group::kFoundNotLocked, "[+] "}, {Group::kUnlocked, "[=] "},    {Group::kLockedUnderScriptPassword, "[o] "}};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(FileOf(k));
        const std::string table = Table(Summarize({ItemOf(k)}, kNow, kStaleDays));
        // Below the line of the zone and the header, each column where its header begins.
        const std::string header = LineOf(table, 1), line = LineOf(table, 2);
        ASSERT_EQ(header.find("State"), 20u);
        EXPECT_EQ(line.substr(16, 4), marks.at(k.group)) << line;
        EXPECT_EQ(line.substr(header.find("State"), std::string(k.state).size() + 1), std::string(k.state) + " ") << line;
        EXPECT_EQ(line.substr(header.find("Age"), 5), k.stale ? "stale" : "-    ") << line;
    }
}

// The exit status over every combination of the kinds of rows that decide it: each of not
// locked, unknown, stale and locked present or not.
TEST_F(SummaryRows, ExitStatusOverEveryCombination) {
    auto kind = [](const std::string& file) {
        for (const Kind& k : kKinds)
            if (file == FileOf(k)) return k;
        ADD_FAILURE() << file;
        return kKinds[0];
    };
    const Kind notLocked = kind("NOTLOCKED.txt"), unknown = kind("UNKNOWN.txt"), stale = kind("STALE.txt");
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        std::vector<Item> items;
        if (mask & 1) items.push_back(ItemOf(notLocked));
        if (mask & 2) items.push_back(ItemOf(unknown));
        if (mask & 4) items.push_back(ItemOf(stale));
        if (mask & 8) items.push_back(LockedPc());
        const int expected = (mask & 3) ? 1 : (mask & 4) ? 3 : 0;
        EXPECT_EQ(ExitStatus(Summarize(items, kNow, kStaleDays)), expected);
    }
}

// A field a spreadsheet reads as the start of a formula starts with a quote mark; the CSV has
// the summary's rows, in its order.
TEST_F(SummaryRows, CsvDefusesEveryFormulaStart) {
    const std::pair<std::string, std::string> rows[] = {
        {"=1+1.txt", "'=1+1.txt"}, {"+1.txt", "'+1.txt"}, {"-1.txt", "'-1.txt"}, {"@SUM(A1).txt", "'@SUM(A1).txt"},
        // A tab or a carriage return would start a formula too: shown as '?', as on the screen.
        {"\t=1.txt", "?=1.txt"}, {"\r=1.txt", "?=1.txt"},
        {"A=1.txt", "A=1.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        Item item;
        item.fileName = row.first;
        item.time = kNow;
        EXPECT_EQ(Csv(Summarize({item}, kNow, kStaleDays)),
                  "PC,Group,State,Lock,Check,At start,Password,Age,Reported (UTC+09:00),PC clock,Unlocked by,"
                  "Unlocked at (UTC+09:00),Unlocked how,Locked at (UTC+09:00),Listed,Note\r\n\"" + row.second +
                      "\",\"not locked\",\"unreadable\",\"?\",\"?\",\"?\",\"?\",\"-\",\"2026/12/14 09:00:00\",\"?\",\"?\",\"?\","
                      "\"?\",\"?\",\"-\",\"\"\r\n");
    }
}

// The list of PCs that should report: each without a report is a row "no report", after those
// not locked, counted apart and in the status; a report of a PC not on it is marked. Names match in either
// case, as Windows' do.
TEST_F(SummaryRows, PcsOfTheListWithoutAReport) {
    std::vector<Item> items{LockedPc()};
    std::vector<std::string> expected{"rest", "GHOST1", "ghost2"};
    for (const Kind& k : kKinds) {
        items.push_back(ItemOf(k));
        const std::string file = FileOf(k);
        if (file != "FOUND.txt") expected.push_back(file.substr(0, file.size() - 4));
    }
    const Summary s = Summarize(items, kNow, kStaleDays, &expected);
    ASSERT_EQ(s.rows.size(), items.size() + 2);
    EXPECT_EQ(s.rows[4].item.fileName, "GHOST1");
    EXPECT_EQ(s.rows[5].item.fileName, "ghost2");
    EXPECT_EQ(s.rows[5].group, Group::kNoReport);
    EXPECT_EQ(CountsOf(s), (Counts{13, 4, 2, 3, 4, 3})) << "the reports count as they did";
    EXPECT_EQ(s.Count(Group::kNoReport), 2);
    EXPECT_EQ(s.notListed, 1);
    const std::string table = Table(s);
    EXPECT_EQ(CountsOfTable(table),
              "[X] not locked 4, [-] no report 2, [!] still locked after /UNLOCK 1, [U] locked with a USB storage device in use 0, "
              "[?] unknown 3, [*] under another password 4, [+] found not locked at the start 2, [=] unlocked by /UNLOCK 2, [~] unlocked until a set time 0, "
              "[o] locked 5 (PCs: 23); stale 3, not in the list 1.\r\n");
    EXPECT_NE(table.find("GHOST1          [-] no report  -    -     -     -\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("not in the list\r\n"), std::string::npos) << table;
    for (const Row& row : s.rows)
        EXPECT_EQ(row.listed, row.item.fileName == "FOUND.txt" ? Listed::kNotListed : Listed::kListed) << row.item.fileName;

    // Only a missing PC, beside locked ones: not all locked.
    const std::vector<std::string> one{"REST", "GHOST1"};
    EXPECT_EQ(ExitStatus(Summarize({LockedPc()}, kNow, kStaleDays, &one)), 1);
    const std::vector<std::string> all{"REST"};
    EXPECT_EQ(ExitStatus(Summarize({LockedPc()}, kNow, kStaleDays, &all)), 0);
}

// Who unlocked a PC not locked, or found not locked at its start: from its report's records,
// in this PC's local time (UTC+9 here), the unlock only where no lock came after it.
TEST_F(SummaryRows, WhoUnlockedEachPcNotLocked) {
    const std::string open = ";2026/12/13 08:05:09;not locked;0;3;not locked;-;unlock;local;";
    const std::string found = ";2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;";
    const std::string locked = ";2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;";
    struct Case {
        const char* name;
        std::string rest;  // after the name
        const char* note;
        const char* csv;   // the record's columns and Listed
    } cases[] = {
        {"A", open + "OFFICE\\tanaka;2026/12/12 05:03:00;dialog;2026/12/11 23:00:00;1.0.0.8\r\n",
         "unlocked by OFFICE\\tanaka 2026/12/12 14:03:00, dialog",
         "\"OFFICE\\tanaka\",\"2026/12/12 14:03:00\",\"dialog\",\"2026/12/12 08:00:00\",\"-\""},
        {"B", found + "\x83\x5c\x95\x5c\\\x93\x63\x92\x86;2026/12/12 05:03:00;command line;-;1.0.0.8\r\n",
         "unlocked by \x83\x5c\x95\x5c\\\x93\x63\x92\x86 2026/12/12 14:03:00, command line",
         "\"\x83\x5c\x95\x5c\\\x93\x63\x92\x86\",\"2026/12/12 14:03:00\",\"command line\",\"-\",\"-\""},
        // Locked by Kovalith after that unlock, and yet found not locked: something else opened it.
        {"C", open + "OFFICE\\tanaka;2026/12/12 05:03:00;dialog;2026/12/12 06:00:00;1.0.0.8\r\n",
         "not unlocked by Kovalith since its lock of 2026/12/12 15:00:00",
         "\"OFFICE\\tanaka\",\"2026/12/12 14:03:00\",\"dialog\",\"2026/12/12 15:00:00\",\"-\""},
        {"D", open + "-;-;-;-;1.0.0.8\r\n", "no unlock recorded", "\"-\",\"-\",\"-\",\"-\",\"-\""},
        {"E", locked + "OFFICE\\tanaka;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", "",
         "\"OFFICE\\tanaka\",\"2026/12/12 14:03:00\",\"dialog\",\"-\",\"-\""},
        // The kit of 1.0.0.7 read no records: nothing is said of them.
        {"F", open + "1.0.0.7\r\n", "", "\"?\",\"?\",\"?\",\"?\",\"-\""},
        // An account a spreadsheet would take for a formula.
        {"G", open + "=cmd|' /c calc'!A0;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n",
         "unlocked by =cmd|' /c calc'!A0 2026/12/12 14:03:00, dialog",
         "\"'=cmd|' /c calc'!A0\",\"2026/12/12 14:03:00\",\"dialog\",\"-\",\"-\""},
        // An /UNLOCK that found the PC locked and opened it: the roll-out's own unlock, whatever
        // the records read before it say (here a lock after the last unlock).
        {"H", ";2026/12/13 08:05:09;not locked;0;3;locked;-;unlock;local;OFFICE\\tanaka;2026/12/12 05:03:00;dialog;"
              "2026/12/12 06:00:00;1.0.0.8\r\n",
         "unlocked by this start's /UNLOCK",
         "\"this start's /UNLOCK\",\"-\",\"command line\",\"2026/12/12 15:00:00\",\"-\""},
        // An /UNLOCK that found it open already: who opened it before, as for any other.
        {"I", ";2026/12/13 08:05:09;not locked;0;3;not locked;-;unlock;local;-;-;-;2026/12/12 06:00:00;1.0.0.8\r\n",
         "not unlocked by Kovalith since its lock of 2026/12/12 15:00:00", "\"-\",\"-\",\"-\",\"2026/12/12 15:00:00\",\"-\""},
        // A start refused: why, in the note.
        {"J", ";2026/12/13 08:05:09;unknown;5;-;unknown;-;change;-;-;-;-;-;password file;1.0.0.8\r\n",
         "refused: the password in its file was not taken (run it by hand to see why)", "\"-\",\"-\",\"-\",\"-\",\"-\""},
        {"K", ";2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;code page;1.0.0.8\r\n",
         "refused: a parameter holds a character outside code page 932", "\"-\",\"-\",\"-\",\"-\",\"-\""},
        // An /UNLOCK whose unlock crashed: the note says the roll-out's own asking failed.
        {"M", ";2026/12/13 08:05:09;locked;24;4;locked;given;unlock;local;-;-;-;-;1.0.0.8\r\n",
         "still locked: the start's /UNLOCK did not open it", "\"-\",\"-\",\"-\",\"-\",\"-\""},
        // The last second a record holds is in the year 10000 nine hours east: it stays in UTC,
        // and the year keeps four digits.
        {"L", open + "OFFICE\\tanaka;9999/12/31 23:59:59;dialog;-;1.0.0.8\r\n",
         "unlocked by OFFICE\\tanaka 9999/12/31 23:59:59 UTC, dialog",
         "\"OFFICE\\tanaka\",\"9999/12/31 23:59:59 UTC\",\"dialog\",\"-\",\"-\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item;
        item.fileName = std::string(c.name) + ".txt";
        item.time = kNow;
        std::string reason;
        ASSERT_TRUE(Parse(item.fileName, c.name + c.rest, &item.report, &reason)) << reason;
        item.readable = true;
        const Summary s = Summarize({item}, kNow, kStaleDays);
        EXPECT_EQ(LastUnlockText(s.rows[0]), c.note);
        const std::string table = Table(s);
        const std::string row = LineOf(table, 2);  // below the zone's line and the header
        EXPECT_EQ(row.substr(row.size() - 19), "2026/12/14 09:00:00");
        // The note on a line of its own under its row, and the CSV's last field, the same.
        if (*c.note) EXPECT_EQ(LineOf(table, 3), "    " + std::string(c.note));
        else EXPECT_EQ(LineOf(table, 3).compare(0, 4, "[X] "), 0) << table;
        const std::string csv = Csv(s), note = ",\"" + std::string(c.note) + "\"";
        EXPECT_EQ(csv.substr(csv.size() - std::string(c.csv).size() - note.size() - 2), std::string(c.csv) + note + "\r\n");
    }
}

// The table's columns as wide as what they hold: an earlier kit's date of any length, "future",
// a long state never run into the next field.
TEST_F(SummaryRows, ColumnsNeverRunTogether) {
    Item future;
    future.fileName = "FUTURE.txt";
    future.time = kNow + kTicksPerDay;
    std::string reason;
    ASSERT_TRUE(Parse(future.fileName, "FUTURE;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n",
                      &future.report, &reason));
    future.readable = true;
    Item earlier;
    earlier.fileName = "EARLIER.txt";
    earlier.time = kNow;
    ASSERT_TRUE(Parse(earlier.fileName, "EARLIER;Sat 12/12/2026 21:35:09.88;not locked;2;3;not locked\r\n",
                      &earlier.report, &reason));
    earlier.readable = true;
    const std::vector<std::string> list{"FUTURE"};
    const std::string table = Table(Summarize({future, earlier}, kNow, kStaleDays, &list));
    EXPECT_NE(table.find(" future 2026/12/15 09:00:00\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find(" 2026/12/14 09:00:00\r\n    not in the list\r\n"), std::string::npos) << table;
    // Every line's columns start where the header's do.
    const size_t header = LineOf(table, 1).find("Reported"), row = table.find("2026/12/14");
    EXPECT_EQ(row - (table.rfind("\r\n", row) + 2), header) << table;
}

// A file name far longer than a computer's (anyone who writes to the share can make one) widens
// no column: it stands whole on its own line, and every row keeps the columns of the header.
TEST_F(SummaryRows, ALongFileNameWidensNoColumn) {
    Item locked;
    locked.fileName = "PC-FIFTEEN-LONG.txt";
    locked.time = kNow;
    std::string reason;
    ASSERT_TRUE(Parse(locked.fileName, "PC-FIFTEEN-LONG;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n",
                      &locked.report, &reason));
    locked.readable = true;
    Item wide;
    std::string name;
    for (int i = 0; i < 20; ++i) name += "UNREADABLE";
    wide.fileName = name + ".txt";
    wide.time = kNow;
    const std::string table = Table(Summarize({locked, wide}, kNow, kStaleDays));
    // Whole, in lines of the console's 79 columns.
    const std::string folded = name.substr(0, 79) + "\r\n" + name.substr(79, 79) + "\r\n" + name.substr(158) + ".txt\r\n";
    EXPECT_NE(table.find("\r\n" + folded + std::string(16, ' ') + "[X] unreadable "), std::string::npos) << table;
    EXPECT_NE(table.find("\r\nPC-FIFTEEN-LONG [o] locked     "), std::string::npos) << table;
    EXPECT_EQ(LineOf(table, 1).find("State"), 20u) << table;
}

// A report whose file name differs in case from the PC's (an earlier kit's pc05.txt, a hand
// copy's PC06.TXT) is that PC's report, as Windows matches names, and the list finds it.
TEST_F(SummaryRows, AReportUnderItsNameInAnyCase) {
    std::vector<Item> items;
    for (const char* file : {"pc05.txt", "PC06.TXT", "Pc07.Txt"}) {
        Item item;
        item.fileName = file;
        item.time = kNow;
        std::string name = file;
        name = name.substr(0, name.size() - 4);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string reason;
        item.readable = Parse(file, name + ";2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", &item.report, &reason);
        EXPECT_TRUE(item.readable) << file << ": " << reason;
        items.push_back(item);
    }
    const std::vector<std::string> list{"PC05", "pc06", "PC07"};
    const Summary s = Summarize(items, kNow, kStaleDays, &list);
    EXPECT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.locked, 3);
    EXPECT_EQ(s.Count(Group::kNoReport), 0);
    EXPECT_EQ(ExitStatus(s), 0);
    Report r;
    std::string reason;
    EXPECT_FALSE(Parse("PC08.txt", "PC05;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", &r, &reason))
        << "another PC's name is still no report of this file's";
    EXPECT_FALSE(Parse("PC05.txt.bak", "PC05;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", &r, &reason));
}

}  // namespace

namespace {

// A report's file time against this PC's clock, across the ten minutes' tolerance: dated ahead by
// more, it is marked "future", counted among the stale (never the status 0) and said in the last
// line; with /DAYS:0 as with 7.
TEST_F(SummaryRows, AReportDatedAheadIsNeverAllWell) {
    const uint64_t kSecond = 10000000, kMinute = 60 * kSecond;
    struct Offset {
        const char* name;
        int64_t ahead;  // the report's file time minus the summary's, in FILETIME ticks
        unsigned days;
        bool future;
        int stale, status;
        const char* age;
    };
    const Offset offsets[] = {
        {"a_day_behind", -static_cast<int64_t>(kTicksPerDay), 7, false, 0, 0, "-"},
        {"now", 0, 7, false, 0, 0, "-"},
        {"a_second_ahead", static_cast<int64_t>(kSecond), 7, false, 0, 0, "-"},
        {"nine_minutes_ahead", static_cast<int64_t>(9 * kMinute), 7, false, 0, 0, "-"},
        {"ten_minutes_ahead", static_cast<int64_t>(10 * kMinute), 7, false, 0, 0, "-"},
        {"ten_minutes_and_a_tick", static_cast<int64_t>(10 * kMinute + 1), 7, true, 1, 3, "future"},
        {"eleven_minutes", static_cast<int64_t>(11 * kMinute), 7, true, 1, 3, "future"},
        {"a_day_ahead", static_cast<int64_t>(kTicksPerDay), 7, true, 1, 3, "future"},
        {"a_day_ahead_days_0", static_cast<int64_t>(kTicksPerDay), 0, true, 1, 3, "future"},
        {"eighty_years_ahead", static_cast<int64_t>(80 * 365 * kTicksPerDay), 7, true, 1, 3, "future"},
        {"eight_days_behind", -static_cast<int64_t>(8 * kTicksPerDay), 7, false, 1, 3, "stale"},
    };
    for (const Offset& o : offsets) {
        SCOPED_TRACE(o.name);
        Item item = LockedPc();
        item.fileName = "AHEAD.txt";
        item.time = static_cast<uint64_t>(static_cast<int64_t>(kNow) + o.ahead);
        std::string reason;
        ASSERT_TRUE(Parse("AHEAD.txt", "AHEAD;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", &item.report, &reason));
        Item rest = LockedPc();
        rest.time = kNow;
        const Summary s = Summarize({item, rest}, kNow, o.days);
        const Row& row = s.rows[0].item.fileName == "AHEAD.txt" ? s.rows[0] : s.rows[1];
        EXPECT_EQ(row.future, o.future);
        EXPECT_EQ(s.stale, o.stale);
        EXPECT_EQ(s.future, o.future ? 1 : 0);
        EXPECT_EQ(ExitStatus(s), o.status);
        EXPECT_EQ(FieldsOf(row).age, o.age);
        const std::string line = CountsLine(s);
        EXPECT_EQ(line.substr(line.find(" (PCs:")),
                  o.future ? " (PCs: 2); stale 1 (1 of them dated ahead)." : " (PCs: 2); stale " + std::to_string(o.stale) + ".");
    }
}

// The report's own time, its PC's clock at the run, against this PC's clock at the summary
// (2026/12/14 09:00:00 here) across the same tolerance, its file time now: a PC whose clock runs
// ahead, or a report written by hand with a later time, is marked as one dated ahead. An earlier
// kit's date, in whatever form Windows gave it, is never compared.
TEST_F(SummaryRows, APcClockAheadIsNeverAllWell) {
    const struct {
        const char* clock;
        bool future;
    } clocks[] = {
        {"2026/12/13 08:05:09", false},
        {"2026/12/14 09:00:00", false},
        {"2026/12/14 09:10:00", false},
        {"2026/12/14 09:10:01", true},
        {"2026/12/15 09:00:00", true},
        {"2099/01/01 00:00:00", true},
    };
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.clock);
        Item item = LockedPc();
        item.fileName = "AHEAD.txt";
        item.time = kNow;
        std::string reason;
        ASSERT_TRUE(Parse("AHEAD.txt", std::string("AHEAD;") + c.clock + ";locked;0;4;locked;given;lock;1.0.0.6\r\n",
                          &item.report, &reason)) << reason;
        const Summary s = Summarize({item}, kNow, kStaleDays);
        EXPECT_EQ(s.rows.at(0).future, c.future);
        EXPECT_EQ(s.stale, c.future ? 1 : 0);
        EXPECT_EQ(ExitStatus(s), c.future ? 3 : 0);
        EXPECT_EQ(FieldsOf(s.rows.at(0)).age, c.future ? "future" : "-");
    }
    Item earliest = LockedPc();
    earliest.fileName = "EARLIEST.txt";
    earliest.time = kNow;
    std::string reason;
    ASSERT_TRUE(Parse("EARLIEST.txt", "EARLIEST;Mon 01/01/2099 10:00:00.00;locked;0;4;locked\r\n", &earliest.report, &reason))
        << reason;
    EXPECT_FALSE(Summarize({earliest}, kNow, kStaleDays).rows.at(0).future);
}

}  // namespace

namespace {

// A strict reader of the CSV: the whole file code page 932 (glibc's table, which Python's cp932
// shares pair for pair), then its fields by RFC 4180 in UTF-8, where no byte of a character is a
// quote or a comma. False where either fails.
bool ReadCsvStrictly(const std::string& cp932, std::vector<std::vector<std::string>>* rows) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(cp932), out(4 * cp932.size() + 4, '\0');
    char* from = &in[0];
    char* to = &out[0];
    size_t left = in.size(), room = out.size();
    const bool whole = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    if (!whole) return false;
    const std::string text = out.substr(0, out.size() - room);
    rows->clear();
    std::vector<std::string> row;
    std::string field;
    for (size_t i = 0; i < text.size();) {
        field.clear();
        if (text[i] != '"') {
            // Unquoted (the header): up to the next comma or line end, no quote in it.
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                if (text[i] == '"') return false;
                field += text[i++];
            }
        } else {
            for (++i;; ++i) {
                if (i >= text.size()) return false;
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
                else if (text[i] == '"') break;
                else field += text[i];
            }
            ++i;
        }
        row.push_back(field);
        if (text.compare(i, 1, ",") == 0) ++i;
        else if (text.compare(i, 2, "\r\n") == 0) i += 2, rows->push_back(row), row.clear();
        else return false;
    }
    return row.empty();
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Every byte value at every place of the report's free fields (an earlier kit's date, the PC's
// name) comes out of the CSV as a whole code page 932 text: a byte that is a character alone
// stays, any other is '?'; a strict reader reads every row's 16 fields back.
TEST_F(SummaryRows, EveryByteOfAFreeFieldIsAWholeCsvText) {
    sys::standin::TheSystem().japanese = true;
    int rowsRead = 0;
    for (unsigned v = 0; v < 256; ++v) {
        const char b = static_cast<char>(v);
        // A byte that is a character alone in code page 932: ASCII and half-width katakana.
        const bool alone = (v >= 0x20 && v < 0x7F) || (v >= 0xA1 && v <= 0xDF);
        const std::string kept = alone ? std::string(1, b) : std::string("?");
        // A field that would start a formula starts with a quote mark.
        const std::string formula = std::string("=+-@").find(b) != std::string::npos && v ? "'" : "";
        // The bytes next to it are below 0x40: never a second byte, so a lead byte stands alone.
        const struct {
            std::string name, date, shownName, shownDate;
        } places[] = {
            {"12", std::string(1, b) + "1+1", "12", formula + kept + "1+1"},
            {"12", "1" + std::string(1, b) + "+1", "12", "1" + kept + "+1"},
            {"12", "1+1" + std::string(1, b), "12", "1+1" + kept},
            {std::string(1, b) + "12", "1+1", formula + kept + "12", "1+1"},
            {"1" + std::string(1, b) + "2", "1+1", "1" + kept + "2", "1+1"},
        };
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << "byte " << std::hex << v << " name " << p.name << " date " << p.date);
            Item item;
            item.fileName = p.name + ".txt";
            item.time = kNow;
            std::string reason;
            // What the kit's reading refuses (a control character, a ';', a name Windows refuses)
            // never reaches the CSV.
            item.readable = Parse(item.fileName, p.name + ";" + p.date + ";locked;0;4;locked\r\n", &item.report, &reason);
            if (!item.readable) continue;
            std::vector<std::vector<std::string>> rows;
            ASSERT_TRUE(ReadCsvStrictly(Csv(Summarize({item}, kNow, kStaleDays)), &rows));
            ASSERT_EQ(rows.size(), 2u);
            ASSERT_EQ(rows[1].size(), 16u);
            std::vector<std::vector<std::string>> expected;
            ASSERT_TRUE(ReadCsvStrictly(Quoted(p.shownName) + "," + Quoted(p.shownDate) + "\r\n", &expected));
            EXPECT_EQ(rows[1][0], expected[0][0]);
            EXPECT_EQ(rows[1][9], expected[0][1]);
            ++rowsRead;
        }
    }
    // Of 256 bytes in five places, those the reading takes: in the date all but the 33 control
    // characters and ';' (222, three times); in the name all but those and \ / : * ? " < > |
    // (213, twice).
    EXPECT_EQ(rowsRead, 3 * 222 + 2 * 213);
}

// Every pair of a lead byte and a second byte in an earlier kit's date: the CSV reads strictly;
// a pair the code page defines stays, one it leaves undefined is '?' and its second byte read
// alone.
TEST_F(SummaryRows, EveryPairInAFreeFieldIsAWholeCsvText) {
    sys::standin::TheSystem().japanese = true;
    const std::pair<const char*, const char*> shown[] = {
        {"\x82\xA0", "\x82\xA0"},  // あ
        {"\x81\x5C", "\x81\x5C"},  // ―, whose second byte is that of '\\'
        {"\x87\x40", "\x87\x40"},  // ①, NEC's row
        {"\xF0\x40", "\xF0\x40"},  // a character of the user's own area
        {"\x85\x40", "?@"},         // no character: '?', and '@' alone
        {"\xEB\x9F", "??"},          // the second byte a lead byte itself, with nothing after it
        {"\x81\xAD", "?\xAD"},      // ｭ alone after it
        {"\xFC\xFC", "??"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.second);
        Item item;
        item.fileName = "PC01.txt";
        item.time = kNow;
        std::string reason;
        ASSERT_TRUE(Parse(item.fileName, std::string("PC01;1+") + s.first + ";locked;0;4;locked\r\n", &item.report, &reason));
        item.readable = true;
        const std::string csv = Csv(Summarize({item}, kNow, kStaleDays));
        std::vector<std::vector<std::string>> rows;
        ASSERT_TRUE(ReadCsvStrictly(csv, &rows)) << csv;
        std::vector<std::vector<std::string>> expected;
        ASSERT_TRUE(ReadCsvStrictly(Quoted(std::string("1+") + s.second) + "\r\n", &expected));
        EXPECT_EQ(rows[1][9], expected[0][0]);
    }
    int pairs = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (unsigned second = 0x40; second <= 0xFC; ++second) {
            if (second == 0x7F) continue;
            Item item;
            item.fileName = "PC01.txt";
            item.time = kNow;
            std::string reason;
            const std::string date = std::string("1+") + static_cast<char>(lead) + static_cast<char>(second);
            ASSERT_TRUE(Parse(item.fileName, "PC01;" + date + ";locked;0;4;locked\r\n", &item.report, &reason));
            item.readable = true;
            std::vector<std::vector<std::string>> rows;
            ASSERT_TRUE(ReadCsvStrictly(Csv(Summarize({item}, kNow, kStaleDays)), &rows)) << lead << " " << second;
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 60 * 188);
}

}  // namespace

namespace {

// The columns a line of code page 932 takes in a console, counted from its characters as
// Unicode gives them (glibc's table): a half-width kana or an ASCII character one, any other
// (the double-byte ones, all full-width) two. -1 where the line is no whole text of the code page.
int DisplayColumns(const std::string& cp932) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    std::string in(cp932), out(4 * cp932.size() + 4, '\0');
    char* from = &in[0];
    char* to = &out[0];
    size_t left = in.size(), room = out.size();
    const bool whole = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    if (!whole) return -1;
    int columns = 0;
    for (size_t i = 0; i + 4 <= out.size() - room; i += 4) {
        const uint32_t c = static_cast<unsigned char>(out[i]) | static_cast<unsigned char>(out[i + 1]) << 8 |
                           static_cast<unsigned char>(out[i + 2]) << 16;
        columns += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    }
    return columns;
}

}  // namespace

// A hostile folder (names far longer than a computer's, in kanji and in half-width kana, an account
// as long as a report holds, a list that leaves PCs off it) on a Japanese and an English Windows:
// every line of the console's table within XP's 80 columns less the cursor's, and every row with
// its group's mark.
TEST_F(SummaryRows, TheConsoleFitsEightyColumns) {
    std::string kanji, kana, account = "OFFICE\\";
    for (int i = 0; i < 40; ++i) kanji += "\x95\x5c";   // 表, whose second byte is '\'
    for (int i = 0; i < 100; ++i) kana += "\xB1";       // ｱ
    for (int i = 0; i < 120; ++i) account += "\x83\x5c";  // ソ
    std::vector<Item> items;
    auto add = [&](const std::string& name, const std::string& line) {
        Item item;
        item.fileName = name + ".txt";
        item.time = kNow;
        std::string reason;
        item.readable = Parse(item.fileName, line, &item.report, &reason);
        items.push_back(item);
    };
    add(std::string(200, 'L'), "x");
    add(kanji, "x");
    add(kana, "x");
    add("PC-ACCOUNT", "PC-ACCOUNT;2026/12/14 09:00:00;not locked;2;3;not locked;-;lock;local;" + account +
                          ";2026/12/12 22:56:37;dialog;2026/12/12 22:56:35;1.0.0.8\r\n");
    ASSERT_TRUE(items.back().readable);
    add("PC-DEVICE", "PC-DEVICE;2026/12/14 09:00:00;locked;0;4;locked;given;lock;local;-;-;-;-;in use;-;1.0.0.9\r\n");
    ASSERT_TRUE(items.back().readable);
    add("PC-FIFTEEN-LONG", "PC-FIFTEEN-LONG;2026/12/14 09:00:00;unknown;5;-;unknown;-;lock;-;-;-;-;-;password file;1.0.0.8\r\n");
    ASSERT_TRUE(items.back().readable);
    const std::vector<std::string> list{"PC-DEVICE", "\x83\x5c\x95\x5c\x94\x5c\x83\x5c\x95\x5c\x94\x5c\x83\x5c"};
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese ? "ja" : "en");
        sys::standin::TheSystem().japanese = japanese;
        const Summary s = Summarize(items, kNow, kStaleDays, &list);
        const std::string table = Table(s);
        size_t lines = 0, marks = 0;
        for (size_t at = 0; at < table.size(); ++lines) {
            const size_t end = table.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "every line ends";
            const std::string line = table.substr(at, end - at);
            if (japanese) {
                EXPECT_LE(DisplayColumns(line), 79) << line;
                EXPECT_GE(DisplayColumns(line), 0) << "no character cut in two: " << line;
            } else {
                EXPECT_LE(line.size(), 79u) << line;
            }
            marks += line.size() > 20 && line.compare(16, 1, "[") == 0 && line.compare(18, 2, "] ") == 0;
            at = end + 2;
        }
        EXPECT_EQ(marks, s.rows.size()) << "every row with its mark where the header puts it\n" << table;
        EXPECT_GT(lines, s.rows.size() + 3) << table;
        // Nothing lost in the breaking: the account whole, once the lines are joined again.
        std::string joined = table;
        for (size_t at; (at = joined.find("\r\n    ")) != std::string::npos;) joined.erase(at, 6);
        EXPECT_NE(joined.find(account), std::string::npos);
    }
}
