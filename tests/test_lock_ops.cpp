// Tests of the lock and unlock operations through the dialog stand-in, against the registry of the build.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#ifndef _WIN32
#include "platform/testing/system.h"
#endif
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"
#include "tests/texts.h"

namespace {

using namespace texts;

class LockOps : public StandInTest {
protected:
    // Runs the dialog with the operator's actions; returns how it ended, and keeps the exit
    // status the run would give the process.
    intptr_t Run(const std::function<void(CLockDlg&)>& operate) {
        CLockDlg dlg;
        intptr_t result = RunMain(dlg, operate);
        exitCode = dlg.m_nExitCode;
        return result;
    }
    int exitCode = -1;

    static std::string Text(const CLockDlg& dlg, int id) {
        char buffer[300];
        int n = dlg.GetDlgItemText(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(n));
    }
    static bool Ended(const CLockDlg& dlg) { return ui_standin::WindowOf(dlg)->ended; }
    static void Type(CLockDlg& dlg, const std::string& text) { dlg.SetDlgItemText(IDC_PASSWORD, text.c_str()); }
    static void Silent(CLockDlg& dlg, const std::string& password) {
        dlg.m_bCommandLine = true;
        std::memset(dlg.m_szCmdPassword, 0, sizeof dlg.m_szCmdPassword);
        std::memcpy(dlg.m_szCmdPassword, password.data(), password.size());
    }

    const std::vector<ui_standin::MessageBoxShown>& Boxes() { return ui_standin::TheDesktop().boxes; }
    void ExpectOneBox(const std::string& text, const std::string& caption, unsigned type) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, text);
        EXPECT_EQ(Boxes()[0].caption, caption);
        EXPECT_EQ(Boxes()[0].type, type);
        EXPECT_NE(Boxes()[0].owner, nullptr) << "message boxes belong to the dialog";
    }
    std::string StoredPassword() {
        CString stored("<none>");
        CLockRegistry().LoadPassword(stored);
        return std::string(stored.GetString(), stored.GetLength());
    }
};

// A lock or an unlock from the dialog with the password: the state changed, its box, the
// password box emptied, the dialog ended; the password stored by the lock and kept by the unlock.
struct FromTheDialog {
    const char* name;
    bool stored;  // the password stored before
    int startBefore, button;
    std::string status, box;
    int startAfter;
};
void PrintTo(const FromTheDialog& c, std::ostream* os) { *os << c.name; }
class FromTheDialogs : public LockOps, public ::testing::WithParamInterface<FromTheDialog> {};

TEST_P(FromTheDialogs, ChangeTheStateReportAndEnd) {
    const FromTheDialog& c = GetParam();
    if (c.stored) CLockRegistry().SavePassword("secret");
    fixture::SetStart(static_cast<uint32_t>(c.startBefore));
    intptr_t result = Run([&](CLockDlg& dlg) {
        Type(dlg, "secret");
        ui_standin::Click(dlg, c.button);
        EXPECT_EQ(Text(dlg, IDC_STATUS), c.status);
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
        EXPECT_TRUE(Ended(dlg));
    });
    EXPECT_EQ(result, 0);
    ExpectOneBox(c.box, kDone, MB_ICONINFORMATION);
    EXPECT_EQ(fixture::Start(), c.startAfter);
    EXPECT_EQ(StoredPassword(), "secret");
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTheDialogs,
                         ::testing::Values(FromTheDialog{"lock", false, 3, IDC_LOCK, kLocked, kL3, 4},
                                           FromTheDialog{"unlock", true, 4, IDC_UNLOCK, kUnlocked, kU4, 3}),
                         [](const ::testing::TestParamInfo<FromTheDialog>& info) { return std::string(info.param.name); });

TEST_F(LockOps, KeepRunningOneLeavesTheDialogOpenForTheNextOperation) {
    CLockRegistry().SaveKeepRunning(1);
    struct Step {
        int button;
        std::string status;
        int start;  // after the step
        std::string box;
    };
    const Step steps[] = {{IDC_LOCK, kLocked, 4, kL3}, {IDC_UNLOCK, kUnlocked, 3, kU4}};
    size_t done = 0;
    Run([&](CLockDlg& dlg) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.status);
            Type(dlg, "secret");
            ui_standin::Click(dlg, step.button);
            EXPECT_FALSE(Ended(dlg));
            EXPECT_EQ(Text(dlg, IDC_STATUS), step.status);
            EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
            EXPECT_EQ(fixture::Start(), step.start);
            ++done;
        }
    });
    EXPECT_EQ(done, 2u);
    ASSERT_EQ(Boxes().size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Boxes()[i].text, steps[i].box);
}

