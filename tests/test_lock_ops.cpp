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

namespace {

// Texts as the operator sees them, in code page 932 like the program's.
const std::string kL1 = "パスワードが未設定です。\n\rパスワードを入力し再設定して下さい。";
const std::string kL2 = "デバイスのブロックが出来ませんでした。";
const std::string kL3 = "USB大容量記憶装置デバイスのブロックしました。";
const std::string kU1 = "パスワードが空です。\n\rパスワードを入力し実行して下さい。";
const std::string kU2 = "パスワードが一致しません。\n\r 処理を終了します。";
const std::string kU3 = "デバイスのブロック解除が出来ませんでした。";
const std::string kU4 = "USB大容量記憶装置デバイスのブロックを解除しました。";
const std::string kDone = "処理完了", kFailed = "異常終了", kNoPassword = "パスワード未設定",
                  kPasswordError = "パスワードエラー";
const std::string kLocked = "ロック中", kUnlocked = "解除中";

class LockOps : public StandInTest {
protected:
    void TearDown() override {
        int open = fixture::OpenKeys();
        if (open != -1) {
            EXPECT_EQ(open, 0) << "an operation left a key open";
        }
    }

    // Runs the dialog with the operator's actions; returns how it ended, and keeps the exit
    // status the run would give the process. Assertions inside `operate` count only if it ran.
    intptr_t Run(const std::function<void(CLockDlg&)>& operate) {
        CLockDlg dlg;
        bool ran = false;
        ui_native::TheDesktop().onModal = [&](CDialog&) {
            ran = true;
            operate(dlg);
        };
        intptr_t result = dlg.DoModal();
        EXPECT_TRUE(ran) << "the dialog ended before the operator could act";
        exitCode = dlg.m_nExitCode;
        return result;
    }
    int exitCode = -1;

    static std::string Text(const CLockDlg& dlg, int id) {
        char buffer[300];
        int n = dlg.GetDlgItemText(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(n));
    }
    static bool Ended(const CLockDlg& dlg) { return ui_native::WindowOf(dlg)->ended; }
    static void Type(CLockDlg& dlg, const std::string& text) { dlg.SetDlgItemText(IDC_PASSWORD, text.c_str()); }
    static void Silent(CLockDlg& dlg, const std::string& password) {
        dlg.m_bCommandLine = true;
        std::memset(dlg.m_szCmdPassword, 0, sizeof dlg.m_szCmdPassword);
        std::memcpy(dlg.m_szCmdPassword, password.data(), password.size());
    }

    const std::vector<ui_native::MessageBoxShown>& Boxes() { return ui_native::TheDesktop().boxes; }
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

TEST_F(LockOps, LockFromTheDialogStoresLocksReportsAndEnds) {
    intptr_t result = Run([&](CLockDlg& dlg) {
        Type(dlg, "secret");
        ui_native::Click(dlg, IDC_LOCK);
        EXPECT_EQ(Text(dlg, IDC_STATUS), kLocked);
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
        EXPECT_TRUE(Ended(dlg));
    });
    EXPECT_EQ(result, 0);
    ExpectOneBox(kL3, kDone, MB_ICONINFORMATION);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(StoredPassword(), "secret");
}

TEST_F(LockOps, UnlockFromTheDialogWithThePasswordUnlocksReportsAndEnds) {
    CLockRegistry().SavePassword("secret");
    fixture::SetStart(4);
    intptr_t result = Run([&](CLockDlg& dlg) {
        Type(dlg, "secret");
        ui_native::Click(dlg, IDC_UNLOCK);
        EXPECT_EQ(Text(dlg, IDC_STATUS), kUnlocked);
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
    });
    EXPECT_EQ(result, 0);
    ExpectOneBox(kU4, kDone, MB_ICONINFORMATION);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(StoredPassword(), "secret") << "unlocking keeps the stored password";
}

TEST_F(LockOps, KeepRunningOneLeavesTheDialogOpenForTheNextOperation) {
    CLockRegistry().SaveKeepRunning(1);
    Run([&](CLockDlg& dlg) {
        Type(dlg, "secret");
        ui_native::Click(dlg, IDC_LOCK);
        EXPECT_FALSE(Ended(dlg));
        EXPECT_EQ(Text(dlg, IDC_STATUS), kLocked);
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
        EXPECT_EQ(fixture::Start(), 4);

        Type(dlg, "secret");
        ui_native::Click(dlg, IDC_UNLOCK);
        EXPECT_FALSE(Ended(dlg));
        EXPECT_EQ(Text(dlg, IDC_STATUS), kUnlocked);
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "");
        EXPECT_EQ(fixture::Start(), 3);
    });
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, kL3);
    EXPECT_EQ(Boxes()[1].text, kU4);
}

