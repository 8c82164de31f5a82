// Every answer the service manager gives for USBSTOR, through every view: the dialog after a lock and at its start, /E: and /I:, event 1000, the start-up run's report and lines.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "contract/kovalith.h"
#include "control/lock_dlg.h"
#include "fleet/page.h"
#include "fleet/report.h"
#include "fleet/startup_run.h"
#include "fleet/summary.h"
#include "platform/testing/event_log.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"
#include "tests/days.h"

namespace {

const std::string kL3 = "USB大容量記憶装置デバイスのブロックしました。";

// One answer of the service manager and what each view makes of it, written out.
struct Answer {
    const char* name;
    sys::ServiceStatus service;
    std::string status;   // the status box of a locked PC
    std::string box;      // the lock's message in dialog mode
    int effective;        // /E:'s exit status
    std::string console;  // /E:'s text
    std::string japanese, english;  // event 1000's last string
    std::string device;   // the report's DEVICE
    std::string line;     // what the start-up run adds to its lines ("" nothing)
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

const std::string kInUseBox = kL3 +
                              "\r\n\r\nロック前から接続されているUSB記憶装置が使用中です。\r\n"
                              "取り外すか、PCを再起動するまで使用できます。\r\n"
                              "これから接続するデバイスはブロックされます。";
const std::string kUnknownBox = kL3 +
                                "\r\n\r\nUSB記憶装置ドライバの状態を確認できませんでした。\r\n"
                                "ロック前から接続されているデバイスは、取り外すまで使用できることがあります。";
const std::string kInUseConsole = "Device is Locked, but a USB storage device in use stays usable until it is removed\n";
const std::string kUnknownConsole = "Device is Locked, whether a USB storage device is in use is unknown\n";
const std::string kInUseJapanese = "使用中（ロック前から接続されているデバイスは、取り外すまで使用できます）";
const std::string kInUseEnglish = "in use (a device connected before the lock stays usable until it is removed)";
const std::string kInUseLine = "USB記憶装置が使用中です。取り外すかPCを再起動するまで使用できます。";

const Answer kAnswers[] = {
    {"running", {0, 4}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use", kInUseLine},
    {"stopped", {0, 1}, "ロック中", kL3, 4, "Device is Locked\n", "停止（ロックはすべてのデバイスに有効です）",
     "stopped (the lock holds for every device)", "not in use", ""},
    {"start_pending", {0, 2}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use",
     kInUseLine},
    {"stop_pending", {0, 3}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use",
     kInUseLine},
    // A driver paused or between pause and run is loaded all the same (SERVICE_CONTINUE_PENDING,
    // SERVICE_PAUSE_PENDING, SERVICE_PAUSED): only SERVICE_STOPPED unloads it.
    {"continue_pending", {0, 5}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use",
     kInUseLine},
    {"pause_pending", {0, 6}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use",
     kInUseLine},
    {"paused", {0, 7}, "ロック中(使用中)", kInUseBox, 14, kInUseConsole, kInUseJapanese, kInUseEnglish, "in use",
     kInUseLine},
    {"no_such_service", {1060, 0}, "ロック中(不明)", kUnknownBox, 15, kUnknownConsole, "確認できません（Windows エラー 1060）",
     "unknown (Windows error 1060)", "unknown",
     "USB記憶装置が使用中かどうか確認できませんでした（Windows のエラー 1060）。ロック前から接続されている装置があれば、"
     "取り外すまで使用できます。"},
    {"access_denied", {5, 0}, "ロック中(不明)", kUnknownBox, 15, kUnknownConsole, "確認できません（Windows エラー 5）",
     "unknown (Windows error 5)", "unknown",
     "USB記憶装置が使用中かどうか確認できませんでした（Windows のエラー 5）。ロック前から接続されている装置があれば、"
     "取り外すまで使用できます。"},
    // A state no service takes is no answer either.
    {"state_unheard_of", {0, 9}, "ロック中(不明)", kUnknownBox, 15, kUnknownConsole, "確認できません（サービスの状態 9）",
     "unknown (service state 9)", "unknown",
     "USB記憶装置が使用中かどうか確認できませんでした（サービスの状態 9）。ロック前から接続されている装置があれば、"
     "取り外すまで使用できます。"},
};

class DriverUse : public StandInTest, public ::testing::WithParamInterface<Answer> {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        sys::standin::TheSystem().service = GetParam().service;
    }
    static std::string Status(CLockDlg& d) { return ui_standin::WindowOf(d)->items.at(IDC_STATUS)->text; }
    // Runs Kovalith with one argument; its exit status.
    static int Run(const char* argument) {
        sys::standin::TheSystem().args = {"Kovalith.exe", argument};
        CLockDlg dlg;
        dlg.DoModal();
        return dlg.m_nExitCode;
    }
};

// A lock from the dialog, kept open: the status and the message say what the manager answered.
TEST_P(DriverUse, TheDialogAfterALock) {
    CLockRegistry().SaveKeepRunning(1);
    CLockDlg dlg;
    RunMain(dlg, [](CLockDlg& d) {
        EXPECT_EQ(Status(d), "解除中");
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_LOCK);
        EXPECT_EQ(Status(d), GetParam().status);
    });
    EXPECT_EQ(fixture::Start(), 4);
    ASSERT_EQ(ui_standin::TheDesktop().boxes.size(), 1u);
    EXPECT_EQ(ui_standin::TheDesktop().boxes[0].text, GetParam().box);
    EXPECT_EQ(ui_standin::TheDesktop().boxes[0].caption, "処理完了");
    EXPECT_EQ(sys::standin::TheSystem().serviceQueries, std::vector<std::string>{"USBSTOR"});
}

// The dialog kept open on a locked PC: the device taken out, 設定 pressed again shows the lock as it
// now holds (nothing is locked again, no message).
TEST_P(DriverUse, TheDialogKeptOpenAsksAgain) {
    CLockRegistry().SaveKeepRunning(1);
    fixture::SetStart(4);
    bool ran = false;
    CLockDlg dlg;
    RunMain(dlg, [&](CLockDlg& d) {
        EXPECT_EQ(Status(d), GetParam().status);
        sys::standin::TheSystem().service = {0, 1};  // stopped: the device is out
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_LOCK);
        EXPECT_EQ(Status(d), "ロック中");
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ui_standin::TheDesktop().boxes.empty());
    EXPECT_EQ(fixture::Start(), 4);
}

// The dialog opened on a locked PC shows the lock as it holds; an unlocked one asks nothing.
TEST_P(DriverUse, TheDialogAtItsStart) {
    for (uint32_t start : {4u, 3u}) {
        fixture::SetStart(start);
        sys::standin::TheSystem().serviceQueries.clear();
        CLockDlg dlg;
        RunMain(dlg, [&](CLockDlg& d) { EXPECT_EQ(Status(d), start == 4 ? GetParam().status : "解除中"); });
        EXPECT_EQ(sys::standin::TheSystem().serviceQueries.size(), start == 4 ? 1u : 0u);
    }
}

// /E: answers the lock as it holds; /I: keeps its two texts and statuses whatever the driver does.
TEST_P(DriverUse, TheCommandLine) {
    fixture::SetStart(4);
    EXPECT_EQ(Run("/E:"), GetParam().effective);
    EXPECT_EQ(sys::standin::TheSystem().console, GetParam().console);
    EXPECT_TRUE(contract::MayAnswer(contract::Run::kEffectiveCheck, GetParam().effective));
    sys::standin::TheSystem().console.clear();
    EXPECT_EQ(Run("/e:"), GetParam().effective);
    sys::standin::TheSystem().console.clear();
    EXPECT_EQ(Run("/I:"), 4);
    EXPECT_EQ(sys::standin::TheSystem().console, "Device is Locked\n");
    // Not locked: nothing to ask of the driver.
    fixture::SetStart(3);
    sys::standin::TheSystem().console.clear();
    sys::standin::TheSystem().serviceQueries.clear();
    EXPECT_EQ(Run("/E:"), 3);
    EXPECT_EQ(sys::standin::TheSystem().console, "Device is unLocked\n");
    EXPECT_TRUE(sys::standin::TheSystem().serviceQueries.empty());
}

// Event 1000 carries the same fact, in the reporting system's language.
TEST_P(DriverUse, TheLocksEvent) {
    for (bool japanese : {true, false}) {
        fixture::SetStart(3);
        evlog::standin::Reset();
        sys::standin::TheSystem().japanese = japanese;
        EXPECT_EQ(Run("/S:pw"), 0);
        const auto& events = evlog::standin::TheLog().events;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, 0x400003E8u);
        ASSERT_EQ(events[0].strings.size(), 5u);
        EXPECT_EQ(events[0].strings[4], japanese ? GetParam().japanese : GetParam().english);
        EXPECT_LT(events[0].strings[4].size(), evlog::kMaxString);
    }
}