TEST_F(LockOps, KeepRunningOtherThanOneEndsTheDialog) {
    for (uint32_t value : {0u, 2u, 0xFFFFFFFFu}) {
        fixture::SetStart(3);
        CLockRegistry().SaveKeepRunning(value);
        Run([&](CLockDlg& dlg) {
            Type(dlg, "pw");
            ui_standin::Click(dlg, IDC_LOCK);
            EXPECT_TRUE(Ended(dlg)) << value;
        });
    }
}

// The same operation, lock or unlock, in the cases where both behave alike.
struct Operation {
    const char* name;
    int button;
    int state;  // start before: the state the operation leaves
};
void PrintTo(const Operation& c, std::ostream* os) { *os << c.name; }
class BothOperations : public LockOps, public ::testing::WithParamInterface<Operation> {};

TEST_P(BothOperations, AlreadyInTheStateAskedDoesNothing) {
    CLockRegistry().SavePassword("old");
    fixture::SetStart(static_cast<uint32_t>(GetParam().state));
    Run([&](CLockDlg& dlg) {
        Type(dlg, "typed");
        ui_standin::Click(dlg, GetParam().button);
        EXPECT_FALSE(Ended(dlg));
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "typed");
    });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(exitCode, kExitOk);
    EXPECT_EQ(fixture::Start(), GetParam().state);
    EXPECT_EQ(StoredPassword(), "old");
}

