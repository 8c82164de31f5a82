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

namespace {

class Faults : public StandInTest {
protected:
    void TearDown() override {
        reg::native::FailSetOf("");
        reg::native::MangleStrings(false);
        EXPECT_EQ(reg::native::OpenKeys(), 0);
    }
    // Locks from the dialog with this password; returns whether the dialog ended.
    bool LockFromDialog(const char* password) {
        CLockDlg dlg;
        bool ran = false, ended = false;
        ui_native::TheDesktop().onModal = [&](CDialog&) {
            ran = true;
            dlg.SetDlgItemText(IDC_PASSWORD, password);
            ui_native::Click(dlg, IDC_LOCK);
            ended = ui_native::WindowOf(dlg)->ended;
        };
        dlg.DoModal();
        EXPECT_TRUE(ran) << "the dialog never ran";
        return ended;
    }
    // Locks in silent mode with this password; returns the exit status.
    int LockSilently(const char* password) {
        CLockDlg dlg;
        bool ran = false;
        ui_native::TheDesktop().onModal = [&](CDialog&) {
            ran = true;
            dlg.m_bCommandLine = true;
            std::strcpy(dlg.m_szCmdPassword, password);
            dlg.OnLock();
        };
        dlg.DoModal();
        EXPECT_TRUE(ran) << "the dialog never ran";
        return dlg.m_nExitCode;
    }
    std::string Date() {
        uint32_t type;
        std::string date;
        return fixture::GetValue(reg::kUser, fixture::kUserKey, "Date", &type, &date) ? date : "<missing>";
    }
};

TEST_F(Faults, FailedPassWriteKeepsTheOldPassAndDate) {
    CLockRegistry store;
    ASSERT_EQ(store.SavePassword("old"), 0);
    std::string pass = fixture::RawPass(), date = Date();
    reg::native::FailSetOf("Pass");
    EXPECT_EQ(store.SavePassword("new"), -1);
    EXPECT_EQ(fixture::RawPass(), pass);
    EXPECT_EQ(Date(), date);
}

TEST_F(Faults, FailedDateWriteKeepsTheNewPass) {
    CLockRegistry store;
    fixture::SetValue(reg::kUser, fixture::kUserKey, "Date", reg::kBinary, "olddate!");
    reg::native::FailSetOf("Date");
    EXPECT_EQ(store.SavePassword("new"), -1);
    CString loaded;
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(loaded, CString("new"));
    EXPECT_EQ(Date(), "olddate!");
}

// Date is a signed 64-bit count of seconds, also past 2038, when a 32-bit time_t wraps.
TEST_F(Faults, DateHoldsSecondsPast2038) {
    // 2040-01-01 00:00:00 UTC: 2208988800 s after 1970, 11644473600 s from 1601 to 1970.
    sys::native::TheSystem().fileTime = (2208988800ull + 11644473600ull) * 10000000ull + 9999999ull;
    ASSERT_EQ(CLockRegistry().SavePassword("pw"), 0);
    EXPECT_EQ(Date(), std::string("\x80\x7e\xaa\x83\x00\x00\x00\x00", 8));
}

// A lock whose password cannot be stored intact must not lock: the devices would stay locked
// under a password nobody has.
struct StoreFault {
    const char* name;
    const char* failSetOf;
    bool mangle;
};
void PrintTo(const StoreFault& c, std::ostream* os) { *os << c.name; }

class LockStoreFaults : public Faults, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(LockStoreFaults, DialogLockShowsTheErrorAndDoesNotLock) {
    reg::native::FailSetOf(GetParam().failSetOf);
    reg::native::MangleStrings(GetParam().mangle);
    EXPECT_FALSE(LockFromDialog("\x83\x8d\x83\x62\x83\x4e"));  // ロック
    const auto& boxes = ui_native::TheDesktop().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "異常終了");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes[0].text, "パスワードを保存できませんでした。\r\nデバイスはブロックしていません。");
    EXPECT_EQ(fixture::Start(), 3);
}

TEST_P(LockStoreFaults, SilentLockWritesNoStartAndShowsNothing) {
    reg::native::FailSetOf(GetParam().failSetOf);
    reg::native::MangleStrings(GetParam().mangle);
    EXPECT_EQ(LockSilently("\x83\x8d\x83\x62\x83\x4e"), kExitRegistryFailed);
    EXPECT_TRUE(ui_native::TheDesktop().boxes.empty());
    EXPECT_EQ(fixture::Start(), 3);
}

// Date records when the password was stored; it is no condition of the lock. What counts is
// that Pass reads back as the password given.
TEST_F(Faults, FailedDateWriteStillLocksFromTheDialog) {
    reg::native::FailSetOf("Date");
    EXPECT_TRUE(LockFromDialog("\x83\x8d\x83\x62\x83\x4e"));
    const auto& boxes = ui_native::TheDesktop().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "処理完了");
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(fixture::RawPass(), "\x7e\x73\x78\x98\x7a\xae");
}

TEST_F(Faults, FailedDateWriteStillLocksSilently) {
    reg::native::FailSetOf("Date");
    EXPECT_EQ(LockSilently("pw"), kExitOk);
    EXPECT_TRUE(ui_native::TheDesktop().boxes.empty());
    EXPECT_EQ(fixture::Start(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockStoreFaults,
                         ::testing::Values(StoreFault{"pass_not_written", "Pass", false},
                                           StoreFault{"pass_changed_by_the_code_page", "", true}),
                         [](const ::testing::TestParamInfo<StoreFault>& info) { return std::string(info.param.name); });

}  // namespace
