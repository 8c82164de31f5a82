// The unlock with an end and its relock over the stand-ins: every order of lock, unlock, unlock-for, relock and the end passing; the task that could not be made; a run stopped part-way; what each view says.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/lock_app.h"
#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#include "platform/testing/event_log.h"
#include "platform/testing/files.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "platform/testing/tasks.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

using sys::standin::TheSystem;
using tasks::standin::TheScheduler;

const uint64_t kMinute = 600000000ull;
const uint64_t kNow = 134415253800000000ull;  // 2026-12-12 05:03:00 UTC, 14:03 in Japan
const char kTask[] = "Kovalith Relock";
const char kCopy[] = "C:\\Program Files\\Kovalith\\Kovalith.exe";

// A FILETIME as a REG_BINARY holds it: 8 bytes, the lowest first.
std::string LittleEndian(uint64_t time) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(time >> (8 * i) & 0xFF);
    return bytes;
}

class Relock : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        TheSystem().fileTime = kNow;
        TheSystem().localTime = {2026, 12, 12, 14, 3, 0};
    }
    // One run of the program with this argument, as a script starts it: the status.
    int Run(const std::string& argument) {
        TheSystem().args = {"Kovalith.exe", argument};
        TheSystem().console.clear();
        CLockApp app;
        app.InitInstance();
        return app.m_nExitCode;
    }
    static bool EndKept(uint64_t* end = nullptr) {
        uint64_t ignored = 0;
        return CLockRegistry().LoadRelockTime(end ? end : &ignored);
    }
    static bool TaskSaved() { return TheScheduler().saved.count(kTask) > 0; }
};

// ---- What /T: arranges

TEST_F(Relock, UnlockForArrangesTheTaskThenUnlocks) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:90:pw"), kExitOk);
    EXPECT_EQ(fixture::Start(), 3);
    uint64_t end = 0;
    ASSERT_TRUE(EndKept(&end));
    EXPECT_EQ(end, kNow + 90 * kMinute) << "05:03:00 UTC is a whole minute: 90 minutes later exactly";
    ASSERT_TRUE(TaskSaved());
    const tasks::Task& task = TheScheduler().saved[kTask];
    EXPECT_EQ(task.program, kCopy);
    EXPECT_EQ(task.parameters, "/R:") << "the task's command line, which users can read, holds no password";
    EXPECT_EQ(task.folder, "C:\\Program Files\\Kovalith");
    EXPECT_EQ(task.at.year, 2026u);
    EXPECT_EQ(task.at.month, 12u);
    EXPECT_EQ(task.at.day, 12u);
    EXPECT_EQ(task.at.hour, 15u);
    EXPECT_EQ(task.at.minute, 33u);
    EXPECT_TRUE(task.atStart);
    EXPECT_EQ(files::standin::Get(kCopy), "MZ kovalith");
    EXPECT_EQ(files::standin::TheDisk().adminFolders.count("c:\\program files\\kovalith"), 1u);
}

TEST_F(Relock, TheEndIsTheNextWholeMinute) {
    // 14:03:20 and 30 minutes: the task starts at 14:34:00, when the end must have come.
    TheSystem().fileTime = kNow + 20 * 10000000ull;
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:30:pw"), kExitOk);
    uint64_t end = 0;
    ASSERT_TRUE(EndKept(&end));
    EXPECT_EQ(end, kNow + 31 * kMinute);
    EXPECT_EQ(TheScheduler().saved[kTask].at.minute, 34u);
}

// The task runs the copy in the administrators' folder, never the one that was started, wherever
// that stands: a user's desktop, a stick, a share; and the copy that runs from there already is
// not copied over itself.
TEST_F(Relock, TheTaskRunsOnlyTheAdministratorsCopy) {
    struct Place {
        const char* folder;
        bool copied;
    };
    const Place places[] = {
        {"C:\\Documents and Settings\\user\\デスクトップ\\", true},
        {"E:\\", true},
        {"\\\\server\\kovalith\\", true},
        {"C:\\Program Files\\Kovalith\\", false},
    };
    for (const Place& place : places) {
        SetUp();
        TheSystem().programFolder = place.folder;
        files::standin::Put(std::string(place.folder) + "Kovalith.exe", "MZ this one");
        files::standin::Put("C:\\Program Files\\Kovalith\\version.dll", "planted");
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        EXPECT_EQ(Run("/T:10:pw"), kExitOk) << place.folder;
        EXPECT_EQ(TheScheduler().saved[kTask].program, kCopy) << place.folder;
        EXPECT_EQ(files::standin::Get(kCopy), "MZ this one") << place.folder;
        EXPECT_EQ(files::standin::Get("C:\\Program Files\\Kovalith\\version.dll"), "<missing>")
            << "nothing else in the folder loads into the task's run: " << place.folder;
    }
}