TEST_F(LockOps, KeepRunningOtherThanOneEndsTheDialog) {
    for (uint32_t value : {0u, 2u, 0xFFFFFFFFu}) {
        fixture::SetStart(3);
        CLockRegistry().SaveKeepRunning(value);
        Run([&](CLockDlg& dlg) {
            Type(dlg, "pw");
            ui_native::Click(dlg, IDC_LOCK);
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
        ui_native::Click(dlg, GetParam().button);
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
                ui_native::Click(dlg, lock ? IDC_LOCK : IDC_UNLOCK);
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
        ui_native::Click(dlg, c.button);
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
// A lock has already stored its password by then.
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
        dlg.ShowLockStatus(3);
        Type(dlg, c.typed);
        ui_native::Click(dlg, c.button);
        EXPECT_FALSE(Ended(dlg));
        EXPECT_EQ(Text(dlg, IDC_STATUS), kUnlocked);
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
        ui_native::Click(dlg, IDC_UNLOCK);
        EXPECT_TRUE(Ended(dlg));
    });
    EXPECT_EQ(result, 0);
    ExpectOneBox(kU2, kFailed, MB_ICONERROR);
    EXPECT_EQ(fixture::Start(), 4);
}

TEST_F(LockOps, WithNoStoredPasswordNoTypedPasswordUnlocks) {
    fixture::SetStart(4);
    Run([&](CLockDlg& dlg) {
        Type(dlg, "anything");
        ui_native::Click(dlg, IDC_UNLOCK);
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
            ui_native::Click(dlg, IDC_UNLOCK);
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
        ui_native::Reset();
        fixture::SetStart(lock ? 3 : 4);
        Run([&](CLockDlg& dlg) {
            Type(dlg, c.typed);
            ui_native::WindowOf(dlg.GetDlgItem(IDC_PASSWORD))->textInexact = !c.exact;
            ui_native::Click(dlg, lock ? IDC_LOCK : IDC_UNLOCK);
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
    ::testing::Values(Refusal{"too_long", std::string(128, 'k'), true,
                              "パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。", kExitPasswordTooLong},
                      Refusal{"not_shift_jis", "??", false,
                              "パスワードに使用できない文字が含まれています。\r\nシフトJISで表せる文字で入力して下さい。",
                              kExitPasswordNotShiftJis}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A dialog run tells a script that waited for it what the last lock or unlock came to.
TEST_F(LockOps, DialogRunReportsTheLastOperation) {
    Run([&](CLockDlg& dlg) { ui_native::Click(dlg, IDOK); });
    EXPECT_EQ(exitCode, kExitOk) << "nothing asked";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "pw");
        ui_native::Click(dlg, IDC_LOCK);
    });
    EXPECT_EQ(exitCode, kExitOk) << "locked";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "px");
        ui_native::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(exitCode, kExitWrongPassword) << "U2";

    Run([&](CLockDlg& dlg) {
        Type(dlg, "pw");
        ui_native::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(exitCode, kExitOk) << "unlocked";

    fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
    Run([&](CLockDlg& dlg) {
        Type(dlg, "pw");
        ui_native::Click(dlg, IDC_LOCK);  // L2: the dialog stays
        dlg.SetDlgItemText(IDC_PASSWORD, "");
        ui_native::Click(dlg, IDC_LOCK);  // L1 asks nothing: the failure stands
    });
    EXPECT_EQ(exitCode, kExitRegistryFailed) << "L2, then an empty box";
}

TEST_F(LockOps, PasswordLongerThanTheStoreHoldsIsRefusedWithNothingWritten) {
    const std::string longest(127, 'k');
    Run([&](CLockDlg& dlg) {
        Type(dlg, longest + "k");
        ui_native::Click(dlg, IDC_LOCK);
        EXPECT_FALSE(Ended(dlg));
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), longest + "k");
    });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, kPasswordError);
    EXPECT_EQ(Boxes()[0].type, MB_ICONERROR);
    EXPECT_NE(Boxes()[0].text.find("127"), std::string::npos);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(fixture::RawPass(), "<missing>");

    // 127 bytes still lock, and unlock with exactly themselves.
    Run([&](CLockDlg& dlg) {
        Type(dlg, longest);
        ui_native::Click(dlg, IDC_LOCK);
    });
    EXPECT_EQ(fixture::Start(), 4);
    Run([&](CLockDlg& dlg) {
        Type(dlg, longest);
        ui_native::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(fixture::Start(), 3);
}

TEST_F(LockOps, SilentModeShowsNothingAndChangesNoControl) {
    Run([&](CLockDlg& dlg) {
        dlg.SetDlgItemText(IDC_STATUS, "before");
        Type(dlg, "typed");
        Silent(dlg, "cmd");
        dlg.OnLock();
        EXPECT_EQ(fixture::Start(), 4);
        EXPECT_EQ(StoredPassword(), "cmd") << "the command-line password, not the box's";

        Silent(dlg, "cmd");
        dlg.OnUnlock();
        EXPECT_EQ(fixture::Start(), 3);
        EXPECT_FALSE(Ended(dlg)) << "silent mode leaves ending to the command line";
        EXPECT_EQ(Text(dlg, IDC_STATUS), "before");
        EXPECT_EQ(Text(dlg, IDC_PASSWORD), "typed");
    });
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LockOps, SilentWrongPasswordEndsTheDialogQuietly) {
    CLockRegistry().SavePassword("right");
    fixture::SetStart(4);
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "wrong");
        dlg.OnUnlock();
        EXPECT_TRUE(Ended(dlg));
    });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(fixture::Start(), 4);
}

TEST_F(LockOps, SilentFailuresShowNothing) {
    fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "pw");
        dlg.OnLock();
        Silent(dlg, "pw");
        dlg.OnUnlock();
        EXPECT_FALSE(Ended(dlg));
    });
    EXPECT_TRUE(Boxes().empty());
}