// The start-up run asks after its lock, and reports the answer; a PC it does not find locked is
// not asked about.
TEST_P(DriverUse, TheStartupRunsReport) {
    using namespace fleet;
    files::standin::Reset();
    proc::standin::Reset();
    files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ kovalith");
    files::standin::MakeFolder("C:\\Program Files");
    files::standin::MakeFolder("C:\\reports");
    bool locked = false, refuseLock = false;
    proc::standin::TheChildren().program = [&](const std::string&, const std::vector<std::string>& args) -> int64_t {
        const std::string& a = args.at(0);
        if (a == "/I:") return locked ? kExitLocked : kExitUnlocked;
        if (a.compare(0, 3, "/S:") == 0) return refuseLock ? kExitRegistryFailed : (locked = true, kExitOk);
        return kExitOk;  // /C:fleet: the lock's password
    };
    for (bool lockRefused : {false, true}) {
        SCOPED_TRACE(lockRefused ? "lock refused" : "locked");
        locked = false;
        refuseLock = lockRefused;
        sys::standin::TheSystem().serviceQueries.clear();
        StartArguments arguments;
        ASSERT_TRUE(ParseStartArguments({"fleet", "C:\\reports"}, &arguments));
        std::string output;
        const int status = RunAtStart(arguments, &output);
        const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
        Report read;
        std::string reason;
        ASSERT_TRUE(Parse("PC-A.txt", report, &read, &reason)) << report << reason;
        if (lockRefused) {
            EXPECT_EQ(status, kExitRegistryFailed);
            EXPECT_EQ(report, "PC-A;2026/12/13 08:05:09;not locked;2;3;not locked;-;lock;local;-;-;-;-;-;-;1.0.0.9\r\n");
            EXPECT_TRUE(sys::standin::TheSystem().serviceQueries.empty());
            continue;
        }
        // Locked is locked: the start-up run's status stays 0; the report and the lines say the rest.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(report, "PC-A;2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;-;-;-;-;" + GetParam().device +
                              ";-;1.0.0.9\r\n");
        EXPECT_EQ(DeviceWord(read.device), GetParam().device);
        EXPECT_EQ(output, "USB大容量記憶装置はロック中です。\r\n" + (GetParam().line.empty() ? "" : GetParam().line + "\r\n"));
        EXPECT_EQ(sys::standin::TheSystem().serviceQueries, std::vector<std::string>{"USBSTOR"});
    }
}