// Whatever stands at the folder's place and is not a folder the lock made (a file, a link or a
// junction to a folder of anyone's) goes aside as the name it is: the link's target is not moved,
// listed or emptied, and the copy goes in a folder made anew.
TEST_F(Relock, WhatStandsAtTheFoldersPlaceGoesAsideUnfollowed) {
    const char kPlace[] = "c:\\program files\\kovalith";
    const char kAside[] = "c:\\program files\\kovalith.00000001.00000002.old";
    const char kTarget[] = "c:\\windows\\system32";
    const struct {
        const char* name;
        std::function<void()> plant;
    } rows[] = {
        {"a file", [&] { files::standin::Put("C:\\Program Files\\Kovalith", "not a folder"); }},
        {"a link to a folder", [&] { files::standin::TheDisk().links[kPlace] = kTarget; }},
        {"a junction to the administrators' own folder",
         [&] {
             files::standin::TheDisk().adminFolders.insert(kTarget);
             files::standin::TheDisk().links[kPlace] = kTarget;
         }},
    };
    for (const auto& row : rows) {
        SetUp();
        files::standin::Put("C:\\Windows\\system32\\kernel32.dll", "MZ windows");
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        row.plant();
        EXPECT_EQ(Run("/T:10:pw"), kExitOk) << row.name;
        EXPECT_EQ(TheScheduler().saved[kTask].program, kCopy) << row.name;
        EXPECT_NE(files::standin::Get(kCopy), "<missing>") << row.name;
        EXPECT_EQ(files::standin::Get("C:\\Windows\\system32\\kernel32.dll"), "MZ windows") << row.name;
        EXPECT_TRUE(files::standin::TheDisk().folders.count(kTarget)) << row.name;
        const auto& links = files::standin::TheDisk().links;
        EXPECT_FALSE(links.count(kPlace)) << row.name;
        EXPECT_TRUE(links.count(kAside) ? links.at(kAside) == kTarget : files::standin::Get(kAside) == "not a folder")
            << row.name << ": aside as it was";
    }
}

// ---- What /T: refuses: nothing unlocked, nothing left to run

TEST_F(Relock, WhereTheRelockCantBeArrangedNothingIsUnlocked) {
    struct Fault {
        const char* name;
        std::function<void()> make;
        std::string reason;
        std::string error;
        std::string path = "-";  // what stood in the way
    };
    const Fault faults[] = {
        {"scheduler stopped", [] { TheScheduler().running = tasks::kNotRunning; },
         "タスク スケジューラ（Task Scheduler サービス）が停止しているか、無効です", "1062"},
        {"scheduler unusable", [] { TheScheduler().running = 0x80040154; /* REGDB_E_CLASSNOTREG */ },
         "タスク スケジューラを使用できません", "0x80040154"},
        {"task not saved", [] { TheScheduler().saveError = 5; }, "タスク『Kovalith Relock』を作成できません", "5"},
        {"no Program Files", [] { TheSystem().programFiles.clear(); },
         "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません", "3"},
        {"folder can't be protected",
         [] { files::standin::TheDisk().unprotectable.insert("c:\\program files\\kovalith"); },
         "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません", "5",
         "C:\\Program Files\\Kovalith"},
        // Another's folder, with a handle held on it: never repaired in place, and not moved aside.
        {"anothers folder held open",
         [] {
             files::standin::MakeFolder("C:\\Program Files\\Kovalith");
             files::standin::TheDisk().held.insert("c:\\program files\\kovalith");
         },
         "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません", "32",
         "C:\\Program Files\\Kovalith"},
        // A long path is named whole: every string of an event holds a path of MAX_PATH characters.
        {"a long path",
         [] {
             const std::string programFiles = "C:\\" + std::string(200, 'P');
             files::standin::MakeFolder(programFiles + "\\Kovalith\\" + std::string(40, 'S'));
             files::standin::TheDisk().adminFolders.insert("c:\\" + std::string(200, 'p') + "\\kovalith");
             TheSystem().programFiles = programFiles;
         },
         "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません", "5",
         // (the stand-in lists a folder it made by its folded name)
         "C:\\" + std::string(200, 'P') + "\\Kovalith\\" + std::string(40, 's')},
        // The administrators' folder holding what can't be removed: named.
        {"a folder in the administrators' folder",
         [] {
             files::standin::MakeFolder("C:\\Program Files\\Kovalith\\sub");
             files::standin::TheDisk().adminFolders.insert("c:\\program files\\kovalith");
         },
         "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません", "5",
         "C:\\Program Files\\Kovalith\\sub"},
        {"the end can't be stored", [] { reg::standin::FailSetOf("RelockAt"); }, "ロックに戻す時刻を HKLM に保存できません", "5"},
    };
    for (const Fault& fault : faults) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        evlog::standin::Reset();
        fault.make();
        EXPECT_EQ(Run("/T:60:pw"), kExitRelockNotArranged) << fault.name;
        reg::standin::FailSetOf("");
        EXPECT_EQ(fixture::Start(), 4) << fault.name;
        EXPECT_FALSE(EndKept()) << fault.name;
        EXPECT_FALSE(TaskSaved()) << fault.name;
        const auto& events = evlog::standin::TheLog().events;
        ASSERT_EQ(events.size(), 1u) << fault.name;
        EXPECT_EQ(events[0].id, 0xC00003EDu) << fault.name;
        EXPECT_EQ(events[0].strings,
                  (std::vector<std::string>{"KOVALITH-PC\\admin", "コマンドライン", fault.reason, fault.error, fault.path}))
            << fault.name;
    }
}

