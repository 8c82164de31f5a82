// The audit trail as a table: each outcome of a lock or unlock, from the dialog and the command line, and the event it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/lock_app.h"
#include "control/lock_dlg.h"
#include "platform/testing/event_log.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

using evlog::standin::TheLog;

const std::string kAccount = "KOVALITH-PC\\admin";
const uint64_t kWhen = 134415253800000000ull;  // 2026-12-12 05:03:00 UTC
const int kNoKey = -1;    // start before: no USBSTOR key
const int kNoValue = -2;  // start before: the key without a start value
const int kStartSz = -3;  // start before: a REG_SZ "4"

// An event as the table expects it: the message id as Event Viewer gets it (severity bits
// included), the type and the insertion strings after the account.
struct Expected {
    uint32_t id;
    evlog::Type type;
    std::vector<std::string> strings;
};

struct Case {
    const char* name;
    // The command-line argument; empty: the operator types `typed` and clicks `button`.
    std::string argument;
    std::string typed;
    int button;
    int startBefore;          // a start value, kNoValue or kNoKey; "pw" is stored
    const char* failSetOf;    // a value whose writes fail (Access denied, 5)
    bool mangle;              // REG_BINARY data is stored changed
    bool exact;               // false: the password holds a character code page 932 can't hold
    std::vector<Expected> events;
    // A lock or unlock that finds the state asked already reports nothing, but checks the
    // event source's registration all the same.
    bool registersQuietly = false;
    bool nothingStoredBefore = false;  // no branch holds a password before the run
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The insertion strings' words in each language, written out: a string of the table that
// starts with '@' stands for the word of that name.
const std::map<std::string, std::string> kJapaneseWords = {
    {"@dialog", "ダイアログ"},
    {"@command line", "コマンドライン"},
    {"@lock", "ブロック"},
    {"@unlock", "ブロック解除"},
    {"@missing", "なし"},
    {"@other type", "4 バイトの REG_DWORD 以外"},
    {"@lock's", "ロックのパスワード（HKLM に保存）"},
    {"@too long", "127バイトを超えています"},
    {"@not shift_jis", "シフトJISで表せない文字が含まれています"},
    {"@new stored", "新しいパスワードを保存しました（ブロックはしていません）"},
    {"@not stored", "保存できませんでした（前のパスワードのままです）"},
    {"@none stored", "保存できませんでした（保存されたパスワードはありません）"},
    {"@written over", "書き込みましたが、読み戻すと別の値でした（ブロックはしていません）"},
    {"@unchanged", "変更していません"},
    {"@recorded", "HKLM に保存しました"},
    {"@no end", "なし"},
    {"@record denied", "保存できませんでした（Windows エラー 5）"},
    {"@driver stopped", "停止（ロックはすべてのデバイスに有効です）"},
};
const std::map<std::string, std::string> kEnglishWords = {
    {"@dialog", "dialog"},
    {"@command line", "command line"},
    {"@lock", "lock"},
    {"@unlock", "unlock"},
    {"@missing", "missing"},
    {"@other type", "not a 4-byte REG_DWORD"},
    {"@lock's", "the lock's (stored in HKLM)"},
    {"@too long", "longer than 127 bytes"},
    {"@not shift_jis", "a character code page 932 can't represent"},
    {"@new stored", "the new one was stored (nothing was locked)"},
    {"@not stored", "could not be stored (the one before stays)"},
    {"@none stored", "could not be stored (none is stored)"},
    {"@written over", "written, but it reads back as another (nothing was locked)"},
    {"@unchanged", "not changed"},
    {"@recorded", "stored in HKLM"},
    {"@no end", "none"},
    {"@record denied", "could not be stored (Windows error 5)"},
    {"@driver stopped", "stopped (the lock holds for every device)"},
};

// What a person or a script could tell of a run: boxes, status, console, registry.
struct Outcome {
    std::vector<std::string> boxes;
    int exitCode;
    std::string console;
    int64_t start;
    std::string pass;
    bool operator==(const Outcome& o) const {
        return boxes == o.boxes && exitCode == o.exitCode && console == o.console && start == o.start && pass == o.pass;
    }
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "status " << o.exitCode << ", start " << o.start << ", " << o.boxes.size() << " boxes";
}

class AuditTrail : public StandInTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void TearDown() override {
        reg::standin::FailSetOf("");
        reg::standin::MangleBinary(false);
        StandInTest::TearDown();
    }
    // Runs the case from a fresh state, with the event log working or failing.
    Outcome Run(const Case& c, bool logFails, bool japanese = true) {
        fixture::Reset();
        ui_standin::Reset();
        sys::standin::Reset();
        evlog::standin::Reset();
        sys::standin::TheSystem().japanese = japanese;
        sys::standin::TheSystem().fileTime = kWhen;
        // As a lock of this version leaves it.
        if (!c.nothingStoredBefore) {
            CLockRegistry().SaveMachinePassword("pw");
            CLockRegistry().SavePassword("pw");
        }
        if (c.startBefore == kNoKey) fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
        else if (c.startBefore == kNoValue) fixture::RemoveValue(reg::kMachine, fixture::kUsbStorKey, "start");
        else if (c.startBefore == kStartSz) fixture::SetValue(reg::kMachine, fixture::kUsbStorKey, "start", reg::kSz, "4");
        else fixture::SetStart(static_cast<uint32_t>(c.startBefore));
        reg::standin::FailSetOf(c.failSetOf);
        reg::standin::MangleBinary(c.mangle);
        if (logFails) {
            TheLog().registerError = 5;     // no right to the source's key
            TheLog().reportError = 1502;    // ERROR_LOG_FILE_FULL
        }
        CLockDlg dlg;
        if (!c.argument.empty()) {
            sys::standin::TheSystem().args = {"Kovalith.exe", c.argument};
            if (!c.exact) sys::standin::TheSystem().inexactArgs = {1};
            dlg.DoModal();
        } else {
            RunMain(dlg, [&](CLockDlg& d) {
                d.SetDlgItemText(IDC_PASSWORD, c.typed.c_str());
                ui_standin::WindowOf(d.GetDlgItem(IDC_PASSWORD))->textInexact = !c.exact;
                ui_standin::Click(d, c.button);
            });
        }
        reg::standin::FailSetOf("");
        reg::standin::MangleBinary(false);
        Outcome o{{}, dlg.m_nExitCode, sys::standin::TheSystem().console, fixture::Start(), fixture::RawPass()};
        for (const auto& box : ui_standin::TheDesktop().boxes) o.boxes.push_back(box.caption + "|" + box.text);
        return o;
    }
};