// A silent lock with no password can only be undone by a silent unlock with no password.
TEST_F(LockOps, SilentEmptyPasswordLocksAndOnlyASilentEmptyUnlockMatches) {
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "");
        dlg.OnLock();
    });
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(fixture::RawPass(), "");

    Run([&](CLockDlg& dlg) { ui_native::Click(dlg, IDC_UNLOCK); });
    Run([&](CLockDlg& dlg) {
        Type(dlg, "x");
        ui_native::Click(dlg, IDC_UNLOCK);
    });
    EXPECT_EQ(fixture::Start(), 4);
    Run([&](CLockDlg& dlg) {
        Silent(dlg, "");
        dlg.OnUnlock();
    });
    EXPECT_EQ(fixture::Start(), 3);
}

TEST_F(LockOps, StatusTextForEachState) {
    Run([&](CLockDlg& dlg) {
        for (int state : {4, 3, -1, 0, 1, 2, 5}) {
            dlg.ShowLockStatus(state);
            EXPECT_EQ(Text(dlg, IDC_STATUS), state == 4 ? kLocked : kUnlocked) << state;
        }
    });
}

// Random ASCII and Shift_JIS passwords: each locks and then unlocks with exactly itself and
// not with its prefix, or is refused with nothing written.
TEST_F(LockOps, RandomPasswordsUnlockWithExactlyThemselves) {
    std::mt19937 random(20261212);
    auto pick = [&](int lo, int hi) { return static_cast<char>(std::uniform_int_distribution<int>(lo, hi)(random)); };
    int locked = 0;
    for (int round = 0; round < 300; ++round) {
        std::string password;
        size_t target = std::uniform_int_distribution<size_t>(1, 127)(random);
        while (password.size() < target) {
            switch (random() % 4) {
            case 0: password += pick(0x21, 0x7e); break;   // ASCII
            case 1: password += pick(0xa1, 0xdf); break;   // half-width katakana
            default:                                        // a double-byte character, if it fits
                if (password.size() + 2 > 127) { password += pick(0x21, 0x7e); break; }
                password += random() % 2 ? pick(0x81, 0x9f) : pick(0xe0, 0xfc);
                password += random() % 2 ? pick(0x40, 0x7e) : pick(0x80, 0xfc);
            }
        }
        SCOPED_TRACE(::testing::PrintToString(password));
        fixture::SetStart(3);
        Run([&](CLockDlg& dlg) {
            Silent(dlg, password);
            dlg.OnLock();
            if (fixture::Start() != 4) {
                EXPECT_EQ(fixture::Start(), 3);
                return;
            }
            ++locked;
            if (password.size() > 1) {
                Silent(dlg, password.substr(0, password.size() - 1));
                dlg.OnUnlock();
                EXPECT_EQ(fixture::Start(), 4) << "a prefix unlocked";
            }
            Silent(dlg, password);
            dlg.OnUnlock();
            EXPECT_EQ(fixture::Start(), 3) << "the password itself did not unlock";
        });
    }
    EXPECT_EQ(locked, 300) << "with byte-exact storage every password should lock";
}

}  // namespace