// A second /T: on a PC unlocked until an end, whose task can't be saved: the Task Scheduler's save
// has taken the first task away (as Windows' does). The first end and its task are put back, so
// that the PC is as it was; where even that save fails, the first end stays kept (the next start
// locks) and the event says the task is gone.
TEST_F(Relock, ASecondUnlockForThatFailsKeepsTheFirstEndAndTask) {
    struct Row {
        const char* name;
        int failingSaves;
        std::string reason;
        bool taskKept;
    };
    const Row rows[] = {
        {"the save fails once", 1, "タスク『Kovalith Relock』を作成できません", true},
        {"every save fails", -1,
         "タスク『Kovalith Relock』を作成できず、前の解除のタスクも戻せません（前の終了時刻は残り、次の起動時にブロックします）", false},
    };
    for (const Row& row : rows) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        ASSERT_EQ(Run("/T:30:pw"), kExitOk);
        uint64_t first = 0;
        ASSERT_TRUE(EndKept(&first));
        const tasks::Task firstTask = TheScheduler().saved[kTask];
        evlog::standin::Reset();
        TheScheduler().saveError = 5;
        TheScheduler().failingSaves = row.failingSaves;
        EXPECT_EQ(Run("/T:120:pw"), kExitRelockNotArranged) << row.name;
        TheScheduler().saveError = 0;
        EXPECT_EQ(fixture::Start(), 3) << row.name;
        uint64_t end = 0;
        EXPECT_TRUE(EndKept(&end)) << row.name;
        EXPECT_EQ(end, first) << row.name;
        ASSERT_EQ(TaskSaved(), row.taskKept) << row.name;
        if (row.taskKept) {
            EXPECT_EQ(TheScheduler().saved[kTask].at.hour, firstTask.at.hour) << row.name;
            EXPECT_EQ(TheScheduler().saved[kTask].at.minute, firstTask.at.minute) << row.name;
        }
        const auto& events = evlog::standin::TheLog().events;
        ASSERT_EQ(events.size(), 1u) << row.name;
        EXPECT_EQ(events[0].strings,
                  (std::vector<std::string>{"KOVALITH-PC\\admin", "コマンドライン", row.reason, "5", "-"}))
            << row.name;
        EXPECT_EQ(Run("/E:"), kExitUnlockedUntil) << row.name;
    }
}

