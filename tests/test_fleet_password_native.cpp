// Which stored password an unlock checks: the account's own, else the computer's (stored by a lock run as SYSTEM), on both ways in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/lock_dlg.h"
#include "platform/testing/event_log.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

const char kOwnKey[] = "SOFTWARE\\Tolvane\\Kovalith";
const char kSystemKey[] = "S-1-5-18\\SOFTWARE\\Tolvane\\Kovalith";
const char kDefaultKey[] = ".DEFAULT\\SOFTWARE\\Tolvane\\Kovalith";
const char* const kNothing = nullptr;

// Pass as the program stores it: each byte b at position i becomes (b + i) ^ 0xFD.
std::string Scrambled(const std::string& text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(((static_cast<unsigned char>(text[i]) + i) & 0xFF) ^ 0xFD);
    return out;
}

const std::string kOwn = "このアカウントのパスワード", kComputer = "コンピューターのパスワード（SYSTEM が保存）",
                  kNone = "なし（空のパスワード）";

struct Case {
    const char* name;
    const char* own;       // the account's password, or kNothing
    const char* system;    // in HKU\S-1-5-18 (kNothing: the branch is loaded without one)
    const char* fallback;  // in HKU\.DEFAULT
    bool systemLoaded;     // HKU\S-1-5-18 exists (Windows XP and 2003)
    bool ownDenied;        // the account's key can't be opened
    bool computerDenied;   // SYSTEM's key can't be opened
    std::string given;
    int status;            // the exit status: 0 unlocked, 1 refused
    std::string source;    // the event's "password checked"
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FleetPassword : public StandInTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        const Case& c = std::get<0>(GetParam());
        fixture::SetStart(4);
        if (c.own) fixture::SetValue(reg::kUser, kOwnKey, "Pass", reg::kSz, Scrambled(c.own));
        if (c.systemLoaded) {
            fixture::SetValue(reg::kUsers, "S-1-5-18\\Control Panel", "x", reg::kDword, fixture::Dword(0));
            if (c.system) fixture::SetValue(reg::kUsers, kSystemKey, "Pass", reg::kSz, Scrambled(c.system));
        }
        if (c.fallback) fixture::SetValue(reg::kUsers, kDefaultKey, "Pass", reg::kSz, Scrambled(c.fallback));
        if (c.ownDenied) reg::native::DenyOpen(reg::kUser, kOwnKey);
        if (c.computerDenied) {
            reg::native::DenyOpen(reg::kUsers, kSystemKey);
            reg::native::DenyOpen(reg::kUsers, kDefaultKey);
        }
    }
};

TEST_P(FleetPassword, UnlocksWithTheRightOneOnly) {
    const Case& c = std::get<0>(GetParam());
    const bool commandLine = std::get<1>(GetParam());
    if (!commandLine && c.given.empty()) GTEST_SKIP() << "an empty box is refused before any password is checked";
    CLockDlg dlg;
    if (commandLine) {
        sys::native::TheSystem().args = {"Kovalith.exe", "/U:" + c.given};
        dlg.DoModal();
    } else {
        RunMain(dlg, [&](CLockDlg& d) {
            d.SetDlgItemText(IDC_PASSWORD, c.given.c_str());
            ui_native::Click(d, IDC_UNLOCK);
        });
    }
    EXPECT_EQ(dlg.m_nExitCode, c.status);
    EXPECT_EQ(fixture::Start(), c.status == 0 ? 3 : 4);
    const auto& events = evlog::native::TheLog().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.status == 0 ? 0x400003E9u : 0x800003EAu);
    ASSERT_EQ(events[0].strings.size(), 4u);
    EXPECT_EQ(events[0].strings[3], c.source);
    // Nothing is stored by an unlock, in any branch.
    EXPECT_EQ(fixture::Bytes(reg::kUsers, kDefaultKey, "Pass"),
              c.fallback ? Scrambled(c.fallback) : std::string("<missing>"));
    EXPECT_EQ(fixture::RawPass(), c.own ? Scrambled(c.own) : std::string("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FleetPassword,
    ::testing::Combine(
        ::testing::Values(
            // An account with a password of its own keeps unlocking with that one.
            Case{"own_with_own", "pw", "fleet", "fleet", true, false, false, "pw", 0, kOwn},
            Case{"own_with_computers", "pw", "fleet", "fleet", true, false, false, "fleet", 1, kOwn},
            Case{"own_empty_with_computers", "", "fleet", "fleet", true, false, false, "fleet", 1, kOwn},
            // None of its own: the computer's, from SYSTEM's branch.
            Case{"system_right", kNothing, "fleet", kNothing, true, false, false, "fleet", 0, kComputer},
            Case{"system_wrong", kNothing, "fleet", kNothing, true, false, false, "flee", 1, kComputer},
            Case{"system_empty_given", kNothing, "fleet", kNothing, true, false, false, "", 1, kComputer},
            // Windows 2000 (and Wine): no S-1-5-18, SYSTEM's branch is .DEFAULT.
            Case{"default_right", kNothing, kNothing, "fleet", false, false, false, "fleet", 0, kComputer},
            Case{"default_empty_given", kNothing, kNothing, "fleet", false, false, false, "", 1, kComputer},
            // Where S-1-5-18 is loaded it is SYSTEM's branch: .DEFAULT is not read.
            Case{"default_not_read_where_system_loaded", kNothing, kNothing, "fleet", true, false, false, "fleet", 1,
                 kNone},
            // Neither holds one: the empty text, as ever.
            Case{"none_empty_given", kNothing, kNothing, kNothing, false, false, false, "", 0, kNone},
            Case{"none_any_given", kNothing, kNothing, kNothing, true, false, false, "fleet", 1, kNone},
            // A branch that can't be read holds none, and never makes the unlock fail by itself.
            Case{"own_unreadable", "pw", "fleet", kNothing, true, true, false, "fleet", 0, kComputer},
            Case{"computer_unreadable_right_given", kNothing, "fleet", "fleet", true, false, true, "fleet", 1, kNone},
            Case{"computer_unreadable_empty_given", kNothing, "fleet", "fleet", true, false, true, "", 0, kNone}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_command_line" : "_dialog");
    });

// An account whose key holds other values but no Pass has no password of its own.
TEST_F(StandInTest, AKeyWithoutPassIsNoPasswordOfItsOwn) {
    CLockRegistry().SaveKeepRunning(0);
    fixture::SetValue(reg::kUsers, kDefaultKey, "Pass", reg::kSz, Scrambled("fleet"));
    fixture::SetStart(4);
    sys::native::TheSystem().args = {"Kovalith.exe", "/U:fleet"};
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nExitCode, 0);
    EXPECT_EQ(fixture::Start(), 3);
}

}  // namespace
