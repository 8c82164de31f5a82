// Failure paths that only the in-process registry can produce on demand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#ifndef _WIN32
#include "platform/testing/system.h"
#endif
#include "platform/testing/registry.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"
#include "tests/texts.h"

namespace {

using namespace texts;

class Faults : public StandInTest {
protected:
    void TearDown() override {
        reg::standin::FailSetOf("");
        reg::standin::MangleBinary(false);
        reg::standin::FailProtect(false);
        StandInTest::TearDown();
    }
    // Locks from the dialog with this password; returns whether the dialog ended.
    bool LockFromDialog(const char* password) {
        CLockDlg dlg;
        bool ended = false;
        RunMain(dlg, [&](CLockDlg& d) {
            d.SetDlgItemText(IDC_PASSWORD, password);
            ui_standin::Click(d, IDC_LOCK);
            ended = ui_standin::WindowOf(d)->ended;
        });
        return ended;
    }
    // Locks in silent mode with this password; returns the exit status.
    int LockSilently(const char* password) {
        CLockDlg dlg;
        RunMain(dlg, [&](CLockDlg& d) {
            d.m_bCommandLine = true;
            std::strcpy(d.m_szCmdPassword, password);
            d.Report(d.Lock());
        });
        return dlg.m_nExitCode;
    }
    std::string Date() { return fixture::Bytes(reg::kUser, fixture::kUserKey, "Date"); }
    std::string StoredPassword() {
        CString stored("<none>");
        CLockRegistry().LoadPassword(stored);
        return std::string(stored.GetString(), stored.GetLength());
    }
};

TEST_F(Faults, FailedPassWriteKeepsTheOldPassAndDate) {
    CLockRegistry store;
    ASSERT_EQ(store.SavePassword("old"), 0);
    std::string pass = fixture::RawPass(), date = Date();
    reg::standin::FailSetOf("Pass");
    EXPECT_EQ(store.SavePassword("new"), -1);
    EXPECT_EQ(fixture::RawPass(), pass);
    EXPECT_EQ(Date(), date);
}

TEST_F(Faults, FailedDateWriteKeepsTheNewPass) {
    CLockRegistry store;
    fixture::SetValue(reg::kUser, fixture::kUserKey, "Date", reg::kBinary, "olddate!");
    reg::standin::FailSetOf("Date");
    EXPECT_EQ(store.SavePassword("new"), -1);
    CString loaded;
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(loaded, CString("new"));
    EXPECT_EQ(Date(), "olddate!");
}

// Date is a signed 64-bit count of seconds, also past 2038, when a 32-bit time_t wraps.
TEST_F(Faults, DateHoldsSecondsPast2038) {
    // 2040-01-01 00:00:00 UTC: 2208988800 s after 1970, 11644473600 s from 1601 to 1970.
    sys::standin::TheSystem().fileTime = (2208988800ull + 11644473600ull) * 10000000ull + 9999999ull;
    ASSERT_EQ(CLockRegistry().SavePassword("pw"), 0);
    EXPECT_EQ(Date(), std::string("\x80\x7e\xaa\x83\x00\x00\x00\x00", 8));
}

// A lock whose password cannot be stored intact must not lock: the devices would stay locked
// under a password nobody has.
struct StoreFault {
    const char* name;
    const char* failSetOf;
    bool mangle;  // the lock's Pass (REG_BINARY) reads back changed
    bool failProtect = false;
};
void PrintTo(const StoreFault& c, std::ostream* os) { *os << c.name; }

class LockStoreFaults : public Faults, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(LockStoreFaults, DialogLockShowsTheErrorAndDoesNotLock) {
    reg::standin::FailSetOf(GetParam().failSetOf);
    reg::standin::MangleBinary(GetParam().mangle);
    reg::standin::FailProtect(GetParam().failProtect);
    EXPECT_FALSE(LockFromDialog("\x83\x8d\x83\x62\x83\x4e"));  // ロック
    const auto& boxes = ui_standin::TheDesktop().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kFailed);
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes[0].text, kStoreFailed);
    EXPECT_EQ(fixture::Start(), 3);
}

TEST_P(LockStoreFaults, SilentLockWritesNoStartAndShowsNothing) {
    reg::standin::FailSetOf(GetParam().failSetOf);
    reg::standin::MangleBinary(GetParam().mangle);
    reg::standin::FailProtect(GetParam().failProtect);
    EXPECT_EQ(LockSilently("\x83\x8d\x83\x62\x83\x4e"), kExitRegistryFailed);
    EXPECT_TRUE(ui_standin::TheDesktop().boxes.empty());
    EXPECT_EQ(fixture::Start(), 3);
}

// Date records when the password was stored; it is no condition of the lock. What counts is
// that Pass reads back as the password given: dialog and silent mode alike.
class DateFaults : public Faults, public ::testing::WithParamInterface<bool> {};

TEST_P(DateFaults, AFailedDateWriteStillLocks) {
    reg::standin::FailSetOf("Date");
    const char kPassword[] = "\x83\x8d\x83\x62\x83\x4e";  // ロック
    if (GetParam()) {
        EXPECT_EQ(LockSilently(kPassword), kExitOk);
        EXPECT_TRUE(ui_standin::TheDesktop().boxes.empty());
    } else {
        EXPECT_TRUE(LockFromDialog(kPassword));
        const auto& boxes = ui_standin::TheDesktop().boxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kDone);
    }
    EXPECT_EQ(fixture::Start(), 4);
    reg::standin::FailSetOf("");
    EXPECT_EQ(StoredPassword(), kPassword);
}

INSTANTIATE_TEST_SUITE_P(Modes, DateFaults, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "silent" : "dialog"); });

// An unlock whose start write fails (start is there): U3, the status box still shows the lock,
// the run reports 2, and with keep-running on the dialog stays with the true state on screen.
TEST_F(Faults, FailedUnlockWriteKeepsShowingTheLock) {
    CLockRegistry().SavePassword("pw");
    CLockRegistry().SaveKeepRunning(1);
    fixture::SetStart(4);
    reg::standin::FailSetOf("start");
    CLockDlg dlg;
    RunMain(dlg, [&](CLockDlg& d) {
        ASSERT_EQ(ui_standin::WindowOf(d)->items.at(IDC_STATUS)->text, kLocked);
        d.SetDlgItemText(IDC_PASSWORD, "pw");
        ui_standin::Click(d, IDC_UNLOCK);
        EXPECT_EQ(ui_standin::WindowOf(d)->items.at(IDC_STATUS)->text, kLocked);
        EXPECT_FALSE(ui_standin::WindowOf(d)->ended);
    });
    const auto& boxes = ui_standin::TheDesktop().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kU3);
    EXPECT_EQ(boxes[0].caption, kFailed);
    EXPECT_EQ(dlg.m_nExitCode, kExitRegistryFailed);
    EXPECT_EQ(fixture::Start(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockStoreFaults,
                         ::testing::Values(StoreFault{"pass_not_written", "Pass", false},
                                           StoreFault{"pass_read_back_as_another", "", true},
                                           // The lock's key can't be made the administrators'.
                                           StoreFault{"key_not_protected", "", false, true}),
                         [](const ::testing::TestParamInfo<StoreFault>& info) { return std::string(info.param.name); });

}  // namespace