// Each event in the language of the system that reports it: Japanese where the code page is
// 932, English elsewhere.
TEST_P(AuditTrail, ReportsTheOutcome) {
    const Case& c = std::get<0>(GetParam());
    const bool japanese = std::get<1>(GetParam());
    const auto& words = japanese ? kJapaneseWords : kEnglishWords;
    Run(c, false, japanese);
    const auto& events = TheLog().events;
    ASSERT_EQ(events.size(), c.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].id, c.events[i].id);
        EXPECT_EQ(events[i].type, c.events[i].type);
        std::vector<std::string> strings{kAccount};
        for (const std::string& s : c.events[i].strings) strings.push_back(s[0] == '@' ? words.at(s) : s);
        EXPECT_EQ(events[i].strings, strings);
    }
    // A change that was made, and only that, leaves its record: who, when, how.
    for (CLockRegistry::Change change : {CLockRegistry::Change::kLock, CLockRegistry::Change::kUnlock}) {
        const uint32_t made = change == CLockRegistry::Change::kLock ? 0x400003E8u : 0x400003E9u;
        bool recorded = false;
        for (const auto& e : c.events)
            recorded |= e.id == made && std::find(e.strings.begin(), e.strings.end(), "@recorded") != e.strings.end();
        CLockRegistry::ChangeRecord record;
        ASSERT_EQ(CLockRegistry().LoadRecord(change, &record), recorded);
        if (!recorded) continue;
        EXPECT_EQ(std::string(record.account.GetString()), kAccount);
        EXPECT_EQ(record.time, kWhen);
        EXPECT_EQ(record.way, c.argument.empty() ? CLockRegistry::Way::kDialog : CLockRegistry::Way::kCommandLine);
    }
    // The source is registered at a lock or unlock that reports, or that finds the state asked.
    EXPECT_EQ(TheLog().registrations, c.events.empty() && !c.registersQuietly ? 0 : 1);
}