TEST_F(Relock, ArgumentsOutsideTheContractAreTheUsage) {
    for (const char* argument : {"/T:0:pw", "/T:1441:pw", "/T:99999999999:pw", "/T:abc:pw", "/T:60", "/T::pw",
                                 "/T:-5:pw", "/T:+5:pw", "/T: 5:pw", "/T:５:pw"}) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        EXPECT_EQ(Run(argument), kExitUsage) << argument;
        EXPECT_EQ(fixture::Start(), 4) << argument;
        EXPECT_FALSE(TaskSaved()) << argument;
    }
    // The bounds themselves, and a password holding the colon.
    for (const char* argument : {"/T:1:pw", "/t:1440:pw", "/T:0060:pw"}) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        EXPECT_EQ(Run(argument), kExitOk) << argument;
    }
    SetUp();
    ASSERT_EQ(Run("/S:a:b"), kExitOk);
    EXPECT_EQ(Run("/T:5:a:b"), kExitOk);
}

TEST_F(Relock, WithoutTheLocksPasswordInItsKeyThereIsNothingToLockUnder) {
    // Never locked: the empty password matches none stored, but there is nothing to return to.
    EXPECT_EQ(Run("/T:60:"), kExitRelockNotArranged);
    EXPECT_FALSE(TaskSaved());
    // A wrong password: refused as /U: refuses it.
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    EXPECT_EQ(Run("/T:60:px"), kExitWrongPassword);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_FALSE(TaskSaved());
}

TEST_F(Relock, StartThatCantBeWrittenLeavesNoEnd) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    reg::standin::FailSetOf("start");
    EXPECT_EQ(Run("/T:60:pw"), kExitRegistryFailed);
    reg::standin::FailSetOf("");
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_FALSE(EndKept());
    EXPECT_FALSE(TaskSaved());
    // On a PC unlocked until an end, the end and the task it had stay.
    ASSERT_EQ(Run("/T:30:pw"), kExitOk);
    uint64_t first = 0;
    ASSERT_TRUE(EndKept(&first));
    reg::standin::FailSetOf("start");
    EXPECT_EQ(Run("/T:120:pw"), kExitRegistryFailed);
    reg::standin::FailSetOf("");
    uint64_t end = 0;
    EXPECT_TRUE(EndKept(&end));
    EXPECT_EQ(end, first);
    ASSERT_TRUE(TaskSaved());
    EXPECT_EQ(TheScheduler().saved[kTask].at.minute, 33);
}

// ---- A run stopped part-way: whatever it left, the next run sets right

TEST_F(Relock, ARunStoppedBetweenTheTaskAndStartLeavesThePcLocked) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    // As a /T: ended after its task, before start: the end and the task, the PC locked.
    ASSERT_EQ(CLockRegistry().SaveRelockTime(kNow + 5 * kMinute), 0);
    TheScheduler().saved[kTask] = tasks::Task();
    EXPECT_EQ(Run("/I:"), kExitLocked);
    EXPECT_EQ(TheSystem().console, "Device is Locked\n");
    TheSystem().fileTime = kNow + 5 * kMinute;
    EXPECT_EQ(Run("/R:"), kExitLocked);
    EXPECT_FALSE(EndKept());
    EXPECT_FALSE(TaskSaved());
    EXPECT_EQ(Run("/U:pw"), kExitOk);
}

TEST_F(Relock, ATaskLeftWithNoEndDoesNothingAndGoes) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/U:pw"), kExitOk);
    TheScheduler().saved[kTask] = tasks::Task();
    EXPECT_EQ(Run("/R:"), kExitUnlocked);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_FALSE(TaskSaved());
}

// ---- The relock run

TEST_F(Relock, TheRelockLocksUnderTheLocksOwnPasswordOnly) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:1:pw"), kExitOk);
    TheSystem().fileTime = kNow + kMinute;
    evlog::standin::Reset();
    TheSystem().account = "NT AUTHORITY\\SYSTEM";
    EXPECT_EQ(Run("/R:"), kExitLocked);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(Run("/C:pw"), kExitOk);
    CLockRegistry::ChangeRecord record;
    ASSERT_TRUE(CLockRegistry().LoadRecord(CLockRegistry::Change::kLock, &record));
    EXPECT_EQ(record.account, CString("NT AUTHORITY\\SYSTEM"));
    EXPECT_EQ(record.time, kNow + kMinute);
    const auto& events = evlog::standin::TheLog().events;
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].id, 0x400003E8u);
    EXPECT_EQ(events[0].strings[1], "再ロックのタスク");
    // With no password of the lock's left in its key, it locks nothing: said in 1006.
    ASSERT_EQ(Run("/T:1:pw"), kExitOk);
    TheSystem().fileTime = kNow + 3 * kMinute;
    fixture::RemoveValue(reg::kMachine, "SYSTEM\\Tolvane\\Kovalith", "Pass");
    evlog::standin::Reset();
    EXPECT_EQ(Run("/R:"), kExitRegistryFailed);
    EXPECT_EQ(fixture::Start(), 3);
    ASSERT_EQ(evlog::standin::TheLog().events.size(), 1u);
    EXPECT_EQ(evlog::standin::TheLog().events[0].id, 0xC00003EEu);
    EXPECT_EQ(evlog::standin::TheLog().events[0].strings[2], "ロックのパスワードが HKLM に保存されていません");
}