INSTANTIATE_TEST_SUITE_P(Cases, BothOperations,
                         ::testing::Values(Operation{"lock", IDC_LOCK, 4}, Operation{"unlock", IDC_UNLOCK, 3}),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

// Every state but 4 lets a lock go ahead, and every state but 3 an unlock; -1 is a missing value.
TEST_F(LockOps, OtherStatesLetBothOperationsGoAhead) {
    for (int64_t state : {0, 1, 2, -1}) {
        SCOPED_TRACE(state);
        for (bool lock : {true, false}) {
            fixture::Reset();
            CLockRegistry().SavePassword("pw");
            if (state == -1) fixture::RemoveValue(reg::kMachine, fixture::kUsbStorKey, "start");
            else fixture::SetStart(static_cast<uint32_t>(state));
            Run([&](CLockDlg& dlg) {
                Type(dlg, "pw");
                ui_standin::Click(dlg, lock ? IDC_LOCK : IDC_UNLOCK);
            });
            EXPECT_EQ(fixture::Start(), lock ? 4 : 3);
        }
    }
}

// An empty box: its own box for each operation, the dialog stays, nothing written.
struct EmptyBox {
    const char* name;
    int button;
    int state;  // start before
    std::string text, caption;
};
void PrintTo(const EmptyBox& c, std::ostream* os) { *os << c.name; }
class EmptyBoxes : public LockOps, public ::testing::WithParamInterface<EmptyBox> {};

TEST_P(EmptyBoxes, AreRefusedAndTheDialogStays) {
    const EmptyBox& c = GetParam();
    fixture::SetStart(static_cast<uint32_t>(c.state));
    Run([&](CLockDlg& dlg) {
        ui_standin::Click(dlg, c.button);
        EXPECT_FALSE(Ended(dlg));
    });
    ExpectOneBox(c.text, c.caption, MB_ICONERROR);
    EXPECT_EQ(fixture::Start(), c.state);
    EXPECT_EQ(fixture::RawPass(), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyBoxes,
                         ::testing::Values(EmptyBox{"lock", IDC_LOCK, 3, kL1, kNoPassword},
                                           EmptyBox{"unlock", IDC_UNLOCK, 4, kU1, kPasswordError}),
                         [](const ::testing::TestParamInfo<EmptyBox>& info) { return std::string(info.param.name); });

// Without the USBSTOR key: L2 or U3, the dialog stays as it was, and the key is not created.
// A lock has already stored its password by then. (That a failed unlock leaves the status box
// showing the lock is tested where start exists and only its write fails.)
struct NoKey {
    const char* name;
    int button;
    std::string typed, text, storedAfter;
};
void PrintTo(const NoKey& c, std::ostream* os) { *os << c.name; }
class WithoutTheUsbStorKey : public LockOps, public ::testing::WithParamInterface<NoKey> {};

TEST_P(WithoutTheUsbStorKey, ReportsTheFailureAndKeepsTheDialog) {
    const NoKey& c = GetParam();
    CLockRegistry().SavePassword("pw");
    fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
    Run([&](CLockDlg& dlg) {
        Type(dlg, c.typed);
        ui_standin::Click(dlg, c.button);
        EXPECT_FALSE(Ended(dlg));
        if (c.button == IDC_LOCK) {
            EXPECT_EQ(Text(dlg, IDC_STATUS), kUnlocked) << "a failed lock must not show the lock";
        }
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), c.typed);
    });
    ExpectOneBox(c.text, kFailed, MB_ICONERROR);
    EXPECT_EQ(exitCode, kExitRegistryFailed);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, fixture::kUsbStorKey));
    EXPECT_EQ(StoredPassword(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutTheUsbStorKey,
                         ::testing::Values(NoKey{"lock", IDC_LOCK, "new", kL2, "new"},
                                           NoKey{"unlock", IDC_UNLOCK, "pw", kU3, "pw"}),
                         [](const ::testing::TestParamInfo<NoKey>& info) { return std::string(info.param.name); });

TEST_F(LockOps, WrongPasswordEndsTheDialogEvenWithKeepRunning) {
    CLockRegistry().SavePassword("right");
    CLockRegistry().SaveKeepRunning(1);
    fixture::SetStart(4);
    intptr_t result = Run([&](CLockDlg& dlg) {
        Type(dlg, "wrong");
        ui_standin::Click(dlg, IDC_UNLOCK);
        EXPECT_TRUE(Ended(dlg));
    });
    EXPECT_EQ(result, 0);
    ExpectOneBox(kU2, kFailed, MB_ICONERROR);
    EXPECT_EQ(fixture::Start(), 4);
}

// A refused password (too long) leaves the dialog open; the right one then unlocks, and the run
// ends with the status of that last unlock, not of the refusal.
TEST_F(LockOps, ARefusedPasswordThenTheRightOneEndsWithZero) {
    CLockRegistry().SavePassword("right");
    fixture::SetStart(4);
    Run([&](CLockDlg& dlg) {
        Type(dlg, std::string(128, 'k'));
        ui_standin::Click(dlg, IDC_UNLOCK);
        EXPECT_EQ(dlg.m_nExitCode, 6);
        EXPECT_FALSE(Ended(dlg));
        Type(dlg, "right");
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(fixture::Start(), 3);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, kTooLong);
    EXPECT_EQ(Boxes()[1].text, kU4);
}

TEST_F(LockOps, WithNoStoredPasswordNoTypedPasswordUnlocks) {
    fixture::SetStart(4);
    Run([&](CLockDlg& dlg) {
        Type(dlg, "anything");
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    ExpectOneBox(kU2, kFailed, MB_ICONERROR);
    EXPECT_EQ(fixture::Start(), 4);
}

TEST_F(LockOps, PrefixOfThePasswordDoesNotUnlock) {
    CLockRegistry().SavePassword("a\xfc" "bc");  // its second byte scrambles to zero
    fixture::SetStart(4);
    for (const char* guess : {"a", "a\xfc", "a\xfc" "b"}) {
        Run([&](CLockDlg& dlg) {
            Type(dlg, guess);
            ui_standin::Click(dlg, IDC_UNLOCK);
        });
        EXPECT_EQ(fixture::Start(), 4) << guess;
    }
}

// What the store can't keep exactly is refused the same way for lock and unlock, after the
// state check: its box, the dialog stays open with the text as typed, nothing written.
struct Refusal {
    const char* name;
    std::string typed;
    bool exact;  // false: it holds a character that code page 932 can't represent exactly
    std::string text;
    int exitCode;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
class Refusals : public LockOps, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, LockAndUnlockAlikeKeepTheDialogOpen) {
    const Refusal& c = GetParam();
    CLockRegistry().SavePassword("old");
    std::string pass = fixture::RawPass();
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "lock" : "unlock");
        ui_standin::Reset();
        fixture::SetStart(lock ? 3 : 4);
        Run([&](CLockDlg& dlg) {
            Type(dlg, c.typed);
            ui_standin::WindowOf(dlg.GetDlgItem(IDC_PASSWORD))->textInexact = !c.exact;
            ui_standin::Click(dlg, lock ? IDC_LOCK : IDC_UNLOCK);
            EXPECT_FALSE(Ended(dlg));
            EXPECT_EQ(Text(dlg, IDC_PASSWORD), c.typed);
        });
        ExpectOneBox(c.text, kPasswordError, MB_ICONERROR);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(fixture::Start(), lock ? 3 : 4);
        EXPECT_EQ(fixture::RawPass(), pass);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"too_long", std::string(128, 'k'), true, kTooLong, kExitPasswordTooLong},
                      Refusal{"not_shift_jis", "??", false, kNotShiftJis, kExitPasswordNotShiftJis}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A dialog run tells a script that waited for it what the last lock or unlock came to.
TEST_F(LockOps, DialogRunReportsTheLastOperation) {
    Run([&](CLockDlg& dlg) { ui_standin::Click(dlg, IDOK); });
    EXPECT_EQ(exitCode, kExitOk) << "nothing asked";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "pw");
        ui_standin::Click(dlg, IDC_LOCK);
    });
    EXPECT_EQ(exitCode, kExitOk) << "locked";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "px");
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(exitCode, kExitWrongPassword) << "U2";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "pw");
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(exitCode, kExitOk) << "unlocked";
}

