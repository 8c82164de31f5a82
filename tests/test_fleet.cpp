// The fleet's programs on the stand-ins: the report's strict reading, the summary's groups, the startup run against a stand-in Kovalith.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "contract/kovalith.h"
#include "fleet/calendar.h"
#include "fleet/report.h"
#include "fleet/startup_run.h"
#include "fleet/summary.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "store/lock_registry.h"
#include "tests/registry_fixture.h"
#include "tests/days.h"

namespace {

using namespace fleet;

// --- The report: what the kit writes is read back; anything else is refused with a reason.

struct ParseCase {
    const char* name;
    std::string file;
    std::string bytes;
    const char* reason;  // nullptr: accepted
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const std::string kOk = "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n";

class ReportParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ReportParse, AcceptsOnlyWhatTheKitWrites) {
    const ParseCase& c = GetParam();
    Report report;
    std::string reason;
    bool accepted = Parse(c.file, c.bytes, &report, &reason);
    if (!c.reason) {
        EXPECT_TRUE(accepted) << reason;
        // Each kit's line is written back as that kit wrote it, through the same columns; the
        // earlier kit's date is Windows' own, which no kit writes.
        if (report.form != ReportForm::kEarlierKit) { EXPECT_EQ(Format(report), c.bytes); }
    } else {
        EXPECT_FALSE(accepted);
        EXPECT_EQ(reason, c.reason);
    }
}

const std::string kPc01 = "PC01;2026/12/13 08:05:09;not locked;0;3;not locked;-;lock;local;";

INSTANTIATE_TEST_SUITE_P(
    Table, ReportParse,
    ::testing::Values(
        ParseCase{"written_by_the_kit", "PC01.txt", kOk, nullptr},
        ParseCase{"not_locked", "PC01.txt", "PC01;2026/12/13 08:05:09;not locked;2;3;not locked;-;lock;1.0.0.6\r\n", nullptr},
        ParseCase{"unknown_no_program", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;20;-;unknown;-;lock;1.0.0.6\r\n", nullptr},
        ParseCase{"change_third_password", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;22;4;locked;other;change;1.0.0.6\r\n", nullptr},
        ParseCase{"lock_timed_out", "PC01.txt", "PC01;2026/12/13 08:05:09;not locked;23;3;not locked;-;lock;1.0.0.6\r\n", nullptr},
        ParseCase{"lock_status_past_the_kits", "PC01.txt", "PC01;2026/12/13 08:05:09;not locked;25;3;not locked;-;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"earlier_kit", "PC01.txt", "PC01;Sat 12/12/2026 9:05:01.23;locked;0;4;locked\r\n", nullptr},
        ParseCase{"earlier_kit_no_program", "PC01.txt", "PC01;2026/12/12 21:35:09.88;not locked;20;-;-\r\n", nullptr},
        // The file: its name, its one line.
        ParseCase{"copy_of_a_report", "copy of PC01.txt", kOk, "name"},
        ParseCase{"percent_name", "%a.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "name"},
        ParseCase{"semicolon_name", ";X.txt", ";X;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;1.0.0.7\r\n", "fields"},
        ParseCase{"name_of_16", "PC0123456789ABCD.txt", "PC0123456789ABCD;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "name"},
        ParseCase{"cut_name", "C32             x.txt", "C32;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "name"},
        ParseCase{"empty", "PC01.txt", "", "not one line"},
        ParseCase{"no_line_end", "PC01.txt", kOk.substr(0, kOk.size() - 2), "not one line"},
        ParseCase{"lf_only", "PC01.txt", kOk.substr(0, kOk.size() - 2) + "\n", "not one line"},
        ParseCase{"two_lines", "PC01.txt", kOk + kOk, "not one line"},
        ParseCase{"blank_first_line", "PC01.txt", "\r\n" + kOk, "not one line"},
        ParseCase{"byte_order_mark", "PC01.txt", "\xEF\xBB\xBF" + kOk, "name"},
        ParseCase{"too_long", "PC01.txt", std::string(700, 'x') + "\r\n", "too long"},
        // The fields: every word and number, and the time.
        ParseCase{"carriage_return_in_time", "PC01.txt", "PC01;2026/12/13 08:05\r09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "time"},
        ParseCase{"control_in_time", "PC01.txt", "PC01;2026/12/13\x1b[2J8:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "time"},
        ParseCase{"time_other_format", "PC01.txt", "PC01;2026/12/13 8:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", "time"},
        ParseCase{"wrong_word", "PC01.txt", "PC01;2026/12/13 08:05:09;LOCKED;0;4;locked;given;lock;1.0.0.6\r\n", "words"},
        ParseCase{"status_not_a_number", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4 & x;locked;given;lock;1.0.0.6\r\n", "words"},
        ParseCase{"status_with_leading_zero", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;00;4;locked;given;lock;1.0.0.6\r\n", "words"},
        ParseCase{"empty_field", "PC01.txt", "PC01;;locked;0;4;locked;given;lock;1.0.0.6\r\n", "time"},
        ParseCase{"seven_fields", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given\r\n", "fields"},
        ParseCase{"eleven_fields", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;1.0.0.7;x\r\n", "fields"},
        // The records' four fields: an unlock whole or not at all, its account any a record holds.
        ParseCase{"unlock_recorded", "PC01.txt", kPc01 + "OFFICE\\tanaka;2026/12/12 05:03:00;dialog;2026/12/11 23:00:00;1.0.0.8\r\n", nullptr},
        ParseCase{"unlock_recorded_no_lock", "PC01.txt", kPc01 + "OFFICE\\tanaka;2026/12/12 05:03:00;command line;-;1.0.0.8\r\n", nullptr},
        ParseCase{"lock_recorded_only", "PC01.txt", kPc01 + "-;-;-;2026/12/11 23:00:00;1.0.0.8\r\n", nullptr},
        ParseCase{"account_named_dash", "PC01.txt", kPc01 + "-;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", nullptr},
        ParseCase{"account_of_kanji", "PC01.txt", kPc01 + "\x83\x5c\x95\x5c\\\x93\x63\x92\x86;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", nullptr},
        ParseCase{"account_longest", "PC01.txt", kPc01 + std::string(255, 'n') + ";2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", nullptr},
        ParseCase{"account_too_long", "PC01.txt", kPc01 + std::string(256, 'n') + ";2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", "combination"},
        ParseCase{"account_control", "PC01.txt", kPc01 + "OFFICE\\ta\x1bnaka;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", "combination"},
        ParseCase{"account_lead_byte_alone", "PC01.txt", kPc01 + "tanaka\x83;2026/12/12 05:03:00;dialog;-;1.0.0.8\r\n", "combination"},
        ParseCase{"unlock_without_a_way", "PC01.txt", kPc01 + "OFFICE\\tanaka;2026/12/12 05:03:00;-;-;1.0.0.8\r\n", "combination"},
        ParseCase{"unlock_without_a_time", "PC01.txt", kPc01 + "OFFICE\\tanaka;-;dialog;-;1.0.0.8\r\n", "combination"},
        ParseCase{"unlock_way_word", "PC01.txt", kPc01 + "OFFICE\\tanaka;2026/12/12 05:03:00;Dialog;-;1.0.0.8\r\n", "words"},
        ParseCase{"lock_time_word", "PC01.txt", kPc01 + "-;-;-;yesterday;1.0.0.8\r\n", "words"},
        ParseCase{"unlock_time_feb_30", "PC01.txt", kPc01 + "a;2026/02/30 05:03:00;dialog;-;1.0.0.8\r\n", "combination"},
        ParseCase{"thirteen_fields", "PC01.txt", kPc01 + "-;-;-;1.0.0.8\r\n", "fields"},
        ParseCase{"written_by_this_kit", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;share;1.0.0.7\r\n", nullptr},
        ParseCase{"program_word", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;Local;1.0.0.7\r\n", "words"},
        // No program run: only where the kit started none.
        ParseCase{"no_program_run", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;20;-;unknown;-;lock;-;1.0.0.7\r\n", nullptr},
        ParseCase{"no_program_but_a_check", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;-;1.0.0.7\r\n", "combination"},
        ParseCase{"no_program_but_an_answer", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;9;-;unknown;-;lock;-;1.0.0.7\r\n", "combination"},
        ParseCase{"version_not_digits", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0a\r\n", "words"},
        // Combinations the kit never writes.
        ParseCase{"locked_but_check_says_not", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;3;locked;given;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"lock_status_of_a_state_check", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;4;4;locked;given;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"password_asked_of_an_unlocked_pc", "PC01.txt", "PC01;2026/12/13 08:05:09;not locked;0;3;locked;given;unlock;1.0.0.6\r\n", "combination"},
        ParseCase{"locked_without_password_asked", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;-;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"status_22_outside_change", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;22;4;locked;other;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"no_check_but_a_state", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;-;locked;-;lock;1.0.0.6\r\n", "combination"},
        ParseCase{"earlier_kit_locked_check_3", "PC01.txt", "PC01;2026/12/12 21:35:09.88;locked;0;3;locked\r\n", "combination"},
        // A file of the PC's under another case: Windows' name for the same file.
        ParseCase{"file_name_in_lower_case", "pc01.txt", kOk, nullptr},
        ParseCase{"suffix_in_upper_case", "PC01.TXT", kOk, nullptr},
        // A start refused: nothing run, nothing read, why in the field before KIT.
        ParseCase{"refused_arguments", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;arguments;1.0.0.8\r\n", nullptr},
        ParseCase{"refused_code_page", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;unlock;-;-;-;-;-;code page;1.0.0.8\r\n", nullptr},
        ParseCase{"refused_password_file", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;change;-;-;-;-;-;password file;1.0.0.8\r\n", nullptr},
        // Fifteen fields, "-" where a device's word goes: this kit's form, and a status 5 that says no refusal.
        ParseCase{"refused_without_why", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;-;-;1.0.0.9\r\n", "combination"},
        // Each kit wrote its own count of fields under its own version: no other pair is a kit's.
        ParseCase{"kit_no_kit_wrote", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;9.9.9.9\r\n", "kit"},
        ParseCase{"kit_before_the_kit_version", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.5\r\n", "kit"},
        ParseCase{"kit_of_nine_fields_as_1008", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.8\r\n", "kit"},
        ParseCase{"kit_of_ten_fields_as_1006", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;1.0.0.6\r\n", "kit"},
        ParseCase{"kit_1006_with_records", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.6\r\n", "kit"},
        ParseCase{"kit_1009_without_its_device", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.9\r\n", "kit"},
        // Fifteen fields are the kit of 1.0.0.8's refused run: a device's word is no refusal.
        ParseCase{"kit_1008_with_a_device", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;1.0.0.8\r\n", "words"},
        ParseCase{"kit_1007", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;1.0.0.7\r\n", nullptr},
        ParseCase{"refused_for_another_why", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;Arguments;1.0.0.8\r\n", "words"},
        ParseCase{"status_5_not_refused", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;1.0.0.8\r\n", "combination"},
        ParseCase{"refused_but_a_check", "PC01.txt", "PC01;2026/12/13 08:05:09;locked;5;4;locked;given;lock;local;-;-;-;-;arguments;1.0.0.8\r\n", "combination"},
        ParseCase{"refused_but_records", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;2026/12/11 23:00:00;arguments;1.0.0.8\r\n", "combination"},
        ParseCase{"refused_another_status", "PC01.txt", "PC01;2026/12/13 08:05:09;unknown;20;-;unknown;-;lock;-;-;-;-;-;arguments;1.0.0.8\r\n", "combination"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The earlier kit's LOCK after a state check, over every status a report can hold: what its
// Kovalith answered but a check's 3 and 4 and /C:'s 13, and its own 20, 22 and 23; no other.
TEST(Report, TheEarlierKitsLockAfterACheck) {
    const std::set<int> wrote{0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 20, 22, 23};
    for (int status = -1; status <= 99; ++status) {
        const std::string lock = status < 0 ? "-" : std::to_string(status);
        Report report;
        std::string reason;
        EXPECT_EQ(Parse("PC01.txt", "PC01;2026/12/12 21:35:09.88;not locked;" + lock + ";3;not locked\r\n", &report, &reason),
                  wrote.count(status) == 1)
            << lock << " " << reason;
    }
}

// The records' UTC times, every fifth day a record can hold (1601 to 9999: every date of every
// month, 29 February of leap years and not of others), at a time of day that moves through the
// day: as the C library's calendar has them, and back.
TEST(Report, UtcTimesOfEveryDay) {
    sys::standin::Reset();
    sys::standin::TheSystem().utcOffsetMinutes = 0;
    const uint64_t kTicksPerSecond = 10000000, kDay = 86400 * kTicksPerSecond;
    size_t days = 0;
    for (uint64_t t = 0; t < CLockRegistry::kRecordTimeEnd; t += 5 * kDay + 997 * kTicksPerSecond + 1234567, ++days) {
        sys::LocalTime c;
        ASSERT_TRUE(sys::LocalTimeOf(t, &c));
        const std::string text = fleet::UtcText(t);
        ASSERT_EQ(text, fleet::LocalTimeText(c, true)) << t;
        uint64_t back = 0;
        ASSERT_TRUE(fleet::FileTimeOfUtc(text, &back)) << text;
        ASSERT_EQ(back, t - t % kTicksPerSecond) << text;
    }
    EXPECT_GT(days, 600000u);
    EXPECT_EQ(fleet::UtcText(CLockRegistry::kRecordTimeEnd - 1), "9999/12/31 23:59:59");
    EXPECT_EQ(fleet::UtcText(CLockRegistry::kRecordTimeEnd), "");
}

TEST(Report, FormatIsReadBackAsWritten) {
    Report r;
    r.name = "PC01";
    r.time = "2026/12/13 08:05:09";
    r.state = State::kLocked;
    r.lock = 0;
    r.check = 4;
    r.atStart = State::kNotLocked;
    r.password = Password::kGiven;
    r.mode = Mode::kChange;
    r.device = Device::kNotInUse;
    r.kit = kKitVersion;
    const std::string line = Format(r);
    EXPECT_EQ(line, "PC01;2026/12/13 08:05:09;locked;0;4;not locked;given;change;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    Report back;
    std::string reason;
    ASSERT_TRUE(Parse("PC01.txt", line, &back, &reason)) << reason;
    EXPECT_EQ(Format(back), line);
}

// --- The summary: groups in order, the oldest first within each, the counts.

Item Read(const std::string& file, const std::string& bytes, uint64_t day) {
    Item item;
    item.fileName = file;
    item.time = testdays::Day(day);
    std::string reason;
    item.readable = Parse(file, bytes, &item.report, &reason);
    return item;
}
std::string Line(const std::string& name, const char* rest) { return name + ";2026/12/13 08:05:09;" + rest + "\r\n"; }
// The summary's English words, on a PC in Japan's zone; the system as it was after.
struct InEnglish {
    InEnglish() {
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
    }
    ~InEnglish() { sys::standin::Reset(); }
};

TEST(Summary, GroupsCountsAndOrder) {
    const InEnglish english;
    const char kLocked[] = "locked;0;4;locked;given;lock;1.0.0.6";
    std::vector<Item> items = {
        Read("REST-NEW.txt", Line("REST-NEW", kLocked), 100),
        Read("REST-OLD.txt", Line("REST-OLD", kLocked), 98),
        Read("FOUND.txt", Line("FOUND", "locked;0;4;not locked;given;lock;1.0.0.6"), 99),
        Read("OTHER.txt", Line("OTHER", "locked;0;4;locked;other;lock;1.0.0.6"), 99),
        Read("UNKNOWN.txt", Line("UNKNOWN", "unknown;20;-;unknown;-;lock;1.0.0.6"), 99),
        Read("NOTLOCKED.txt", Line("NOTLOCKED", "not locked;2;3;not locked;-;lock;1.0.0.6"), 99),
        Read("BROKEN.txt", "garbage", 100),
        Read("STALE.txt", Line("STALE", kLocked), 90),
    };
    Summary s = Summarize(items, testdays::Day(100), 7);
    std::vector<std::string> order;
    for (const Row& row : s.rows) order.push_back(row.item.fileName);
    EXPECT_EQ(order, (std::vector<std::string>{"NOTLOCKED.txt", "BROKEN.txt", "UNKNOWN.txt", "OTHER.txt", "FOUND.txt",
                                               "STALE.txt", "REST-OLD.txt", "REST-NEW.txt"}));
    EXPECT_EQ(s.locked, 5);
    EXPECT_EQ(s.Count(Group::kNotLocked), 2);
    EXPECT_EQ(s.Count(Group::kFoundNotLocked), 1);
    EXPECT_EQ(s.Count(Group::kUnknown), 1);
    EXPECT_EQ(s.Count(Group::kOtherPassword), 1);
    EXPECT_EQ(s.stale, 1);
    EXPECT_EQ(ExitStatus(s), 1);
    const std::string table = Table(s);
    EXPECT_NE(table.find("\r\nSTALE           [o] locked     0    4     stale 2026/12/04 09:00:00\r\n"),
              std::string::npos) << table;
    EXPECT_NE(table.find("\r\nBROKEN.txt      [X] unreadable ?    ?     -     2026/12/14 09:00:00\r\n"),
              std::string::npos) << table;
    // Each group's count, as the page's legend gives it; the locked are the group's alone. In 80
    // columns, broken between groups alone.
    EXPECT_EQ(table.substr(table.find("[X] not locked 2,")),
              "[X] not locked 2, [-] no report 0, [!] still locked after /UNLOCK 0,\r\n"
              "    [U] locked with a USB storage device in use 0, [?] unknown 1,\r\n"
              "    [*] under another password 1, [+] found not locked at the start 1,\r\n"
              "    [=] unlocked by /UNLOCK 0, [~] unlocked until a set time 0,\r\n"
              "    [o] locked 3 (PCs: 8); stale 1.\r\n");
}

// An unlock with an end: its own group while the end is still to come (until when, by whom);
// once it has come with no report since, among the not locked, and the note says the relock was due.
TEST(Summary, AnUnlockWithAnEnd) {
    const InEnglish english;
    // Day 100 is 2026/12/14 00:00 UTC; the reports' PCs unlocked at 2026/12/13 23:30 UTC.
    const std::string rest = "not locked;0;3;locked;-;unlock for;local;OFFICE\\suzuki;2026/12/13 23:30:00;command line;-;-;";
    // DUE reported at 23:40, before its end; MISSED at 00:00, after it; each report's own time its
    // PC's clock at its run, in Japan (an end more than a day after it is one no kit writes).
    const double kMinutes = 1.0 / (24 * 60);
    auto at = [](const char* name, const char* time, const std::string& fields) {
        return std::string(name) + ";" + time + ";" + fields + "\r\n";
    };
    std::vector<Item> items = {
        Read("UNTIL.txt", at("UNTIL", "2026/12/14 09:00:00", rest + "2026/12/14 01:30:00;1.0.0.9"), 100),
        Read("DUE.txt", at("DUE", "2026/12/14 08:40:00", rest + "2026/12/13 23:50:00;1.0.0.9"), 100 - 20 * kMinutes),
        Read("MISSED.txt", at("MISSED", "2026/12/14 09:00:00", rest + "2026/12/13 23:50:00;1.0.0.9"), 100),
        Read("LOCKED.txt", Line("LOCKED", "locked;0;4;locked;given;lock;1.0.0.6"), 100),
    };
    ASSERT_TRUE(items[0].readable && items[1].readable && items[2].readable);
    Summary s = Summarize(items, testdays::Day(100), 7);
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(s.rows[0].item.fileName, "DUE.txt");
    EXPECT_EQ(s.rows[0].group, Group::kNotLocked);
    EXPECT_EQ(FieldsOf(s.rows[0]).note,
              "was to lock again at 2026/12/14 08:50:00; no report since; unlocked by OFFICE\\suzuki 2026/12/14 08:30:00, command line");
    EXPECT_EQ(s.rows[1].item.fileName, "MISSED.txt");
    EXPECT_EQ(s.rows[1].group, Group::kNotLocked);
    EXPECT_EQ(FieldsOf(s.rows[1]).note,
              "its end (2026/12/14 08:50:00) had passed when it reported: the relock did not run; unlocked by OFFICE\\suzuki "
              "2026/12/14 08:30:00, command line");
    EXPECT_EQ(s.rows[2].item.fileName, "UNTIL.txt");
    EXPECT_EQ(s.rows[2].group, Group::kUnlockedUntil);
    EXPECT_EQ(FieldsOf(s.rows[2]).note, "unlocked until 2026/12/14 10:30:00 by OFFICE\\suzuki at 2026/12/14 08:30:00");
    EXPECT_EQ(s.Count(Group::kUnlockedUntil), 1);
    EXPECT_EQ(s.Count(Group::kNotLocked), 2);
    // Not locked, on purpose or not: the status says so.
    EXPECT_EQ(ExitStatus(s), 1);
    EXPECT_EQ(ExitStatus(Summarize({items[0], items[3]}, testdays::Day(100), 7)), 1);
    // Two hours on, the first one's end has come too.
    EXPECT_EQ(Summarize(items, testdays::Day(100) + 2 * 36000000000ull, 7).Count(Group::kUnlockedUntil), 0);
}

// An end no kit writes: more than a day (the longest unlock, and the clocks' ten minutes) after
// the report's own time. The PC is not locked, with no end to wait for: never an unlock with an end.
TEST(Summary, AnEndNoKitWrites) {
    const InEnglish english;
    const std::string rest = "not locked;0;3;locked;-;unlock for;local;OFFICE\\suzuki;2026/12/13 23:30:00;command line;-;-;";
    const struct {
        const char* until;  // UTC; the report's time is 2026/12/14 08:40:00 in Japan, 2026/12/13 23:40:00 UTC
        bool noKit;
    } cases[] = {
        {"2099/12/31 23:59:59", true},
        {"2026/12/14 23:50:01", true},   // a day and ten minutes and a second
        {"2026/12/14 23:50:00", false},  // a day and ten minutes: a clock a little off
        {"2026/12/14 23:40:00", false},  // the longest unlock
        {"2026/12/14 01:30:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.until);
        const Item item =
            Read("PC.txt", "PC;2026/12/14 08:40:00;" + rest + c.until + ";1.0.0.9\r\n", 100);
        ASSERT_TRUE(item.readable);
        EXPECT_EQ(EndNoKitWrites(item), c.noKit);
        const Summary s = Summarize({item}, testdays::Day(100), 7);
        EXPECT_EQ(s.rows[0].group, c.noKit ? Group::kNotLocked : Group::kUnlockedUntil);
        const std::string note = FieldsOf(s.rows[0]).note;
        EXPECT_EQ(note.find("more than a day after its report, which no kit writes") != std::string::npos, c.noKit) << note;
        EXPECT_EQ(note.find("unlocked until") != std::string::npos, !c.noKit) << note;
        EXPECT_EQ(ExitStatus(s), 1);
    }
    // In Japanese the end's note is a sentence of its own; who unlocked is the next one.
    sys::standin::TheSystem().japanese = true;
    const Item item = Read("PC.txt", "PC;2026/12/14 08:40:00;" + rest + "2099/12/31 23:59:59;1.0.0.9\r\n", 100);
    const std::string note = FieldsOf(Summarize({item}, testdays::Day(100), 7).rows[0]).note;
    EXPECT_NE(note.find("限りません。OFFICE\\suzuki"), std::string::npos) << note;
}

TEST(Summary, ExitStatusOfAllLocked) {
    const InEnglish english;
    const char kLocked[] = "locked;0;4;locked;given;lock;1.0.0.6";
    std::vector<Item> items = {Read("A.txt", Line("A", kLocked), 100), Read("B.txt", Line("B", kLocked), 100)};
    EXPECT_EQ(ExitStatus(Summarize(items, testdays::Day(100), 7)), 0);
    EXPECT_EQ(ExitStatus(Summarize(items, testdays::Day(108), 7)), 3) << "all locked, all stale";
    EXPECT_EQ(ExitStatus(Summarize(items, testdays::Day(108), 30)), 0);
}

// In /CHANGE mode the other password is the old one still: "not changed".
TEST(Summary, ChangeModeSaysNotChanged) {
    const InEnglish english;
    std::vector<Item> items = {Read("A.txt", Line("A", "locked;22;4;locked;other;change;1.0.0.6"), 100)};
    const std::string table = Table(Summarize(items, testdays::Day(100), 7));
    EXPECT_NE(table.find("A               [*] locked     22   4     -    2026/12/14 09:00:00\r\n"), std::string::npos) << table;
    EXPECT_EQ(FieldsOf(Summarize(items, testdays::Day(100), 7).rows[0]).password, "not changed");
}

// Names are never cut, and no control character reaches the screen; a name longer than a
// computer's stands on its own line and widens no column.
TEST(Summary, NamesWholeAndWithoutControlCharacters) {
    const InEnglish english;
    std::vector<Item> items = {Read("A-NAME-OF-SEVENTEEN.txt", "x", 100), Read("BELL\x07.txt", "x", 100)};
    const std::string table = Table(Summarize(items, testdays::Day(100), 7));
    EXPECT_NE(table.find("\r\nA-NAME-OF-SEVENTEEN.txt\r\n                [X] unreadable"), std::string::npos) << table;
    EXPECT_NE(table.find("\r\nBELL?.txt       [X] unreadable"), std::string::npos) << table;
    EXPECT_EQ(table.find('\x07'), std::string::npos);
}

TEST(Summary, CsvQuotesEveryFieldAndDefusesFormulas) {
    const InEnglish english;
    std::vector<Item> items = {Read("=1+1.txt", "x", 100)};
    EXPECT_EQ(Csv(Summarize(items, testdays::Day(100), 7)),
              "PC,Group,State,Lock,Check,At start,Password,Age,Reported (UTC+09:00),PC clock,Unlocked by,"
              "Unlocked at (UTC+09:00),Unlocked how,Locked at (UTC+09:00),Listed,Note\r\n"
              "\"'=1+1.txt\",\"not locked\",\"unreadable\",\"?\",\"?\",\"?\",\"?\",\"-\",\"2026/12/14 09:00:00\",\"?\",\"?\","
              "\"?\",\"?\",\"?\",\"-\",\"\"\r\n");
}

// --- The summary over a folder: read as bytes, a large file not read, device names as files.

class SummaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        files::standin::Reset();
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
    }
    void TearDown() override { sys::standin::Reset(); }
};

TEST_F(SummaryFolder, ReadsEachReportOnceAndNeverMoreThanAReport) {
    files::standin::Put("C:\\reports\\PC01.txt", kOk, testdays::Day(100));
    files::standin::Put("C:\\reports\\aux.txt", "aux;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n", testdays::Day(100));
    std::string big;
    for (int i = 0; i < 4000; ++i) big += kOk;
    files::standin::Put("C:\\reports\\BIG.txt", big, testdays::Day(100));
    files::standin::Put("C:\\reports\\notes.doc", "x");
    std::string out;
    EXPECT_EQ(RunSummary({"C:\\reports"}, testdays::Day(100), &out), 1);
    EXPECT_NE(out.find("\r\nBIG.txt         [X] unreadable"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\naux             [o] locked"), std::string::npos) << out;
    EXPECT_EQ(out.find("notes"), std::string::npos);
    EXPECT_EQ(files::standin::TheDisk().reads, 2) << "the large file is not read";
}

TEST_F(SummaryFolder, ArgumentsAndFolders) {
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string output;
    };
    files::standin::MakeFolder("C:\\empty");
    files::standin::Put("C:\\notes.txt", "PC01");
    const Row rows[] = {
        {{}, 5, "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        // What it did not understand, named above the usage.
        {{"C:\\empty", "extra"}, 5, "Not understood: \"extra\".\r\nusage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"C:\\empty", "/DAYS:x"}, 5, "Not understood: \"/DAYS:x\".\r\nusage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"-?"}, 5, "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"/?"}, 5, "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"?"}, 5, "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"C:\\empty", "--days=3"}, 5, "Not understood: \"--days=3\".\r\nusage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"C:\\nowhere"}, 2, "No report folder C:\\nowhere.\r\n"},
        // A file is no folder, whatever error its listing gives.
        {{"C:\\notes.txt"}, 2, "C:\\notes.txt is a file, not a folder.\r\n"},
        {{"C:\\NOTES.TXT\\."}, 2, "C:\\NOTES.TXT is a file, not a folder.\r\n"},
        {{"C:\\empty"}, 2, "No report in C:\\empty.\r\n"},
        {{"C:\\empty", "/HTML:a.html", "/HTML:b.html"}, 5, "Not understood: \"/HTML:b.html\".\r\nusage:"
                                                         " usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
        {{"C:\\empty", "bell\x07"}, 5, "Not understood: \"bell?\".\r\nusage:"
                                      " usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
    };
    for (const Row& row : rows) {
        std::string out;
        EXPECT_EQ(RunSummary(row.args, 0, &out), row.status);
        EXPECT_EQ(out, row.output);
    }
}

// A CSV that can't be written is said, and the status says so whatever the rows: a task that
// reads the CSV is never told all is well.
TEST_F(SummaryFolder, ACsvThatCantBeWrittenHasAStatusOfItsOwn) {
    files::standin::Put("C:\\reports\\PC01.txt", kOk, testdays::Day(100));
    files::standin::MakeFolder("C:\\out");
    files::standin::TheDisk().unwritable.insert("c:\\out");
    std::string out;
    EXPECT_EQ(RunSummary({"C:\\reports", "/CSV:C:\\out\\fleet.csv"}, testdays::Day(100), &out), 4);
    EXPECT_EQ(out.substr(out.size() - std::string("Could not write C:\\out\\fleet.csv.\r\n").size()),
              "Could not write C:\\out\\fleet.csv.\r\n");
    EXPECT_NE(out.find("\r\nPC01            [o] locked"), std::string::npos) << "the table is printed all the same";
}

TEST_F(SummaryFolder, WritesTheCsvOnRequest) {
    files::standin::Put("C:\\reports\\PC01.txt", kOk, testdays::Day(100));
    files::standin::MakeFolder("C:\\out");
    std::string out;
    EXPECT_EQ(RunSummary({"C:\\reports", "/DAYS:3", "/csv:C:\\out\\fleet.csv"}, testdays::Day(102), &out), 0);
    EXPECT_EQ(files::standin::Get("C:\\out\\fleet.csv"),
              "PC,Group,State,Lock,Check,At start,Password,Age,Reported (UTC+09:00),PC clock,Unlocked by,"
              "Unlocked at (UTC+09:00),Unlocked how,Locked at (UTC+09:00),Listed,Note\r\n"
              "\"PC01\",\"locked\",\"locked\",\"0\",\"4\",\"locked\",\"given\",\"-\",\"2026/12/14 09:00:00\","
              "\"2026/12/13 08:05:09\",\"?\",\"?\",\"?\",\"?\",\"-\",\"\"\r\n");
}

// --- The command line built for Kovalith: the C runtime gives back exactly the password.

// The command line built for Kovalith, in UTF-16: each argument quoted as the table says, and
// the table's record of what the C runtime read of that form under Wine is the argument itself.
// A kanji whose code page 932 form ends in the byte of "\\" (表, ソ, 能) is no backslash there,
// and is never escaped. The table is the runtime's own answer (tests/quoting_table.inc says how
// it is made; a Wine test makes it again and compares).
TEST(QuotedArgument, TheRuntimeReadsBackExactlyThis) {
    struct Row {
        std::u16string argument, quoted;
        std::string bytes;  // the argument in code page 932, as proc::Run is given it
        std::vector<std::string> read;
    };
    const Row rows[] = {
#include "tests/quoting_table.inc"
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(proc::QuotedArgument(row.argument) == row.quoted) << "[" << row.bytes << "]";
        EXPECT_EQ(row.read, std::vector<std::string>{row.bytes});
    }
}

// The parameters whole or nothing: a password that cmd.exe split, a mistyped switch, a folder
// alone or one that is no full path never lock under a part of it. Folders are resolved; a
// password may be a file's.
TEST(StartArguments, WholeOrNothing) {
    files::standin::Reset();
    sys::standin::Reset();
    struct Row {
        std::vector<std::string> args;
        bool ok;
        Mode mode;
        std::string password, newPassword, folder;
        std::string file = std::string(), newFile = std::string();  // a password file, where one is given
    };
    const Row rows[] = {
        {{"secret"}, true, Mode::kLock, "secret", "", ""},
        {{"a,b;c=d", "\\\\server\\usb-report"}, true, Mode::kLock, "a,b;c=d", "", "\\\\server\\usb-report"},
        {{"secret\\", "C:\\reports"}, true, Mode::kLock, "secret\\", "", "C:\\reports"},
        {{"/unlock", "pw", "C:\\r"}, true, Mode::kUnlock, "pw", "", "C:\\r"},
        {{"/CHANGE", "old", "new"}, true, Mode::kChange, "old", "new", ""},
        {{"/CHANGE", "old", "new", "\\\\server\\share"}, true, Mode::kChange, "old", "new", "\\\\server\\share"},
        {{"/UNLOCK:60", "pw", "C:\\r"}, true, Mode::kUnlockFor, "pw", "", "C:\\r"},
        {{"/unlock:1440", "pw"}, true, Mode::kUnlockFor, "pw", "", ""},
        {{"/UNLOCK:0", "pw"}, false, Mode::kLock, "", "", ""},
        {{"/UNLOCK:1441", "pw"}, false, Mode::kLock, "", "", ""},
        {{"/UNLOCK:", "pw"}, false, Mode::kLock, "", "", ""},
        {{"/UNLOCK:6O", "pw"}, false, Mode::kLock, "", "", ""},
        {{"/UNLOCK:60"}, false, Mode::kLock, "", "", ""},
        {{}, false, Mode::kLock, "", "", ""},
        {{"a", "b", "c"}, false, Mode::kLock, "", "", ""},
        {{"pass", "word"}, false, Mode::kLock, "", "", ""},
        {{"pass", "C:"}, false, Mode::kLock, "", "", ""},
        {{"pass", "\\\\server"}, false, Mode::kLock, "", "", ""},
        {{"/UNLOCK"}, false, Mode::kLock, "", "", ""},
        {{"/CHANGE", "old"}, false, Mode::kLock, "", "", ""},
        {{"/CHANGE", "old", "new", "C:\\r", "x"}, false, Mode::kLock, "", "", ""},
        {{"secret", "C:\\x\\."}, true, Mode::kLock, "secret", "", "C:\\x"},
        {{"secret", "C:\\x\\..\\y"}, true, Mode::kLock, "secret", "", "C:\\y"},
        {{"secret", "C:\\reports\\"}, true, Mode::kLock, "secret", "", "C:\\reports\\"},
        {{"/PASSFILE:\\\\server\\kovalith\\fleet.txt", "C:\\r"}, true, Mode::kLock, "", "", "C:\\r",
         "\\\\server\\kovalith\\fleet.txt"},
        {{"/passfile:fleet.txt"}, true, Mode::kLock, "", "", "", "C:\\work\\fleet.txt"},
        {{"/Change", "/PASSFILE:C:\\old.txt", "/PASSFILE:C:\\new.txt"}, true, Mode::kChange, "", "", "",
         "C:\\old.txt", "C:\\new.txt"},
        // A folder whose last character's second byte is that of "\\": 一覧表.
        {{"secret", "C:\\\x88\xea\x97\x97\x95\x5c"}, true, Mode::kLock, "secret", "", "C:\\\x88\xea\x97\x97\x95\x5c"},
        {{"C:\\reports"}, false, Mode::kLock, "", "", ""},              // a folder alone is no password
        {{"\\\\server\\usb-report"}, false, Mode::kLock, "", "", ""},
        {{"/Summary", "C:\\reports"}, false, Mode::kLock, "", "", ""},  // the summary's switch, or one mistyped
        {{"/UNLOK", "pw", "C:\\r"}, false, Mode::kLock, "", "", ""},
        {{"", "C:\\r"}, false, Mode::kLock, "", "", ""},                // the empty password
        {{"/PASSFILE:", "C:\\r"}, false, Mode::kLock, "", "", ""},
        {{"secret", "reports"}, false, Mode::kLock, "", "", ""},         // a relative folder, at a start
        {{"secret", "C:\\reports\""}, false, Mode::kLock, "", "", ""},  // what the C runtime leaves of "C:\\reports\\"
        {{"/CHANGE", "old", "/new"}, false, Mode::kLock, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        StartArguments a;
        ASSERT_EQ(ParseStartArguments(row.args, &a), row.ok);
        if (!row.ok) continue;
        EXPECT_EQ(a.mode, row.mode);
        EXPECT_EQ(a.password, row.password);
        EXPECT_EQ(a.newPassword, row.newPassword);
        EXPECT_EQ(a.folder, row.folder);
        EXPECT_EQ(a.passwordFile, row.file);
        EXPECT_EQ(a.newPasswordFile, row.newFile);
    }
}

// --- The startup run against a stand-in Kovalith: a PC's lock state and password, the exit
// statuses Kovalith gives, and the runs it was asked for.

struct StandInKovalith {
    bool locked = false;
    std::string password;
    bool unreadable = false;
    int refuse = 0;                    // a status every run answers (7, 9...); 0: none
    std::map<std::string, int64_t> fail;  // arguments whose runs answer this (or never end) and change nothing
    std::vector<std::string> asked;    // the arguments, in order

    int64_t operator()(const std::string&, const std::vector<std::string>& arguments) {
        if (arguments.size() != 1) return 5;
        const std::string& arg = arguments[0];
        asked.push_back(arg);
        if (refuse) return static_cast<uint32_t>(refuse);
        if (fail.count(arg)) return fail[arg];
        contract::Run run = contract::Run::kStateCheck;
        if (!contract::RunOf(arg.c_str(), &run)) return 5;
        const int status = Answer(run, arg.substr(3));
        // The stand-in answers only what Kovalith may (the contract, held to the real program).
        EXPECT_TRUE(contract::MayAnswer(run, status)) << arg << " answered " << status;
        return status;
    }
    int Answer(contract::Run run, const std::string& given) {
        switch (run) {
        case contract::Run::kStateCheck: return locked ? kExitLocked : kExitUnlocked;
        case contract::Run::kEffectiveCheck: return locked ? kExitLocked : kExitUnlocked;
        case contract::Run::kPasswordCheck:
            return unreadable ? kExitStoredPasswordUnreadable : given == password ? kExitOk : kExitWrongPassword;
        case contract::Run::kLock:
            if (!locked) locked = true, password = given, unreadable = false;
            return kExitOk;
        case contract::Run::kUnlock:
            if (!locked) return kExitOk;
            if (unreadable || given != password) return kExitWrongPassword;
            locked = false;
            return kExitOk;
        case contract::Run::kUnlockFor: {
            // MINUTES:PASSWORD: as Kovalith does, the end and who unlocked are kept on the PC.
            const size_t colon = given.find(':');
            if (colon == std::string::npos) return kExitUsage;
            if (locked && (unreadable || given.substr(colon + 1) != password)) return kExitWrongPassword;
            locked = false;
            CLockRegistry().SaveRelockTime(kUnlockEnd);
            CLockRegistry::ChangeRecord record;
            record.time = kUnlockTime;
            record.way = CLockRegistry::Way::kCommandLine;
            record.account = "OFFICE\\suzuki";
            CLockRegistry().SaveRecord(CLockRegistry::Change::kUnlock, record);
            return kExitOk;
        }
        case contract::Run::kRelock: break;  // the start-up run never asks it
        }
        return kExitUsage;
    }
    // When the stand-in's /T: unlocks, and the end it keeps: 2026/12/13 00:05:00 and 01:05:00 UTC.
    static const uint64_t kUnlockTime = 134415939000000000ull, kUnlockEnd = 134415975000000000ull;
};

class StartupRun : public ::testing::Test {
protected:
    void SetUp() override {
        files::standin::Reset();
        proc::standin::Reset();
        sys::standin::Reset();
        fixture::Reset();  // no record, no lock: as a PC the kit first meets
        files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ kovalith");
        files::standin::MakeFolder("C:\\Program Files");
        files::standin::MakeFolder("C:\\reports");
        proc::standin::TheChildren().program = [this](const std::string& program, const std::vector<std::string>& args) {
            EXPECT_EQ(program, "C:\\Program Files\\Kovalith\\Kovalith.exe");
            return pc(program, args);
        };
    }
    int Start(const std::vector<std::string>& args) {
        StartArguments a;
        EXPECT_TRUE(ParseStartArguments(args, &a));
        output.clear();
        return RunAtStart(a, &output);
    }
    std::string ReportLine() { return files::standin::Get("C:\\reports\\PC-A.txt"); }

    // Each run of Kovalith asked from now on, by the program it was started from.
    void RecordPrograms() {
        programs.clear();
        proc::standin::TheChildren().program = [this](const std::string& program, const std::vector<std::string>& args) {
            programs.push_back(program);
            return pc(program, args);
        };
    }

public:
    StandInKovalith pc;
    std::string output;
    std::vector<std::string> programs;
};

TEST_F(StartupRun, LocksAnUnlockedPcAndReports) {
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_TRUE(pc.locked);
    // "given" is what /C: answered in this run, also for a lock this run made.
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/S:fleet", "/I:", "/C:fleet"}));
    EXPECT_EQ(output, "USB大容量記憶装置はロック中です。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    EXPECT_EQ(files::standin::Get("C:\\Program Files\\Kovalith\\Kovalith.exe"), "MZ kovalith");
    EXPECT_TRUE(files::standin::TheDisk().adminFolders.count("c:\\program files\\kovalith"));
}

// An administrator at the PC unlocks it for a while: /T: with the minutes, the end in the report
// with who unlocked (the run's own unlock, read after it), and a line that says until when.
TEST_F(StartupRun, UnlocksForAWhileAndReportsTheEnd) {
    sys::standin::TheSystem().fileTime = StandInKovalith::kUnlockTime;
    pc.locked = true;
    pc.password = "fleet";
    EXPECT_EQ(Start({"/UNLOCK:60", "fleet", "C:\\reports"}), 0);
    EXPECT_FALSE(pc.locked);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/T:60:fleet", "/I:"}));
    EXPECT_EQ(output, "USB大容量記憶装置はロックされていません。\r\n2026/12/13 10:05 に自動でロックに戻ります（タスク スケジューラが実行します）。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;not locked;0;3;locked;-;unlock for;local;OFFICE\\suzuki;2026/12/13 00:05:00;"
                            "command line;-;-;2026/12/13 01:05:00;1.0.0.9\r\n");
    // A wrong password: nothing unlocked, no end.
    SetUp();
    pc.locked = true;
    pc.password = "other";
    EXPECT_EQ(Start({"/unlock:5", "fleet", "C:\\reports"}), 1);
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;1;4;locked;other;unlock for;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
}

// /UNLOCK:minutes over every state a PC may be in and every answer /T: may give: Kovalith's
// refusal is passed on as it gave it, and the end reported is the one this run's /T: set, or
// none, never one kept from an earlier unlock.
TEST_F(StartupRun, AnUnlockForAWhilePassesKovalithsAnswerOn) {
    enum class Pc { kLocked, kNotLocked, kEndToCome, kEndPassed };
    std::vector<int> answers{20, 23, 24};
    for (int status = 0; status < 32; ++status)
        if (contract::MayAnswer(contract::Run::kUnlockFor, status)) answers.push_back(status);
    ASSERT_GT(answers.size(), 8u);
    int runs = 0;
    for (Pc state : {Pc::kLocked, Pc::kNotLocked, Pc::kEndToCome, Pc::kEndPassed})
        for (int answer : answers) {
            SCOPED_TRACE(std::to_string(static_cast<int>(state)) + " /T: answers " + std::to_string(answer));
            SetUp();
            pc = StandInKovalith();
            sys::standin::TheSystem().fileTime = StandInKovalith::kUnlockTime;
            pc.locked = state == Pc::kLocked;
            pc.password = "fleet";
            // An earlier unlock's end, an hour after this run's or a day before it.
            if (state == Pc::kEndToCome) CLockRegistry().SaveRelockTime(StandInKovalith::kUnlockEnd + 36000000000ull);
            if (state == Pc::kEndPassed) CLockRegistry().SaveRelockTime(StandInKovalith::kUnlockTime - 864000000000ull);
            if (answer != 0) pc.fail["/T:30:fleet"] = answer;
            const int status = Start({"/UNLOCK:30", "fleet", "C:\\reports"});
            ++runs;
            EXPECT_EQ(pc.asked.at(1), "/T:30:fleet");
            Report report;
            std::string reason;
            const std::string line = ReportLine();
            const bool parsed = Parse("PC-A.txt", line, &report, &reason);
            if (answer == 0) {
                EXPECT_EQ(status, 0) << output;
                ASSERT_TRUE(parsed) << line << reason;
                EXPECT_EQ(report.untilUtc, "2026/12/13 01:05:00");
                EXPECT_NE(output.find("10:05 に自動でロックに戻ります"), std::string::npos) << output;
                continue;
            }
            EXPECT_EQ(status, answer) << output;
            EXPECT_NE(output.find("（終了コード " + std::to_string(answer) + "）"), std::string::npos) << output;
            EXPECT_EQ(output.find("ロックに戻"), std::string::npos) << output;
            EXPECT_EQ(output.find("ロックされていません。"), std::string::npos) << output;
            EXPECT_NE(line, "<missing>");
            if (parsed) { EXPECT_EQ(report.untilUtc, ""); }
            EXPECT_EQ(line.find("2026/12/13 02:05:00"), std::string::npos) << line;
            EXPECT_EQ(line.find("2026/12/12 00:05:00"), std::string::npos) << line;
        }
    EXPECT_EQ(runs, 4 * static_cast<int>(answers.size()));
}

// The report carries the PC's records as the run found them at its start: the last unlock
// The run's lines speak the system's language, as the summary does: Japanese on code page 932,
// English elsewhere.
TEST_F(StartupRun, ItsLinesInTheSystemsLanguage) {
    const struct {
        bool japanese;
        const char* said;
    } rows[] = {
        {true, "USB大容量記憶装置はロック中です。\r\n指定したパスワードとは別のパスワードでロックされています。\r\n"},
        {false, "USB mass storage is locked.\r\nIt is locked under another password than the one given.\r\n"},
    };
    for (const auto& row : rows) {
        SetUp();
        sys::standin::TheSystem().japanese = row.japanese;
        pc.locked = true;
        pc.password = "earlier";
        EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
        EXPECT_EQ(output, row.said);
    }
}
// whole, the last lock's time; a value no Kovalith writes is none.
TEST_F(StartupRun, ReportsTheRecordsFoundAtTheStart) {
    const uint64_t unlocked = 134415253800000000ull, locked = unlocked - 6 * 36000000000ull;  // 05:03, 23:03 UTC
    fixture::SetLockValue("Date", reg::kBinary, "");  // the lock's key, as a lock made it
    CLockRegistry().SaveRecord(CLockRegistry::Change::kUnlock, {unlocked, CLockRegistry::Way::kDialog, "OFFICE\\\x83\x5c"});
    CLockRegistry().SaveRecord(CLockRegistry::Change::kLock, {locked, CLockRegistry::Way::kCommandLine, "NT AUTHORITY\\SYSTEM"});
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;OFFICE\\\x83\x5c;"
                            "2026/12/12 05:03:00;dialog;2026/12/11 23:03:00;not in use;-;1.0.0.9\r\n");
    fleet::Report read;
    std::string reason;
    EXPECT_TRUE(fleet::Parse("PC-A.txt", ReportLine(), &read, &reason)) << reason;

    fixture::SetLockValue("LastUnlock", reg::kSz, "OFFICE\\tanaka");
    pc = StandInKovalith();
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;-;-;-;2026/12/11 23:03:00;not in use;-;1.0.0.9\r\n");
}

// The password reaches Kovalith exactly as given: a trailing backslash, blanks, specials.
TEST_F(StartupRun, PasswordsReachKovalithUnchanged) {
    for (std::string password : {"secret\\", "pass word", "& ^ ! ( ) , ; =", "a\\\"b", "表ソ能"}) {
        pc = StandInKovalith();
        Start({password});
        EXPECT_EQ(pc.password, password);
        EXPECT_EQ(output, "USB大容量記憶装置はロック中です。\r\n") << password;
    }
}

TEST_F(StartupRun, ALockUnderAnotherPasswordIsSaid) {
    pc.locked = true;
    pc.password = "earlier";
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/S:fleet", "/C:fleet"}));
    EXPECT_EQ(output, "USB大容量記憶装置はロック中です。\r\n指定したパスワードとは別のパスワードでロックされています。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;locked;other;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
}

struct ChangeCase {
    const char* name;
    bool locked;
    const char* password;  // the PC's
    int status;
    std::vector<std::string> asked;
    const char* report;    // after the time
    const char* said;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
class Change : public StartupRun, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(Change, EndsUnderTheNewPasswordWithinTheRun) {
    const ChangeCase& c = GetParam();
    pc.locked = c.locked;
    pc.password = c.password;
    EXPECT_EQ(Start({"/CHANGE", "old", "new", "C:\\reports"}), c.status);
    EXPECT_EQ(pc.asked, c.asked);
    EXPECT_EQ(ReportLine(), std::string("PC-A;2026/12/13 08:05:09;") + c.report + "\r\n");
    EXPECT_EQ(output, std::string(c.said) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Change,
    ::testing::Values(
        ChangeCase{"under_the_old", true, "old", 0, {"/I:", "/C:new", "/C:old", "/U:old", "/S:new", "/I:", "/C:new"},
                   "locked;0;4;locked;given;change;local;-;-;-;-;not in use;-;1.0.0.9", "USB大容量記憶装置は新しいパスワードでロック中です。"},
        // Changed already: a lock that changes nothing (Kovalith's 0 is its own check), no
        // unlock and no refusal.
        ChangeCase{"under_the_new", true, "new", 0, {"/I:", "/C:new", "/S:new"},
                   "locked;0;4;locked;given;change;local;-;-;-;-;not in use;-;1.0.0.9", "USB大容量記憶装置は新しいパスワードでロック中です。"},
        ChangeCase{"not_locked", false, "", 0, {"/I:", "/S:new", "/I:", "/C:new"},
                   "locked;0;4;not locked;given;change;local;-;-;-;-;not in use;-;1.0.0.9", "USB大容量記憶装置は新しいパスワードでロック中です。"},
        ChangeCase{"under_a_third", true, "third", 22, {"/I:", "/C:new", "/C:old", "/I:", "/C:new"},
                   "locked;22;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                   "USB大容量記憶装置は別のパスワードでロックされているため、変更しませんでした（終了コード 22）。"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// /CHANGE with each step failing in turn, on a PC locked under the old password: nothing goes
// on after a step that failed or gave no answer, a PC the change unlocked is locked again under
// the old password at once, and the report and the status say what the checks answered.
struct ChangeFailure {
    const char* name;
    std::map<std::string, int64_t> fail;
    std::string newPassword;
    int status;
    std::vector<std::string> asked;
    const char* report;
    const char* said;
    bool lockedAfter;
};
void PrintTo(const ChangeFailure& c, std::ostream* os) { *os << c.name; }
class ChangeFails : public StartupRun, public ::testing::WithParamInterface<ChangeFailure> {};

TEST_P(ChangeFails, NothingGoesOnAfterAFailedStep) {
    const ChangeFailure& c = GetParam();
    pc.locked = true;
    pc.password = "old";
    pc.fail = c.fail;
    EXPECT_EQ(Start({"/CHANGE", "old", c.newPassword, "C:\\reports"}), c.status);
    EXPECT_EQ(pc.asked, c.asked);
    EXPECT_EQ(pc.locked, c.lockedAfter);
    EXPECT_EQ(ReportLine(), std::string("PC-A;2026/12/13 08:05:09;") + c.report + "\r\n");
    EXPECT_EQ(output, c.said);
    Report r;
    std::string reason;
    EXPECT_TRUE(Parse("PC-A.txt", ReportLine(), &r, &reason)) << "the summary reads what the kit writes: " << reason;
}

const uint32_t kCrash = 0xC0000005;
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeFails,
    ::testing::Values(
        ChangeFailure{"check_of_the_new_no_answer", {{"/C:new", 9}}, "new", 9, {"/I:", "/C:new", "/I:", "/C:new"},
                      "locked;9;4;locked;unknown;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 9）。\r\n", true},
        ChangeFailure{"check_of_the_new_crashed", {{"/C:new", kCrash}}, "new", 24, {"/I:", "/C:new", "/I:", "/C:new"},
                      "locked;24;4;locked;unknown;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 24）。\r\n", true},
        ChangeFailure{"check_of_the_old_timed_out", {{"/C:old", proc::standin::kNeverEnds}}, "new", 23,
                      {"/I:", "/C:new", "/C:old", "/I:", "/C:new"}, "locked;23;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 23）。\r\n", true},
        ChangeFailure{"unlock_refused", {{"/U:old", 1}}, "new", 1, {"/I:", "/C:new", "/C:old", "/U:old", "/I:", "/C:new"},
                      "locked;1;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 1）。\r\n", true},
        // The unlock under the old password could not write its start value: the PC stays locked
        // under the old one, and nothing more is asked than the state and the new password's check.
        ChangeFailure{"unlock_write_failed", {{"/U:old", 2}}, "new", 2, {"/I:", "/C:new", "/C:old", "/U:old", "/I:", "/C:new"},
                      "locked;2;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 2）。\r\n", true},
        ChangeFailure{"lock_under_the_new_fails", {{"/S:new", 2}}, "new", 2,
                      {"/I:", "/C:new", "/C:old", "/U:old", "/S:new", "/S:old", "/I:", "/C:new"},
                      "locked;2;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "新しいパスワードでのロックに失敗したため（Kovalith の終了コード 2）、古いパスワードでロックし直しました。\r\n"
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 2）。\r\n", true},
        ChangeFailure{"lock_again_fails_too", {{"/S:new", 2}, {"/S:old", 9}}, "new", 2,
                      {"/I:", "/C:new", "/C:old", "/U:old", "/S:new", "/S:old", "/I:"},
                      "not locked;2;3;locked;-;change;local;-;-;-;-;-;-;1.0.0.9",
                      "新しいパスワードでのロックに失敗し（Kovalith の終了コード 2）、古いパスワードでの再ロックにも失敗しました"
                      "（Kovalith の終了コード 9）。\r\nUSB大容量記憶装置はロックされていません（終了コード 2）。\r\n", false},
        // A status no Kovalith gives, -1 among them, is the kit's 24: never taken for a time-out.
        ChangeFailure{"check_of_the_new_ended_with_minus_1", {{"/C:new", 0xFFFFFFFF}}, "new", 24,
                      {"/I:", "/C:new", "/I:", "/C:new"}, "locked;24;4;locked;unknown;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード 24）。\r\n", true},
        // A new password the lock would refuse is found out before anything changes; the state is
        // still checked and reported, and the lock is not under the new password.
        ChangeFailure{"new_password_too_long", {}, std::string(128, 'n'), 6, {"/I:", "/C:old"},
                      "locked;6;4;locked;other;change;local;-;-;-;-;not in use;-;1.0.0.9",
                      "新しいパスワードが 127 バイトを超えるため、変更しませんでした（終了コード 6）。USB大容量記憶装置はロック中です。\r\n",
                      true}),
    [](const ::testing::TestParamInfo<ChangeFailure>& info) { return std::string(info.param.name); });

// A stored password that can't be read: under neither password, as far as anyone can tell.
TEST_F(StartupRun, AChangeOnAnUnreadablePassword) {
    pc.locked = true;
    pc.password = "old";
    pc.unreadable = true;
    EXPECT_EQ(Start({"/CHANGE", "old", "new", "C:\\reports"}), 22);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/C:new", "/C:old", "/I:", "/C:new"}));
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;22;4;locked;unreadable;change;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    EXPECT_EQ(output, "USB大容量記憶装置はロック中ですが、保存されたパスワードを読み取れないため、変更しませんでした（終了コード 22）。\r\n");
    Report r;
    std::string reason;
    EXPECT_TRUE(Parse("PC-A.txt", ReportLine(), &r, &reason)) << reason;
}

// A lock whose password check gave no answer: locked, and said to be unchecked, never "other".
TEST_F(StartupRun, APasswordCheckWithoutAnAnswer) {
    pc.locked = true;
    pc.password = "earlier";
    pc.fail = {{"/C:fleet", 9}};
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;locked;unknown;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    EXPECT_EQ(output, "USB大容量記憶装置はロック中です。\r\n指定したパスワードでロックされているかどうかは確認できませんでした。\r\n");
}

TEST_F(StartupRun, UnlockReportsTheStateFound) {
    pc.locked = true;
    pc.password = "fleet";
    EXPECT_EQ(Start({"/UNLOCK", "wrong", "C:\\reports"}), 1);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/U:wrong", "/I:", "/C:wrong"}));
    EXPECT_EQ(output, "USB大容量記憶装置のロックが解除されていません（終了コード 1）。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;1;4;locked;other;unlock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    EXPECT_EQ(Start({"/UNLOCK", "fleet", "C:\\reports"}), 0);
    EXPECT_EQ(output, "USB大容量記憶装置はロックされていません。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;not locked;0;3;locked;-;unlock;local;-;-;-;-;-;-;1.0.0.9\r\n");
}

// Where nothing could be checked the state is unknown, never "not locked", and nothing waits
// for a person: Kovalith is not started where it would refuse with a box.
TEST_F(StartupRun, WhereNothingIsCheckedTheStateIsUnknown) {
    struct Row {
        const char* name;
        std::function<void(StartupRun&)> setUp;
        int status;
        const char* report;
        const char* said;
        size_t runs;
    };
    const Row rows[] = {
        {"windows_7", [](StartupRun&) { sys::standin::TheSystem().version = {2, 6, 1}; }, 21,
         "unknown;21;-;unknown;-;lock;-;-;-;-;-;-;-;1.0.0.9", "この Windows のバージョンでは Kovalith は動作しません。何もしませんでした（終了コード 21）。", 0},
        {"not_an_administrator", [](StartupRun&) { sys::standin::TheSystem().token.groups = {{"S-1-5-32-545", 7}}; }, 8,
         "unknown;8;-;unknown;-;lock;-;-;-;-;-;-;-;1.0.0.9", "Kovalith は管理者でなければ実行できません。何もしませんでした（終了コード 8）。", 0},
        {"no_program", [](StartupRun&) { files::standin::Reset(); files::standin::MakeFolder("C:\\reports"); files::standin::MakeFolder("C:\\Program Files"); }, 20,
         "unknown;20;-;unknown;-;lock;-;-;-;-;-;-;-;1.0.0.9",
         "Kovalith.exe が \\\\server\\kovalith\\ にも C:\\Program Files\\Kovalith にも見つかりませんでした。\r\nKovalith.exe がないため、USB大容量記憶装置の状態は不明です（終了コード 20）。", 0},
        {"another_instance", [](StartupRun& t) { t.pc.refuse = 9; }, 9, "unknown;9;-;unknown;-;lock;local;-;-;-;-;-;-;1.0.0.9",
         "USB大容量記憶装置の状態は不明です（Kovalith の終了コード 9）。", 1},
        {"a_program_that_answers_0", [](StartupRun& t) { t.pc.refuse = 0; t.pc.locked = false;
             proc::standin::TheChildren().program = [](const std::string&, const std::vector<std::string>&) { return 0u; }; }, 3,
         "unknown;0;-;unknown;-;lock;local;-;-;-;-;-;-;1.0.0.9", "USB大容量記憶装置の状態は不明です（Kovalith の終了コード 3）。", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        pc = StandInKovalith();
        row.setUp(*this);
        EXPECT_EQ(Start({"fleet", "C:\\reports"}), row.status);
        EXPECT_EQ(ReportLine(), std::string("PC-A;2026/12/13 08:05:09;") + row.report + "\r\n");
        EXPECT_EQ(output, std::string(row.said) + "\r\n");
        EXPECT_EQ(pc.asked.size(), row.runs);
        Report r;
        std::string reason;
        EXPECT_TRUE(Parse("PC-A.txt", ReportLine(), &r, &reason)) << "the summary reads what the kit writes: " << reason;
    }
}

// A lock that answers 0 but leaves the PC unlocked: the check after it says so, and the run is not done.
TEST_F(StartupRun, ALockTheCheckDoesNotConfirm) {
    proc::standin::TheChildren().program = [this](const std::string& program, const std::vector<std::string>& args) {
        const int64_t status = pc(program, args);
        pc.locked = false;  // whatever was asked, nothing stays locked
        return status;
    };
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 3);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/S:fleet", "/I:"}));
    EXPECT_EQ(output, "USB大容量記憶装置はロックされていません（終了コード 3）。\r\n");
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;not locked;0;3;not locked;-;lock;local;-;-;-;-;-;-;1.0.0.9\r\n");
}

// A run of Kovalith that does not end is ended (status 23): the check after it decides, and the
// report, with 23 for the lock, is one the summary reads.
TEST_F(StartupRun, ALockThatDoesNotEnd) {
    proc::standin::TheChildren().program = [this](const std::string& program, const std::vector<std::string>& args) {
        const int64_t status = pc(program, args);
        return pc.asked.back().compare(0, 3, "/S:") == 0 ? proc::standin::kNeverEnds : status;
    };
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(pc.asked, (std::vector<std::string>{"/I:", "/S:fleet", "/I:", "/C:fleet"}));
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;23;4;not locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    Report r;
    std::string reason;
    EXPECT_TRUE(Parse("PC-A.txt", ReportLine(), &r, &reason)) << reason;
}

TEST_F(StartupRun, AReportThatCantBeWrittenIsSaidAndTheStatusStays) {
    files::standin::TheDisk().unwritable.insert("c:\\reports");
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    EXPECT_EQ(output, "レポート C:\\reports\\PC-A.txt を書き込めませんでした。\r\nUSB大容量記憶装置はロック中です。\r\n");
}

// Only a copy the kit has just written in a folder of the administrators', or the one beside
// the kit, runs: a copy already on the PC may be anyone's, and would be given the fleet's
// password as SYSTEM.
TEST_F(StartupRun, WhatRunsWhereTheCopyCantBeMade) {
    const std::string share = "\\\\server\\kovalith\\Kovalith.exe", local = "C:\\Program Files\\Kovalith\\Kovalith.exe";
    // The copy found there stands in a folder no kit made: it goes aside.
    const std::string moved = "C:\\Program Files\\Kovalith は管理者だけが変更できるフォルダではなかったため、C:\\Program Files\\Kovalith.00000001.00000002.old に移して作り直しました。C:\\Program Files\\Kovalith.00000001.00000002.old は確認してから削除してください。\r\n";
    struct Row {
        const char* name;
        std::function<void()> setUp;
        std::string runs;
        std::string said;
        const char* localAfter;
        const char* program;  // the report's PROGRAM
    };
    const Row rows[] = {
        {"made", [] {}, local, moved, "MZ kovalith", "local"},
        {"folder_rights_cant_be_set",
         [] { files::standin::TheDisk().unprotectable.insert("c:\\program files\\kovalith"); }, share,
         moved + share + " を " + local + " にコピーできませんでした。代わりに " + share + " を実行します。\r\n", "<missing>", "share"},
        {"copy_cant_be_made", [] { files::standin::TheDisk().unwritable.insert("c:\\program files\\kovalith"); }, share,
         moved + share + " を " + local + " にコピーできませんでした。代わりに " + share + " を実行します。\r\n", "<missing>", "share"},
        {"none_beside_the_kit", [] { files::standin::TheDisk().files.erase("\\\\server\\kovalith\\kovalith.exe"); },
         local, "", "MZ earlier", "pc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        pc = StandInKovalith();
        files::standin::Put(local, "MZ earlier");
        row.setUp();
        RecordPrograms();
        EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
        EXPECT_EQ(programs, std::vector<std::string>(4, row.runs));
        EXPECT_EQ(output, row.said + "USB大容量記憶装置はロック中です。\r\n");
        EXPECT_EQ(ReportLine(), std::string("PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;") + row.program +
                                    ";-;-;-;-;not in use;-;1.0.0.9\r\n");
        EXPECT_EQ(files::standin::Get(local), row.localAfter);
    }
}

// A report file of this PC's under another case (an earlier kit's, a hand copy) gives way: the
// report stands under the PC's own name, and no other PC's file is touched.
TEST_F(StartupRun, TheReportUnderThePcsOwnName) {
    files::standin::Put("C:\\reports\\pc-a.txt", "old");
    files::standin::Put("C:\\reports\\PC-AB.txt", "another PC's");
    EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
    std::vector<files::Entry> entries;
    ASSERT_EQ(files::List("C:\\reports", ".txt", &entries), 0);
    std::vector<std::string> names;
    for (const files::Entry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PC-A.txt", "PC-AB.txt"}));
    EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
    EXPECT_EQ(files::standin::Get("C:\\reports\\PC-AB.txt"), "another PC's");
}

// The program's folder holds only the copy the run made: a DLL left there would be loaded into
// Kovalith, run as SYSTEM. A folder another made is moved aside with all it holds, and made anew
// (whoever made it could hold a handle on it); in the administrators' own folder, what can't be
// removed keeps the copy from running.
TEST_F(StartupRun, TheProgramFolderHoldsOnlyTheCopy) {
    const std::string folder = "C:\\Program Files\\Kovalith\\", share = "\\\\server\\kovalith\\Kovalith.exe",
                      local = folder + "Kovalith.exe";
    const char kFolded[] = "c:\\program files\\kovalith";
    const std::string notCopied = share + " を " + local + " にコピーできませんでした。代わりに " + share + " を実行します。\r\n";
    // Another's folder goes aside, and stays as it is: its maker may swap it for a link to any folder.
    const std::string moved = "C:\\Program Files\\Kovalith は管理者だけが変更できるフォルダではなかったため、C:\\Program Files\\Kovalith.00000001.00000002.old に移して作り直しました。C:\\Program Files\\Kovalith.00000001.00000002.old は確認してから削除してください。\r\n";
    struct Row {
        const char* name;
        std::function<void()> setUp;
        std::string runs;
        std::string said;
    };
    const Row rows[] = {
        {"anothers_folder_moved_aside", [] {}, local, moved},
        {"anothers_folder_with_a_folder_in_it", [] { files::standin::MakeFolder("C:\\Program Files\\Kovalith\\sub"); }, local, moved},
        {"anothers_folder_held_open", [&] { files::standin::TheDisk().held.insert(kFolded); }, share, notCopied},
        // A file or a link in the folder's place: aside as the name it is, the link's target untouched.
        {"a_file_in_its_place",
         [&] {
             files::Remove(folder + "version.dll");
             files::Remove(folder + "Kovalith.exe.1234.tmp");
             files::Remove(folder + "KOVALITH.EXE");
             files::standin::TheDisk().folders.erase(kFolded);
             files::standin::Put("C:\\Program Files\\Kovalith", "MZ planted");
         },
         local, moved},
        {"a_file_that_cant_be_removed_from_the_administrators_folder",
         [&] {
             files::standin::TheDisk().adminFolders.insert(kFolded);
             files::standin::TheDisk().undeletable.insert("c:\\program files\\kovalith\\version.dll");
         },
         share, folder + "version.dll を削除できませんでした（キットが置いたものではありません）。\r\n" + notCopied},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        pc = StandInKovalith();
        files::standin::Put(folder + "version.dll", "MZ planted");
        files::standin::Put(folder + "Kovalith.exe.1234.tmp", "MZ half");
        files::standin::Put(folder + "KOVALITH.EXE", "MZ earlier");
        row.setUp();
        RecordPrograms();
        EXPECT_EQ(Start({"fleet", "C:\\reports"}), 0);
        EXPECT_EQ(programs, std::vector<std::string>(4, row.runs));
        EXPECT_EQ(output, row.said + "USB大容量記憶装置はロック中です。\r\n");
        if (row.runs == local) {
            std::vector<files::Entry> entries;
            ASSERT_EQ(files::List("C:\\Program Files\\Kovalith", "", &entries), 0);
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(files::standin::Get(local), "MZ kovalith");
            EXPECT_TRUE(files::standin::TheDisk().adminFolders.count(kFolded));
            // What the other folder held went aside, untouched (or the file that stood there).
            const std::string aside = "C:\\Program Files\\Kovalith.00000001.00000002.old";
            EXPECT_EQ(files::standin::Get(aside + "\\version.dll") + files::standin::Get(aside),
                      std::string(row.name) == "a_file_in_its_place" ? "<missing>MZ planted" : "MZ planted<missing>");
        }
    }
}

// A password file that gives no password: nothing run, the reason said, and a report that the
// start was refused and why, so the summary never shows yesterday's lock for today's.
TEST_F(StartupRun, APasswordFileRefusedLeavesAReportThatSaysSo) {
    struct Row {
        std::string bytes;
        const char* said;
    };
    const Row rows[] = {
        {"secret \r\n", "C:\\pw.txt からパスワードを読み取れませんでした: パスワードの先頭か末尾が空白です（空白は目に見えません）。"
                        "何もしませんでした（終了コード 5）。\r\n"},
        {"pa\"ss\r\n", "C:\\pw.txt からパスワードを読み取れませんでした: ダブルクォートがあります（コマンドラインでは Kovalith に"
                       "渡せません）。何もしませんでした（終了コード 5）。\r\n"},
        {"\xEF\xBB\xBF\xC3\xA9\r\n", "C:\\pw.txt からパスワードを読み取れませんでした: コード ページ 932 にない文字があります。"
                                     "何もしませんでした（終了コード 5）。\r\n"},
        {"a\r\nb\r\n", "C:\\pw.txt からパスワードを読み取れませんでした: 空か、2 行以上あります。何もしませんでした"
                       "（終了コード 5）。\r\n"},
        {std::string(2000, 'x'), "C:\\pw.txt からパスワードを読み取れませんでした: パスワード ファイルとしては大きすぎます。"
                                 "何もしませんでした（終了コード 5）。\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        SetUp();
        pc = StandInKovalith();
        files::standin::Put("C:\\pw.txt", row.bytes);
        EXPECT_EQ(Start({"/UNLOCK", "/PASSFILE:C:\\pw.txt", "C:\\reports"}), 5);
        EXPECT_EQ(output, row.said);
        EXPECT_TRUE(pc.asked.empty());
        EXPECT_EQ(ReportLine(), "PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;-;unlock;-;-;-;-;-;-;-;password file;1.0.0.9\r\n");
        Report r;
        std::string reason;
        EXPECT_TRUE(Parse("PC-A.txt", ReportLine(), &r, &reason)) << reason;
    }
    SetUp();
    EXPECT_EQ(Start({"/PASSFILE:C:\\none.txt", "C:\\reports"}), 5);
    EXPECT_EQ(output, "C:\\none.txt からパスワードを読み取れませんでした: ファイルを読み取れません。何もしませんでした（終了コード 5）。\r\n");
}

}  // namespace