// An end that can't be read (another size, another type, a time no clock shows) is an end that has
// come: it never keeps a PC open, and every view says the relock is due.
TEST_F(Relock, AnEndThatCantBeReadHasCome) {
    const std::pair<uint32_t, std::string> values[] = {
        {reg::kBinary, std::string(7, '\x01')},
        {reg::kDword, std::string(4, '\x01')},
        {reg::kBinary, std::string(8, '\xFF')},
        // An end an hour ahead with one byte more: not the 8 bytes of a FILETIME, so no end.
        {reg::kBinary, LittleEndian(kNow + 60 * kMinute) + '\x01'},
    };
    for (const auto& value : values) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        ASSERT_EQ(Run("/T:60:pw"), kExitOk);
        fixture::SetLockValue("RelockAt", value.first, value.second);
        EXPECT_EQ(Run("/E:"), kExitUnlockOverdue);
        EXPECT_EQ(TheSystem().console, "Device is unLocked, and the end of its unlock has passed\n");
        EXPECT_EQ(Run("/R:"), kExitLocked);
        EXPECT_EQ(fixture::Start(), 4);
        EXPECT_FALSE(EndKept());
        EXPECT_FALSE(TaskSaved());
    }
}

// A /T: made while the relock run locks (the relock takes no turn, the unlock runs beside it)
// unlocks again with an end of its own, later: the relock takes away only the end it came for,
// and the later end and its task stay to lock the PC then.
TEST_F(Relock, AnEndMadeMeanwhileIsKept) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:10:pw"), kExitOk);
    TheSystem().fileTime = kNow + 10 * kMinute;
    const uint64_t later = kNow + 70 * kMinute;
    tasks::Task laterTask = TheScheduler().saved[kTask];
    laterTask.at.hour = 15;
    laterTask.at.minute = 13;
    bool unlockedMeanwhile = false;
    reg::standin::Between([&] {
        if (unlockedMeanwhile || fixture::Start() != 4) return;
        unlockedMeanwhile = true;
        ASSERT_EQ(CLockRegistry().SaveRelockTime(later), 0);
        TheScheduler().saved[kTask] = laterTask;
        fixture::SetStart(3);
    });
    const int status = Run("/R:");
    reg::standin::Between(nullptr);
    ASSERT_TRUE(unlockedMeanwhile);
    EXPECT_EQ(status, kExitLocked);
    uint64_t end = 0;
    ASSERT_TRUE(EndKept(&end)) << "the later unlock's end was cleared";
    EXPECT_EQ(end, later);
    ASSERT_TRUE(TaskSaved());
    EXPECT_EQ(TheScheduler().saved[kTask].at.minute, 13u);
    // At that end, the run it keeps locks.
    TheSystem().fileTime = later;
    EXPECT_EQ(Run("/R:"), kExitLocked);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_FALSE(EndKept());
}

// The task starts at second 0 of the end's minute by its own clock; a run a moment early is the
// run for that end, one a minute early is not.
TEST_F(Relock, ARunWithinTheEndsMinuteCounts) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:10:pw"), kExitOk);
    TheSystem().fileTime = kNow + 9 * kMinute;
    EXPECT_EQ(Run("/R:"), kExitUnlockedUntil);
    EXPECT_EQ(fixture::Start(), 3);
    TheSystem().fileTime = kNow + 10 * kMinute - 10000000ull;  // a second early
    EXPECT_EQ(Run("/R:"), kExitLocked);
    EXPECT_EQ(fixture::Start(), 4);
}