// Registering and reporting both fail: the run is exactly what it is with a working log.
TEST_P(AuditTrail, AFailingEventLogChangesNothing) {
    const Case& c = std::get<0>(GetParam());
    Outcome working = Run(c, false);
    Outcome failing = Run(c, true);
    EXPECT_EQ(failing, working);
}

const uint32_t kLocked = 0x400003E8, kUnlocked = 0x400003E9, kWrong = 0x800003EA, kRefused = 0x800003EB,
               kWriteFailed = 0xC00003EC;
const evlog::Type kInfo = evlog::kInformation, kWarn = evlog::kWarning, kErr = evlog::kError;
const std::string kLong(128, 'k');
const std::string kDlg = "@dialog", kCmd = "@command line", kLock = "@lock", kUnlock = "@unlock", kOwn = "@lock's",
                  kTooLongReason = "@too long", kNotSjisReason = "@not shift_jis", kNewStored = "@new stored",
                  kNotStored = "@not stored", kNoneStored = "@none stored", kWrittenOver = "@written over", kUnchanged = "@unchanged",
                  kRec = "@recorded", kRecDenied = "@record denied", kStopped = "@driver stopped",
                  kNoEnd = "@no end";

INSTANTIATE_TEST_SUITE_P(
    Table, AuditTrail,
    ::testing::Combine(::testing::Values(
        Case{"lock_dialog", "", "new", IDC_LOCK, 3, "", false, true, {{kLocked, kInfo, {kDlg, "3", kRec, kStopped}}}},
        Case{"lock_command_line", "/S:new", "", 0, 3, "", false, true, {{kLocked, kInfo, {kCmd, "3", kRec, kStopped}}}},
        Case{"lock_from_start_0", "/S:new", "", 0, 0, "", false, true, {{kLocked, kInfo, {kCmd, "0", kRec, kStopped}}}},
        Case{"lock_from_start_missing", "/S:new", "", 0, kNoValue, "", false, true,
             {{kLocked, kInfo, {kCmd, "@missing", kRec, kStopped}}}},
        Case{"unlock_dialog", "", "pw", IDC_UNLOCK, 4, "", false, true, {{kUnlocked, kInfo, {kDlg, "4", kOwn, kRec, kNoEnd}}}},
        Case{"unlock_command_line", "/U:pw", "", 0, 4, "", false, true, {{kUnlocked, kInfo, {kCmd, "4", kOwn, kRec, kNoEnd}}}},
        // An unlock with an end gives it, as this PC's clock shows it (05:03 UTC is 14:03 in Japan).
        Case{"unlock_for_command_line", "/T:60:pw", "", 0, 4, "", false, true,
             {{kUnlocked, kInfo, {kCmd, "4", kOwn, kRec, "2026/12/12 15:03"}}}},
        // An unlock goes ahead from any state but a REG_DWORD 3, and the event says which it was.
        Case{"unlock_from_start_0", "/U:pw", "", 0, 0, "", false, true, {{kUnlocked, kInfo, {kCmd, "0", kOwn, kRec, kNoEnd}}}},
        Case{"unlock_from_start_missing", "", "pw", IDC_UNLOCK, kNoValue, "", false, true,
             {{kUnlocked, kInfo, {kDlg, "@missing", kOwn, kRec, kNoEnd}}}},
        Case{"wrong_password_dialog", "", "px", IDC_UNLOCK, 4, "", false, true, {{kWrong, kWarn, {kDlg, "4", kOwn}}}},
        Case{"wrong_password_command_line", "/U:px", "", 0, 4, "", false, true,
             {{kWrong, kWarn, {kCmd, "4", kOwn}}}},
        Case{"wrong_password_not_locked", "/U:px", "", 0, 1, "", false, true, {{kWrong, kWarn, {kCmd, "1", kOwn}}}},
        Case{"too_long_lock_command_line", "/S:" + kLong, "", 0, 3, "", false, true,
             {{kRefused, kWarn, {kCmd, kLock, "6", kTooLongReason}}}},
        Case{"too_long_unlock_dialog", "", kLong, IDC_UNLOCK, 4, "", false, true,
             {{kRefused, kWarn, {kDlg, kUnlock, "6", kTooLongReason}}}},
        Case{"not_shift_jis_lock_dialog", "", "??", IDC_LOCK, 3, "", false, false,
             {{kRefused, kWarn, {kDlg, kLock, "12", kNotSjisReason}}}},
        Case{"not_shift_jis_unlock_command_line", "/U:??", "", 0, 4, "", false, false,
             {{kRefused, kWarn, {kCmd, kUnlock, "12", kNotSjisReason}}}},
        Case{"lock_without_usbstor", "/S:new", "", 0, kNoKey, "", false, true,
             {{kWriteFailed, kErr, {kCmd, kLock, "start", "2", kNewStored}}}},
        Case{"unlock_without_usbstor", "", "pw", IDC_UNLOCK, kNoKey, "", false, true,
             {{kWriteFailed, kErr, {kDlg, kUnlock, "start", "2", kUnchanged}}}},
        Case{"unlock_start_denied", "/U:pw", "", 0, 4, "start", false, true,
             {{kWriteFailed, kErr, {kCmd, kUnlock, "start", "5", kUnchanged}}}},
        Case{"lock_pass_denied", "", "new", IDC_LOCK, 3, "Pass", false, true,
             {{kWriteFailed, kErr, {kDlg, kLock, "Pass", "5", kNotStored}}}},
        // Where no password was stored before, none stays: the event says so.
        Case{"lock_pass_denied_none_before", "/S:new", "", 0, 3, "Pass", false, true,
             {{kWriteFailed, kErr, {kCmd, kLock, "Pass", "5", kNoneStored}}}, false, true},
        Case{"lock_pass_read_back_differs", "/S:new", "", 0, 3, "", true, true,
             {{kWriteFailed, kErr, {kCmd, kLock, "Pass", "13", kWrittenOver}}}},
        // A record that can't be written leaves the change as it is; the event says so.
        Case{"unlock_record_denied", "/U:pw", "", 0, 4, "LastUnlock", false, true,
             {{kUnlocked, kInfo, {kCmd, "4", kOwn, kRecDenied, kNoEnd}}}},
        Case{"lock_record_denied", "", "new", IDC_LOCK, 3, "LastLock", false, true,
             {{kLocked, kInfo, {kDlg, "3", kRecDenied, kStopped}}}},
        // A start that is no 4-byte REG_DWORD is told apart from a missing one.
        Case{"lock_from_start_sz", "/S:new", "", 0, kStartSz, "", false, true, {{kLocked, kInfo, {kCmd, "@other type", kRec, kStopped}}}},
        // Nothing asked, or nothing changed: no event.
        Case{"lock_when_locked", "/S:new", "", 0, 4, "", false, true, {}, true},
        Case{"lock_when_locked_dialog", "", "new", IDC_LOCK, 4, "", false, true, {}, true},
        Case{"unlock_when_unlocked", "/U:px", "", 0, 3, "", false, true, {}, true},
        Case{"unlock_when_unlocked_dialog", "", "px", IDC_UNLOCK, 3, "", false, true, {}, true},
        Case{"too_long_when_locked", "/S:" + kLong, "", 0, 4, "", false, true, {}, true},
        Case{"check", "/C:pw", "", 0, 4, "", false, true, {}},
        Case{"check_too_long", "/C:" + kLong, "", 0, 4, "", false, true, {}},
        Case{"report", "/I:", "", 0, 4, "", false, true, {}},
        Case{"usage", "/X:", "", 0, 3, "", false, true, {}},
        Case{"empty_box_lock", "", "", IDC_LOCK, 3, "", false, true, {}},
        Case{"empty_box_unlock", "", "", IDC_UNLOCK, 4, "", false, true, {}},
        Case{"exit_button", "", "pw", IDOK, 4, "", false, true, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_japanese" : "_english");
    });

class QuietStarts : public StandInTest {};

// Refused starts and a second instance do nothing, and report nothing.
TEST_F(QuietStarts, GatesAndASecondInstanceReportNothing) {
    for (int gate = 0; gate < 4; ++gate) {
        SCOPED_TRACE(gate);
        sys::standin::Reset();
        evlog::standin::Reset();
        ui_standin::Reset();
        sys::standin::TheSystem().args = {"Kovalith.exe", "/S:pw"};
        if (gate == 0) sys::standin::TheSystem().version = {2, 6, 1};
        if (gate == 1) sys::standin::TheSystem().token.groups = {{"S-1-5-32-545", 7}};
        if (gate == 2) sys::standin::TheSystem().mutexExists = true;
        if (gate == 3) sys::standin::TheSystem().socketsFail = true;
        CLockApp app;
        app.InitInstance();
        EXPECT_NE(app.m_nExitCode, kExitOk);
        EXPECT_EQ(fixture::Start(), 3);
        EXPECT_TRUE(TheLog().events.empty());
        EXPECT_EQ(TheLog().registrations, 0);
    }
}

// Several operations in one dialog run: one event each, in order.
TEST_F(QuietStarts, EachOperationOfADialogRunReportsOnce) {
    CLockRegistry().SaveKeepRunning(1);
    CLockDlg dlg;
    RunMain(dlg, [](CLockDlg& d) {
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_LOCK);
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_LOCK);  // already locked: nothing
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_UNLOCK);
    });
    ASSERT_EQ(TheLog().events.size(), 2u);
    EXPECT_EQ(TheLog().events[0].id, 0x400003E8u);
    EXPECT_EQ(TheLog().events[1].id, 0x400003E9u);
    EXPECT_EQ(TheLog().registrations, 1) << "registered once, then found in place";
}