// The summary: a PC locked with a device in use apart from those truly locked, in its own group,
// counted, carried by the table, the CSV and the page with its report's time; one whose answer
// is unknown stays with the locked, its note saying so.
TEST_P(DriverUse, TheSummary) {
    using namespace fleet;
    sys::standin::TheSystem().japanese = false;  // the summary's English words
    auto item = [](const std::string& name, const std::string& device, uint64_t day) {
        Item i;
        i.fileName = name + ".txt";
        i.time = testdays::Day(day);
        std::string reason;
        i.readable = Parse(i.fileName, name + ";2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;" + device +
                                           ";-;1.0.0.9\r\n", &i.report, &reason);
        EXPECT_TRUE(i.readable) << reason;
        return i;
    };
    const std::string device = GetParam().device;
    const Summary s = Summarize({item("PC-REST", "not in use", 98), item("PC-A", device, 99)}, testdays::Day(100), 7);
    ASSERT_EQ(s.rows.size(), 2u);
    const bool inUse = device == "in use";
    const Row& a = s.rows[0].item.report.name == "PC-A" ? s.rows[0] : s.rows[1];
    EXPECT_EQ(a.group, inUse ? Group::kDeviceInUse : Group::kLockedUnderScriptPassword);
    // Its own group comes before the PCs truly locked, whatever the reports' times; among them
    // the oldest report comes first.
    EXPECT_EQ(s.rows[0].item.report.name, inUse ? "PC-A" : "PC-REST");
    EXPECT_EQ(s.locked, 2);
    EXPECT_EQ(s.Count(Group::kDeviceInUse), inUse ? 1 : 0);
    EXPECT_EQ(ExitStatus(s), inUse ? 1 : 0);
    const std::string group = "locked with a USB storage device in use";
    EXPECT_NE(CountsLine(s).find(group + (inUse ? " 1, " : " 0, ")), std::string::npos) << CountsLine(s);
    const Fields f = FieldsOf(a);
    EXPECT_EQ(f.group, inUse ? group : "locked");
    EXPECT_EQ(f.state, "locked");
    EXPECT_EQ(f.pcClock, "2026/12/13 08:05:09");
    EXPECT_EQ(f.note, inUse                    ? "a USB storage device in use: usable until it is removed or the PC restarts"
                      : device == "unknown" ? "whether a USB storage device is in use is unknown"
                                            : "");
    const std::string csv = Csv(s);
    EXPECT_NE(csv.find("\"PC-A\",\"" + f.group + "\""), std::string::npos) << csv;
    const std::string table = Table(s);
    // The console table orders by group, and names it in the counts; the row carries the note.
    if (!f.note.empty()) { EXPECT_NE(table.find(f.note), std::string::npos) << table; }
    const std::string page = Page(s, PageInput{"2026/12/13 09:00:00", "C:\\reports", 7, {}});
    EXPECT_EQ(page.find("[U]</span> " + group) != std::string::npos, inUse);
    // A report of the kit before it says nothing of a device: locked, as it always was.
    Item earlier;
    earlier.fileName = "PC-B.txt";
    std::string reason;
    ASSERT_TRUE(Parse("PC-B.txt", "PC-B;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8\r\n",
                      &earlier.report, &reason))
        << reason;
    earlier.readable = true;
    EXPECT_EQ(Summarize({earlier}, 0, 7).rows[0].group, Group::kLockedUnderScriptPassword);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, DriverUse, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

}  // namespace