// The relock run starts beside an open dialog, and as SYSTEM at a start: no sockets, no
// single-instance rule, no window; the arguments as a task runner gives them.
TEST_F(Relock, TheRelockRunNeedsNoWindowAndNoMutex) {
    struct Start {
        std::vector<std::string> args;
        bool relock;
    };
    const Start starts[] = {
        {{"Kovalith.exe", "/R:"}, true},
        {{"Kovalith.exe", "/r:"}, true},
        {{"/R:"}, true},  // a task runner that gives the parameters alone
        {{"/r:"}, true},
        {{"/R:x"}, false},
        {{"Kovalith.exe", "/r:anything"}, false},
        {{"Kovalith.exe", "/R:x"}, false},
        {{"Kovalith.exe", "/R:", "x"}, false},
        {{"Kovalith.exe"}, false},
    };
    for (const Start& start : starts) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        ASSERT_EQ(Run("/T:1:pw"), kExitOk);
        TheSystem().fileTime = kNow + kMinute;
        TheSystem().mutexExists = true;  // a dialog is open
        TheSystem().calls.clear();
        ui_standin::Reset();
        TheSystem().args = start.args;
        CLockApp app;
        app.InitInstance();
        EXPECT_EQ(app.m_nExitCode, start.relock ? kExitLocked : kExitAlreadyRunning) << start.args.back();
        EXPECT_EQ(fixture::Start(), start.relock ? 4 : 3) << start.args.back();
        EXPECT_TRUE(ui_standin::TheDesktop().ran.empty()) << "no window: " << start.args.back();
        EXPECT_TRUE(ui_standin::TheDesktop().boxes.empty());
    }
}

// ---- Every order of the runs, against what each must leave

// The model: what a person would expect of each step.
struct Model {
    bool locked = false;
    bool end = false;   // an end is kept (and its task saved)
    uint64_t endAt = 0;
};

enum class Step { kLock, kUnlock, kUnlockFor, kRelock, kEndPasses };
const char* Name(Step s) {
    switch (s) {
    case Step::kLock: return "S";
    case Step::kUnlock: return "U";
    case Step::kUnlockFor: return "T";
    case Step::kRelock: return "R";
    case Step::kEndPasses: return "+";
    }
    return "?";
}

TEST_F(Relock, EveryOrderOfTheRunsLeavesWhatAPersonExpects) {
    const Step all[] = {Step::kLock, Step::kUnlock, Step::kUnlockFor, Step::kRelock, Step::kEndPasses};
    const int n = 5, length = 4;
    int sequences = 0;
    for (int code = 0; code < 625; ++code) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        Model model;
        model.locked = true;
        std::string trail;
        uint64_t now = kNow;
        for (int i = 0, c = code; i < length; ++i, c /= n) {
            const Step step = all[c % n];
            trail += Name(step);
            int status = 0, want = 0;
            switch (step) {
            case Step::kLock:
                status = Run("/S:pw");
                model = Model{true, false, 0};
                break;
            case Step::kUnlock:
                status = Run("/U:pw");
                model = Model{false, false, 0};
                break;
            case Step::kUnlockFor:
                status = Run("/T:10:pw");
                model = Model{false, true, now + 10 * kMinute};
                break;
            case Step::kRelock:
                status = Run("/R:");
                if (!model.end) want = model.locked ? kExitLocked : kExitUnlocked;
                else if (now < model.endAt) want = model.locked ? kExitLocked : kExitUnlockedUntil;
                else want = kExitLocked, model = Model{true, false, 0};
                break;
            case Step::kEndPasses:
                now += 11 * kMinute;
                TheSystem().fileTime = now;
                break;
            }
            EXPECT_EQ(status, want) << trail;
            EXPECT_EQ(fixture::Start(), model.locked ? 4 : 3) << trail;
            EXPECT_EQ(EndKept(), model.end) << trail;
            EXPECT_EQ(TaskSaved(), model.end) << trail;
            // Whatever came before, the lock's password is the one it was locked with.
            EXPECT_EQ(Run("/C:pw"), kExitOk) << trail;
            // /E: tells an unlock with an end still to come from one without.
            const int effective = Run("/E:");
            EXPECT_EQ(effective, model.locked ? kExitLocked
                                 : !model.end       ? kExitUnlocked
                                 : now < model.endAt ? kExitUnlockedUntil
                                                     : kExitUnlockOverdue)
                << trail;
        }
        ++sequences;
    }
    EXPECT_EQ(sequences, 625);
}