// Several operations in one run, with keep-running on: the status is the last one's, whatever
// came before it in the same run.
struct Step {
    std::string typed;
    bool exact;
    int button;
    int startBefore;  // 3 or 4 is written first; kNoKey removes the key; kAsLeft leaves start as it is
};
const int kNoKey = -1, kAsLeft = -2;
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    int exitCode;
    bool ended;
};
void PrintTo(const Sequence& c, std::ostream* os) { *os << c.name; }
class Sequences : public LockOps, public ::testing::WithParamInterface<Sequence> {};

TEST_P(Sequences, EndWithTheStatusOfTheLastOperation) {
    CLockRegistry().SaveKeepRunning(1);
    CLockRegistry().SavePassword("pw");
    size_t done = 0;
    Run([&](CLockDlg& dlg) {
        for (const Step& step : GetParam().steps) {
            if (step.startBefore == kNoKey) fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
            else if (step.startBefore != kAsLeft) fixture::SetStart(static_cast<uint32_t>(step.startBefore));
            Type(dlg, step.typed);
            ui_standin::WindowOf(dlg.GetDlgItem(IDC_PASSWORD))->textInexact = !step.exact;
            ui_standin::Click(dlg, step.button);
            ++done;
        }
        EXPECT_EQ(Ended(dlg), GetParam().ended);
    });
    EXPECT_EQ(done, GetParam().steps.size());
    EXPECT_EQ(exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Sequences,
    ::testing::Values(
        Sequence{"too_long_then_lock", {{std::string(128, 'k'), true, IDC_LOCK, 3}, {"pw", true, IDC_LOCK, kAsLeft}},
                 kExitOk, false},
        Sequence{"not_shift_jis_then_lock", {{"??", false, IDC_LOCK, 3}, {"pw", true, IDC_LOCK, kAsLeft}}, kExitOk,
                 false},
        Sequence{"failed_lock_then_lock_when_locked", {{"pw", true, IDC_LOCK, kNoKey}, {"pw", true, IDC_LOCK, 4}},
                 kExitOk, false},
        Sequence{"failed_unlock_then_unlock_when_unlocked",
                 {{"pw", true, IDC_UNLOCK, kNoKey}, {"pw", true, IDC_UNLOCK, 3}}, kExitOk, false},
        Sequence{"lock_then_failed_lock_then_empty_box",
                 {{"pw", true, IDC_LOCK, 3}, {"pw", true, IDC_LOCK, kNoKey}, {"", true, IDC_LOCK, kAsLeft}},
                 kExitRegistryFailed, false},
        Sequence{"lock_then_too_long_unlock", {{"pw", true, IDC_LOCK, 3}, {std::string(128, 'k'), true, IDC_UNLOCK, kAsLeft}},
                 kExitPasswordTooLong, false},
        // A wrong password ends the run: it comes last.
        Sequence{"too_long_then_lock_then_wrong_password",
                 {{std::string(128, 'k'), true, IDC_LOCK, 3}, {"pw", true, IDC_LOCK, kAsLeft}, {"px", true, IDC_UNLOCK, kAsLeft}},
                 kExitWrongPassword, true}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Passwords at the store's limits lock, and unlock with exactly themselves, from the dialog.
struct Accepted {
    const char* name;
    std::string password;
};
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }
class AcceptedPasswords : public LockOps, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptedPasswords, LockAndUnlockWithExactlyThemselves) {
    const std::string& password = GetParam().password;
    Run([&](CLockDlg& dlg) {
        Type(dlg, password);
        ui_standin::Click(dlg, IDC_LOCK);
    });
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(StoredPassword(), password);
    Run([&](CLockDlg& dlg) {
        Type(dlg, password);
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(fixture::Start(), 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, AcceptedPasswords,
                         ::testing::Values(Accepted{"one_byte", "k"}, Accepted{"127_bytes", std::string(127, 'k')},
                                           Accepted{"63_double_byte_characters",
                                                    [] {
                                                        std::string s;
                                                        for (int i = 0; i < 63; ++i) s += "表";
                                                        return s + "k";
                                                    }()}),
                         [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

TEST_F(LockOps, SilentModeShowsNothingAndChangesNoControl) {
    Run([&](CLockDlg& dlg) {
        dlg.SetDlgItemText(IDC_STATUS, "before");
        Type(dlg, "typed");
        Silent(dlg, "cmd");
        dlg.Report(dlg.Lock());
        EXPECT_EQ(fixture::Start(), 4);
        EXPECT_EQ(StoredPassword(), "cmd") << "the command-line password, not the box's";

        Silent(dlg, "cmd");
        dlg.Report(dlg.Unlock());
        EXPECT_EQ(fixture::Start(), 3);
        EXPECT_EQ(Text(dlg, IDC_STATUS), "before");
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "typed");
    });
    EXPECT_TRUE(Boxes().empty());
}

// A silent lock with no password can only be undone by a silent unlock with no password.
TEST_F(LockOps, SilentEmptyPasswordLocksAndOnlyASilentEmptyUnlockMatches) {
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "");
        dlg.Report(dlg.Lock());
    });
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(fixture::RawPass(), "");

    Run([&](CLockDlg& dlg) { ui_standin::Click(dlg, IDC_UNLOCK); });
    Run([&](CLockDlg& dlg) {
        Type(dlg, "x");
        ui_standin::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(fixture::Start(), 4);
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "");
        dlg.Report(dlg.Unlock());
    });
    EXPECT_EQ(fixture::Start(), 3);
}

// The status box as the dialog fills it when it starts: only a REG_DWORD 4 shows the lock.
const int kMissing = -1;  // no start value
class StatusAtStart : public LockOps, public ::testing::WithParamInterface<int> {};

TEST_P(StatusAtStart, ShowsTheLockOnlyFor4) {
    if (GetParam() == kMissing) fixture::RemoveValue(reg::kMachine, fixture::kUsbStorKey, "start");
    else fixture::SetStart(static_cast<uint32_t>(GetParam()));
    Run([&](CLockDlg& dlg) { EXPECT_EQ(Text(dlg, IDC_STATUS), GetParam() == 4 ? kLocked : kUnlocked); });
}

INSTANTIATE_TEST_SUITE_P(Starts, StatusAtStart, ::testing::Values(4, 3, kMissing, 0, 1, 2, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kMissing ? std::string("missing") : std::to_string(info.param);
                         });

// Random ASCII and Shift_JIS passwords: with byte-exact storage each locks, and then unlocks
// with exactly itself and not with its prefix.
TEST_F(LockOps, RandomPasswordsUnlockWithExactlyThemselves) {
    std::mt19937 random(20261212);
    auto pick = [&](int lo, int hi) { return static_cast<char>(std::uniform_int_distribution<int>(lo, hi)(random)); };
    for (int round = 0; round < 300; ++round) {
        std::string password;
        size_t target = std::uniform_int_distribution<size_t>(1, 127)(random);
        while (password.size() < target) {
            switch (random() % 4) {
            case 0: password += pick(0x21, 0x7e); break;   // ASCII
            case 1: password += pick(0xa1, 0xdf); break;   // half-width katakana
            default:  // a kanji of code page 932's fully assigned rows, if it fits
                if (password.size() + 2 > 127) { password += pick(0x21, 0x7e); break; }
                password += random() % 2 ? pick(0x89, 0x97) : pick(0xe0, 0xe9);
                password += random() % 2 ? pick(0x40, 0x7e) : pick(0x80, 0xfc);
            }
        }
        SCOPED_TRACE(::testing::PrintToString(password));
        fixture::SetStart(3);
        Run([&](CLockDlg& dlg) {
            Silent(dlg, password);
            dlg.Report(dlg.Lock());
            ASSERT_EQ(fixture::Start(), 4);
            if (password.size() > 1) {
                Silent(dlg, password.substr(0, password.size() - 1));
                dlg.Report(dlg.Unlock());
                EXPECT_EQ(fixture::Start(), 4) << "a prefix unlocked";
            }
            Silent(dlg, password);
            dlg.Report(dlg.Unlock());
            EXPECT_EQ(fixture::Start(), 3) << "the password itself did not unlock";
        });
    }
}

}  // namespace