// A registration that fails on its own (no right to the source's key) does not keep the event
// from being reported.
TEST_F(QuietStarts, AFailedRegistrationStillReports) {
    TheLog().registerError = 5;
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:pw"};
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nExitCode, 0);
    EXPECT_EQ(TheLog().registrations, 0);
    ASSERT_EQ(TheLog().events.size(), 1u);
    EXPECT_EQ(TheLog().events[0].id, 0x400003E8u);
}

struct RegistrationCase {
    const char* name;
    evlog::Registration now;
    bool registers;
};
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }
class Registrations : public StandInTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(Registrations, ALockRegistersOnlyWhereNeeded) {
    TheLog().registration = GetParam().now;
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:pw"};
    CLockDlg().DoModal();
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(TheLog().registrations, GetParam().registers ? 1 : 0);
    EXPECT_EQ(TheLog().events.size(), 1u) << "reported either way";
}

evlog::Registration Now(bool registered, bool fileExists, bool onNetwork, bool unfit = false, bool current = true) {
    evlog::Registration r;
    r.registered = registered;
    r.fileExists = fileExists;
    r.fileCurrent = fileExists && current;
    r.programNotOnFixedDisk = onNetwork;
    r.programPathUnfit = unfit;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Registrations,
    ::testing::Values(RegistrationCase{"missing", Now(false, false, false), true},
                      RegistrationCase{"file_gone", Now(true, false, false), true},
                      RegistrationCase{"in_place", Now(true, true, false), false},
                      // Another program's file, or an older Kovalith's: its messages are not these.
                      RegistrationCase{"not_a_current_kovalith", Now(true, true, false, false, false), true},
                      RegistrationCase{"not_a_current_kovalith_run_from_a_stick", Now(true, true, true, false, false), false},
                      RegistrationCase{"missing_run_from_a_share", Now(false, false, true), false},
                      RegistrationCase{"file_gone_run_from_a_share", Now(true, false, true), false},
                      RegistrationCase{"in_place_run_from_a_share", Now(true, true, true), false},
                      // A path holding ';' or expanding to another: registering it would name
                      // another file, and be done again at every event.
                      RegistrationCase{"missing_path_unfit", Now(false, false, false, true), false},
                      RegistrationCase{"file_gone_path_unfit", Now(true, false, false, true), false}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

}  // namespace