// ---- What each view says

// The dialog open over an unlock with an end while the relock runs: the status box follows when
// the window is activated again (no timer).
TEST_F(Relock, TheOpenDialogsStatusFollowsARelock) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:30:pw"), kExitOk);
    TheSystem().args = {"Kovalith.exe"};
    CLockDlg dlg;
    std::string before, after;
    bool ran = false;
    RunMain(dlg, [&](CLockDlg& d) {
        char text[64] = {};
        d.GetDlgItemText(IDC_STATUS, text, sizeof text);
        before = text;
        TheSystem().fileTime = kNow + 30 * kMinute;
        TheSystem().args = {"Kovalith.exe", "/R:"};
        CLockApp relock;
        relock.InitInstance();
        EXPECT_EQ(relock.m_nExitCode, kExitLocked);
        d.OnActivate();
        d.GetDlgItemText(IDC_STATUS, text, sizeof text);
        after = text;
        ran = true;
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(before, "解除中(14:33まで)");
    EXPECT_EQ(after, "ロック中");
}

// The same with the dialog in front all the while: the status box is read again every few
// seconds by a timer of the window's, which the relock's run changes nothing of.
TEST_F(Relock, TheStatusInFrontFollowsARelockByItsTimer) {
    ASSERT_EQ(Run("/S:pw"), kExitOk);
    ASSERT_EQ(Run("/T:30:pw"), kExitOk);
    TheSystem().args = {"Kovalith.exe"};
    CLockDlg dlg;
    std::string after;
    std::map<unsigned, unsigned> timers;
    bool ran = false;
    RunMain(dlg, [&](CLockDlg& d) {
        timers = static_cast<ui_standin::Window*>(d.m_hWnd)->timers;
        TheSystem().fileTime = kNow + 30 * kMinute;
        TheSystem().args = {"Kovalith.exe", "/R:"};
        CLockApp relock;
        relock.InitInstance();
        for (const auto& timer : timers) d.OnTimer(timer.first);
        char text[64] = {};
        d.GetDlgItemText(IDC_STATUS, text, sizeof text);
        after = text;
        ran = true;
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_GT(timers.begin()->second, 0u);
    EXPECT_LE(timers.begin()->second, 10000u) << "within a few seconds";
    EXPECT_EQ(after, "ロック中");
}


TEST_F(Relock, TheStatusAndTheChecksGiveTheEnd) {
    struct View {
        const char* name;
        int minutes;
        int64_t later;  // how long after the unlock the view is asked (a clock set back: before it)
        const char* status;
        const char* info;
    };
    const View views[] = {
        {"today", 60, 0, "解除中(15:03まで)", "Device is unLocked until 2026/12/12 15:03\n"},
        {"tomorrow", 1440, 0, "解除中(翌14:03まで)", "Device is unLocked until 2026/12/13 14:03\n"},
        // A clock set back after the unlock: the end is then days or a year away, shown as a date.
        {"two days on", 1440, -static_cast<int64_t>(1440 * kMinute), "解除中(2026/12/13 14:03まで)",
         "Device is unLocked until 2026/12/13 14:03\n"},
        {"a year on", 60, -static_cast<int64_t>(365 * 1440 * kMinute), "解除中(2026/12/12 15:03まで)",
         "Device is unLocked until 2026/12/12 15:03\n"},
        {"passed, still unlocked", 1, 2 * kMinute, "解除中(期限切れ)", "Device is unLocked, and the end of its unlock has passed\n"},
    };
    for (const View& view : views) {
        SetUp();
        ASSERT_EQ(Run("/S:pw"), kExitOk);
        ASSERT_EQ(Run("/T:" + std::to_string(view.minutes) + ":pw"), kExitOk);
        TheSystem().fileTime = kNow + static_cast<uint64_t>(view.later);
        EXPECT_EQ(Run("/I:"), kExitUnlocked) << view.name;
        EXPECT_EQ(TheSystem().console, view.info) << view.name;
        TheSystem().args = {"Kovalith.exe"};
        CLockDlg dlg;
        std::string shown;
        RunMain(dlg, [&](CLockDlg& d) {
            char text[64] = {};
            d.GetDlgItemText(IDC_STATUS, text, sizeof text);
            shown = text;
        });
        EXPECT_EQ(shown, view.status) << view.name;
    }
}

}  // namespace
