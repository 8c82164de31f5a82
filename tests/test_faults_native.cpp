// Failure paths that only the in-process registry can produce on demand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/lock_dlg.h"
#include "platform/dialog_native.h"
#ifndef _WIN32
#include "platform/system_native.h"
#endif
#include "platform/registry_native.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"

namespace {

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::Reset();
        ui_native::Reset();
#ifndef _WIN32
        sys::native::Reset();
#endif
    }
    void TearDown() override {
        reg::native::FailSetOf("");
        reg::native::MangleStrings(false);
        EXPECT_EQ(reg::native::OpenKeys(), 0);
    }
    // Locks from the dialog with this password; returns whether the dialog ended.
    bool LockFromDialog(const char* password) {
        CLockDlg dlg;
        bool ended = false;
        ui_native::TheDesktop().onModal = [&](CDialog&) {
            dlg.SetDlgItemText(IDC_PASSWORD, password);
            ui_native::Click(dlg, IDC_LOCK);
            ended = ui_native::WindowOf(dlg)->ended;
        };
        dlg.DoModal();
        return ended;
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
    CLockDlg dlg;
    ui_native::TheDesktop().onModal = [&](CDialog&) {
        dlg.m_bCommandLine = true;
        std::strcpy(dlg.m_szCmdPassword, "\x83\x8d\x83\x62\x83\x4e");
        dlg.OnLock();
    };
    dlg.DoModal();
    EXPECT_TRUE(ui_native::TheDesktop().boxes.empty());
    EXPECT_EQ(fixture::Start(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockStoreFaults,
                         ::testing::Values(StoreFault{"pass_not_written", "Pass", false},
                                           StoreFault{"date_not_written", "Date", false},
                                           StoreFault{"pass_changed_by_the_code_page", "", true}),
                         [](const ::testing::TestParamInfo<StoreFault>& info) { return std::string(info.param.name); });

}  // namespace
