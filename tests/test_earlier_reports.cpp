// The reports the kits of earlier releases wrote (tests/fixtures/reports, made by tests/upgrade/earlier_reports.sh), read by today's reader and summary.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fleet/report.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "tests/days.h"

namespace {

using namespace fleet;

std::string Fixture(const std::string& version, const std::string& name) {
    std::ifstream in(std::string(KOVALITH_FIXTURES) + "/reports/" + version + "/" + name + ".txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The one place this file asks the reader.
bool ReadReport(const std::string& name, const std::string& bytes, Report* report, std::string* reason) {
    return Parse(name + ".txt", bytes, report, reason);
}

struct Earlier {
    const char* version;
    const char* name;
    State state;
    int lock, check;
    State atStart;
    Password password;
    Mode mode;
    // What the release's report holds of the records (1.0.0.8): the unlock's account, time
    // (UTC) and way, the lock's time; all empty where it recorded none or has no such fields.
    std::string unlockedBy, unlockedAt;
    Way way;
    std::string lockedAt;
    std::string summary;  // the start of the PC's row in the summary: its name, group and state
};
void PrintTo(const Earlier& c, std::ostream* os) { *os << c.version << "/" << c.name; }

const State kOn = State::kLocked, kOff = State::kNotLocked;

const Earlier kEarlier[] = {
    {"1.0.0.6", "LOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "LOCKED          [+] locked"},
    {"1.0.0.6", "AGAIN", kOn, 0, 4, kOn, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "AGAIN           [o] locked"},
    {"1.0.0.6", "UNLOCKED", kOff, 0, 3, kOn, Password::kNotChecked, Mode::kUnlock, "", "", Way::kNone, "", "UNLOCKED        [=] not locked"},
    {"1.0.0.6", "RELOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "RELOCKED        [+] locked"},
    {"1.0.0.6", "OTHER", kOn, 0, 4, kOn, Password::kOther, Mode::kLock, "", "", Way::kNone, "", "OTHER           [*] locked"},
    {"1.0.0.7", "LOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "LOCKED          [+] locked"},
    {"1.0.0.7", "AGAIN", kOn, 0, 4, kOn, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "AGAIN           [o] locked"},
    {"1.0.0.7", "UNLOCKED", kOff, 0, 3, kOn, Password::kNotChecked, Mode::kUnlock, "", "", Way::kNone, "", "UNLOCKED        [=] not locked"},
    {"1.0.0.7", "RELOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "RELOCKED        [+] locked"},
    {"1.0.0.7", "OTHER", kOn, 0, 4, kOn, Password::kOther, Mode::kLock, "", "", Way::kNone, "", "OTHER           [*] locked"},
    {"1.0.0.8", "LOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "", "", Way::kNone, "", "LOCKED          [+] locked"},
    {"1.0.0.8", "AGAIN", kOn, 0, 4, kOn, Password::kGiven, Mode::kLock, "", "", Way::kNone, "2026/12/14 10:47:10",
     "AGAIN           [o] locked"},
    {"1.0.0.8", "UNLOCKED", kOff, 0, 3, kOn, Password::kNotChecked, Mode::kUnlock, "", "", Way::kNone, "2026/12/14 10:47:10",
     "UNLOCKED        [=] not locked"},
    {"1.0.0.8", "RELOCKED", kOn, 0, 4, kOff, Password::kGiven, Mode::kLock, "UNLOCKED\\root", "2026/12/14 10:47:11",
     Way::kCommandLine, "2026/12/14 10:47:10", "RELOCKED        [+] locked"},
    {"1.0.0.8", "OTHER", kOn, 0, 4, kOn, Password::kOther, Mode::kLock, "RELOCKED\\root", "2026/12/14 10:47:12",
     Way::kCommandLine, "2026/12/14 10:47:12", "OTHER           [*] locked"},
};

class EarlierReports : public ::testing::TestWithParam<Earlier> {};

// Each report is read whole, as its release meant it: the fields it has, and which it lacks.
TEST_P(EarlierReports, ReadAsTheirKitWroteThem) {
    const Earlier& c = GetParam();
    const std::string bytes = Fixture(c.version, c.name);
    ASSERT_FALSE(bytes.empty()) << "no fixture";
    Report report;
    std::string reason;
    ASSERT_TRUE(ReadReport(c.name, bytes, &report, &reason)) << reason;
    EXPECT_EQ(report.name, c.name);
    EXPECT_EQ(report.kit, c.version);
    EXPECT_EQ(report.state, c.state);
    EXPECT_EQ(report.lock, c.lock);
    EXPECT_EQ(report.check, c.check);
    EXPECT_EQ(report.atStart, c.atStart);
    EXPECT_EQ(report.password, c.password);
    EXPECT_EQ(report.mode, c.mode);
    EXPECT_EQ(report.refused, Refusal::kNone);
    // Each kit's own form: PROGRAM from 1.0.0.7 on, the records from 1.0.0.8 on, DEVICE after.
    const std::string version = c.version;
    const ReportForm form = version == "1.0.0.6"   ? ReportForm::k1006
                            : version == "1.0.0.7" ? ReportForm::k1007
                                                   : ReportForm::k1008;
    EXPECT_EQ(report.form, form);
    if (form != ReportForm::k1006) { EXPECT_EQ(report.program, Program::kLocal); }
    EXPECT_EQ(report.unlock.account, c.unlockedBy);
    EXPECT_EQ(report.unlock.utc, c.unlockedAt);
    EXPECT_EQ(report.unlock.way, c.way);
    EXPECT_EQ(report.lockUtc, c.lockedAt);
    EXPECT_EQ(report.device, Device::kNotAsked);
    EXPECT_EQ(report.untilUtc, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EarlierReports, ::testing::ValuesIn(kEarlier),
                         [](const ::testing::TestParamInfo<Earlier>& info) {
                             std::string name = std::string(info.param.name) + "_" + info.param.version;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

// The summary of one release's reports, each in its group: nothing unreadable, the count of each
// group as the last line gives it, and 0, as for a fleet locked but for the PC an /UNLOCK asked
// for. The reports were written at 10:47 by their PCs' clocks; the summary runs at noon in Japan.
class EarlierReportsSummary : public ::testing::Test {
protected:
    void TearDown() override {
        files::standin::Reset();
        sys::standin::Reset();
    }
};

TEST_F(EarlierReportsSummary, EachReleasesFolder) {
    const uint64_t kNoon = testdays::Day(100.125);
    for (const char* version : {"1.0.0.6", "1.0.0.7", "1.0.0.8"}) {
        SCOPED_TRACE(version);
        files::standin::Reset();
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
        int put = 0;
        for (const Earlier& c : kEarlier) {
            if (std::string(c.version) != version) continue;
            files::standin::Put(std::string("C:\\reports\\") + c.name + ".txt", Fixture(c.version, c.name), kNoon);
            ++put;
        }
        EXPECT_EQ(put, 5);
        std::string out;
        EXPECT_EQ(RunSummary({"C:\\reports", "/DAYS:3650"}, kNoon, &out), 0);
        for (const Earlier& c : kEarlier)
            if (std::string(c.version) == version) {
                EXPECT_NE(out.find("\r\n" + c.summary), std::string::npos) << c.name << "\n" << out;
            }
        EXPECT_EQ(out.find("unreadable"), std::string::npos) << out;
        // The counts, the last line, which the console breaks between its groups.
        std::string counts = out.substr(out.rfind("\r\n[X] ") + 2);
        for (size_t at; (at = counts.find("\r\n    ")) != std::string::npos;) counts.replace(at, 6, " ");
        EXPECT_EQ(counts,
                  "[X] not locked 0, [-] no report 0, [!] still locked after /UNLOCK 0, [U] locked with a USB storage device in use 0, "
                  "[?] unknown 0, [*] under another password 1, [+] found not locked at the start 2, [=] unlocked by /UNLOCK 1, "
                  "[~] unlocked until a set time 0, [o] locked 1 (PCs: 5); stale 0.\r\n");
    }
}

}  // namespace
