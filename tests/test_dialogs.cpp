// The dialogs and the start-up through the dialog stand-in: initialisation order, gates, menus, settings, About.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/lock_app.h"
#include "control/lock_dlg.h"
#include "dialogs/about_dlg.h"
#include "dialogs/settings_dlg.h"
#include "platform/testing/dialog.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"
#include "tests/texts.h"

namespace {

using sys::standin::TheSystem;
using ui_standin::TheDesktop;

using namespace texts;

// Fixture shared by every test in this file; OsGate, SysCommands and Settings add their parameters
// on top of it.
class Dialogs : public StandInTest {
protected:
    // Reads a control's text into a 1024-byte buffer and keeps only the n characters that
    // GetDlgItemText reports, so the result carries no terminator or leftover bytes.
    static std::string Text(const CWnd& wnd, int id) {
        char buffer[1024];
        int n = wnd.GetDlgItemText(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(n));
    }
    static bool Called(const char* name) {
        for (const std::string& c : TheSystem().calls)
            if (c == name) return true;
        return false;
    }
    // Runs a main dialog of its own with `operate` as the operator.
    void RunMain(const std::function<void(CLockDlg&)>& operate) {
        // The dialog lives only for this call, so each RunMain starts from a fresh CLockDlg.
        CLockDlg dlg;
        StandInTest::RunMain(dlg, operate);
    }
};

// ---- The main dialog's initialisation

TEST_F(Dialogs, UnsupportedOsShowsItsBoxAfterTheStatusAndAsksNothingMore) {
    // The triple is platform, major and minor version; 6.1 lies outside the accepted 5.0 to 5.2
    // range, so the OS gate refuses it.
    TheSystem().version = {2, 6, 1};  // Windows 7
    TheSystem().args = {"Kovalith.exe", "/I:"};
    fixture::SetStart(4);
    CLockDlg dlg;
    intptr_t result = -1;
    // result starts at -1 so that a run which never writes it cannot pass as 0.
    EXPECT_FALSE(ReachesOperator(dlg, &result));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(TheDesktop().boxes.size(), 1u);
    EXPECT_EQ(TheDesktop().boxes[0].text, "使用できるＯＳはWindows 2000 / XP だけです。");
    EXPECT_EQ(TheDesktop().boxes[0].caption, "サポート外ＯＳ");
    EXPECT_EQ(TheDesktop().boxes[0].type, MB_ICONERROR);
    EXPECT_FALSE(Called("thread")) << "the administrator probe runs only after the OS gate passed";
    EXPECT_FALSE(Called("args")) << "a failed gate never reads the command line";
    EXPECT_EQ(TheSystem().console, "");
    EXPECT_EQ(dlg.m_nExitCode, kExitUnsupportedOs);
}

TEST_F(Dialogs, StatusBoxIsFilledBeforeTheGates) {
    TheSystem().version = {2, 4, 0};
    fixture::SetStart(4);
    // "<no box>" survives only if no message box was shown; "<never set>" marks a status control
    // that did not exist when the box opened.
    std::string statusAtBox = "<no box>";
    TheDesktop().onMessageBox = [&](const ui_standin::MessageBoxShown& box) {
        auto* window = static_cast<const ui_standin::Window*>(box.owner);
        auto status = window->items.find(IDC_STATUS);
        statusAtBox = status == window->items.end() ? "<never set>" : status->second->text;
    };
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(statusAtBox, kLocked);
}

TEST_F(Dialogs, NonAdministratorIsRefusedEvenWithAnArgumentAndNothingIsWritten) {
    // The token holds the Users and Power Users SIDs but not Administrators (S-1-5-32-544), so the
    // administrator check fails.
    TheSystem().token.groups = {{"S-1-5-32-545", 7}, {"S-1-5-32-547", 7}};
    TheSystem().args = {"Kovalith.exe", "/S:pw"};
    CLockDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
    ASSERT_EQ(TheDesktop().boxes.size(), 1u);
    EXPECT_EQ(TheDesktop().boxes[0].text, "Administrator権限でのみ操作出来ます。");
    EXPECT_EQ(TheDesktop().boxes[0].caption, "権限不足");
    EXPECT_EQ(TheDesktop().boxes[0].type, MB_ICONERROR);
    EXPECT_FALSE(Called("args"));
    // Start staying at 3 and no stored password show that /S:pw was never carried out.
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(fixture::RawPass(), "<missing>");
    EXPECT_EQ(dlg.m_nExitCode, kExitNotAdministrator);
}

struct GateCase {
    const char* name;
    sys::VersionRecord version;
    bool passes;
};
// Google Test prints a parameter through PrintTo, so failure messages show the case name instead
// of a byte dump.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class OsGate : public Dialogs, public ::testing::WithParamInterface<GateCase> {};

TEST_P(OsGate, AcceptsOnly2000XpAnd2003) {
    TheSystem().version = GetParam().version;
    CLockDlg dlg;
    // Pass and fail mirror each other: a passing version reaches the operator with no box, and a
    // failing one shows its box and stops.
    EXPECT_EQ(ReachesOperator(dlg), GetParam().passes);
    EXPECT_EQ(TheDesktop().boxes.empty(), GetParam().passes);
}

// The lambda turns each case's name into the test name's suffix; the all-zero record, named
// failed_query, must be refused like an old or newer version.
INSTANTIATE_TEST_SUITE_P(Versions, OsGate,
                         ::testing::Values(GateCase{"nt4", {2, 4, 0}, false}, GateCase{"win2000", {2, 5, 0}, true},
                                           GateCase{"xp", {2, 5, 1}, true}, GateCase{"server2003", {2, 5, 2}, true},
                                           GateCase{"vista", {2, 6, 0}, false}, GateCase{"win98", {1, 4, 10}, false},
                                           GateCase{"failed_query", {0, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(Dialogs, SystemMenuEndsWithSettingsAndAboutAndIconsAreSet) {
    RunMain([&](CLockDlg& dlg) {
        CDialog& d = dlg;
        const auto& menu = ui_standin::WindowOf(d)->systemMenu;
        // The dialog's four entries (separator, Settings, separator, About) are appended after the
        // three entries already at indices 0 to 2.
        ASSERT_EQ(menu.size(), 7u);
        EXPECT_EQ(menu[3].flags, MF_SEPARATOR);
        EXPECT_EQ(menu[4].id, static_cast<uintptr_t>(IDM_SETTINGS));
        EXPECT_EQ(menu[4].text, "設定(&S)");
        EXPECT_EQ(menu[5].flags, MF_SEPARATOR);
        EXPECT_EQ(menu[6].id, static_cast<uintptr_t>(IDM_ABOUTBOX));
        EXPECT_EQ(menu[6].text, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
        EXPECT_EQ(ui_standin::WindowOf(d)->bigIcon, ui_standin::IconFor(IDR_MAINFRAME));
        EXPECT_EQ(ui_standin::WindowOf(d)->smallIcon, ui_standin::IconFor(IDR_MAINFRAME));
        // The icon shown while the minimised window is dragged is the same IDR_MAINFRAME icon as
        // the large and small window icons.
        EXPECT_EQ(dlg.OnQueryDragIcon(), ui_standin::IconFor(IDR_MAINFRAME));
    });
}

TEST_F(Dialogs, WithoutASystemMenuTheDialogStillRuns) {
    // The only requirement is that, with no system menu to extend, initialisation still reaches
    // the operator.
    TheDesktop().noSystemMenu = true;
    CLockDlg dlg;
    EXPECT_TRUE(ReachesOperator(dlg));
}

struct SysCommandCase {
    unsigned command;
    bool handled;
    unsigned dialog;  // the template run, 0 for none
};
// Commands are printed in hex, as they are written in the instantiation.
void PrintTo(const SysCommandCase& c, std::ostream* os) { *os << std::hex << c.command; }

class SysCommands : public Dialogs, public ::testing::WithParamInterface<SysCommandCase> {};

// The low four bits are ignored: 0x0013 masks to 0x0010 and 0x002F to 0x0020, while 0x0030 and
// system commands such as 0xF060 are left unhandled and return 0.
TEST_P(SysCommands, AreMaskedWithFFF0) {
    int handled = -1;
    RunMain([&](CLockDlg& dlg) { handled = dlg.OnSysCommand(GetParam().command, 0); });
    EXPECT_EQ(handled, GetParam().handled ? 1 : 0);
    // The main dialog always runs first; a handled command adds exactly one nested template after
    // it.
    std::vector<unsigned> expected{IDD_MAIN};
    if (GetParam().dialog) expected.push_back(GetParam().dialog);
    EXPECT_EQ(TheDesktop().ran, expected);
}

// These cases imply that IDM_ABOUTBOX masks to 0x0010 and IDM_SETTINGS to 0x0020.
INSTANTIATE_TEST_SUITE_P(Commands, SysCommands,
                         ::testing::Values(SysCommandCase{0x0010, true, IDD_ABOUTBOX},
                                           SysCommandCase{0x0013, true, IDD_ABOUTBOX},
                                           SysCommandCase{0x0020, true, IDD_SETTINGS},
                                           SysCommandCase{0x002F, true, IDD_SETTINGS},
                                           SysCommandCase{0x0030, false, 0}, SysCommandCase{0xF060, false, 0},
                                           SysCommandCase{0xF010, false, 0}));

TEST_F(Dialogs, F1ShowsTheAboutBox) {
    // OnHelp returns true when it handled F1, here by running the About box nested inside the main
    // dialog.
    RunMain([&](CLockDlg& dlg) { EXPECT_TRUE(dlg.OnHelp()); });
    EXPECT_EQ(TheDesktop().ran, (std::vector<unsigned>{IDD_MAIN, IDD_ABOUTBOX}));
}

// F1 pressed in the About box reaches the main dialog through its owner: no second About box.
TEST_F(Dialogs, F1InTheAboutBoxOpensNoSecondOne) {
    CLockDlg dlg;
    int aboutRuns = 0;
    // The hook fires for every modal run. For the main dialog it presses F1, which opens About;
    // inside About the same OnHelp is called again and must return true without opening a second
    // About box.
    TheDesktop().onModal = [&](CDialog& d) {
        if (&d == &dlg) {
            EXPECT_TRUE(dlg.OnHelp());
        } else if (ui_standin::WindowOf(d)->templateId == IDD_ABOUTBOX) {
            ++aboutRuns;
            EXPECT_TRUE(dlg.OnHelp()) << "handled, by doing nothing";
        }
    };
    dlg.DoModal();
    EXPECT_EQ(aboutRuns, 1);
    EXPECT_EQ(TheDesktop().ran, (std::vector<unsigned>{IDD_MAIN, IDD_ABOUTBOX}));
}

// Once it is closed, F1 in the same dialog shows it again.
TEST_F(Dialogs, F1ShowsTheAboutBoxAgainAfterItClosed) {
    RunMain([&](CLockDlg& main) {
        EXPECT_TRUE(main.OnHelp());
        // The first About run has ended before the second OnHelp is called, so each call opens
        // one, giving three runs in all.
        EXPECT_TRUE(main.OnHelp());
    });
    EXPECT_EQ(TheDesktop().ran, (std::vector<unsigned>{IDD_MAIN, IDD_ABOUTBOX, IDD_ABOUTBOX}));
}

// Minimised, the window shows its icon (32 by 32) in the middle of its room, for every size up
// to twice the icon's: the margins on either side differ by a pixel at most; where the room is
// smaller than the icon, the icon fills it, with no margin on either side.
TEST_F(Dialogs, MinimisedWindowPaintsItsIconCentred) {
    static const int kIcon = 32;
    TheDesktop().iconWidth = TheDesktop().iconHeight = kIcon;
    int painted = 0;
    RunMain([&](CLockDlg& dlg) {
        CDialog& d = dlg;
        ui_standin::Window* w = ui_standin::WindowOf(d);
        // OnPaint returns false when the window is not iconic, which leaves painting to the
        // dialog, and nothing is drawn.
        EXPECT_FALSE(dlg.OnPaint()) << "a normal window gets the dialog's own painting";
        EXPECT_TRUE(w->drawn.empty());
        w->iconic = true;
        // Both loops run from 0 to 64 inclusive, 65 values each, which gives the 4225 paintings
        // checked at the end.
        for (int width = 0; width <= 2 * kIcon; ++width) {
            for (int height = 0; height <= 2 * kIcon; ++height) {
                w->clientWidth = width;
                w->clientHeight = height;
                w->drawn.clear();
                EXPECT_TRUE(dlg.OnPaint());
                ASSERT_EQ(w->drawn.size(), 1u);
                const ui_standin::Window::Drawn& icon = w->drawn[0];
                // Margins are derived from the drawn top-left corner and the 32-pixel icon; a
                // negative margin means the icon overhangs that side.
                const int left = icon.x, right = width - (icon.x + kIcon);
                const int top = icon.y, bottom = height - (icon.y + kIcon);
                // When the room is 32 or more, the margins may differ by one (room 33: 0 and 1).
                // Below 32 both must be zero or negative; for example, room 20 with the icon at -6
                // gives -6 and -6.
                const auto centred = [](int before, int after, int room) {
                    return room >= kIcon ? std::abs(before - after) <= 1 : before <= 0 && after <= 0;
                };
                EXPECT_TRUE(centred(left, right, width)) << width << " by " << height << ": " << left << ", " << right;
                EXPECT_TRUE(centred(top, bottom, height)) << width << " by " << height << ": " << top << ", " << bottom;
                EXPECT_EQ(icon.icon, ui_standin::IconFor(IDR_MAINFRAME));
                ++painted;
            }
        }
        // painted counts every iconic painting, so a skipped or doubled erase shows up as a
        // mismatch.
        EXPECT_EQ(w->iconBackgroundErased, painted) << "the background under the icon is erased at each painting";
    });
    EXPECT_EQ(painted, 65 * 65);
}

TEST_F(Dialogs, ExitAndEscEndTheDialogAndLeaveTheLock) {
    fixture::SetStart(4);
    // Each pass gets its own dialog and hook; the lambda captures that pass's dlg and id.
    for (int id : {IDOK, IDCANCEL}) {
        CLockDlg dlg;
        TheDesktop().onModal = [&](CDialog& d) {
            d.SetDlgItemText(IDC_PASSWORD, "typed");
            ui_standin::Click(dlg, id);
        };
        EXPECT_EQ(dlg.DoModal(), id);
        // Start stays at 4 after either click, so neither button unlocks, even with a password
        // typed in.
        EXPECT_EQ(fixture::Start(), 4);
    }
}

// ---- Settings dialog

struct FinFlagCase {
    const char* name;
    std::string stored;  // "" for no value; else the raw bytes
    unsigned checked;
};
void PrintTo(const FinFlagCase& c, std::ostream* os) { *os << c.name; }

class Settings : public Dialogs, public ::testing::WithParamInterface<FinFlagCase> {
protected:
    // Opens the dialog, then lets `act` work the box; returns the box's state at opening.
    unsigned Open(const std::function<void(CSettingsDlg&)>& act) {
        CSettingsDlg dlg;
        // 99 is neither 0 nor 1, so a dialog whose hook never ran cannot match any expected state.
        unsigned atOpening = 99;
        TheDesktop().onModal = [&](CDialog&) {
            atOpening = dlg.IsDlgButtonChecked(IDC_KEEP_RUNNING);
            act(dlg);
        };
        dlg.DoModal();
        return atOpening;
    }
    // The raw bytes of the value under the user key, compared byte for byte with fixture::Dword.
    std::string FinFlag() { return fixture::Bytes(reg::kUser, fixture::kUserKey, "FinFlag"); }
    void Store() {
        // An empty stored string leaves FinFlag absent, which is the "missing" case.
        if (!GetParam().stored.empty())
            fixture::SetValue(reg::kUser, fixture::kUserKey, "FinFlag", reg::kDword, GetParam().stored);
    }
};

TEST_P(Settings, OpensWithTheStoredStateAndOkStoresTheBox) {
    Store();
    // OK writes the box's state back, so the missing, two and unreadable cases all end with a
    // DWORD 0 stored.
    EXPECT_EQ(Open([](CSettingsDlg& d) { ui_standin::Click(d, IDOK); }), GetParam().checked);
    EXPECT_EQ(FinFlag(), fixture::Dword(GetParam().checked));
}

TEST_P(Settings, CancelStoresNothing) {
    Store();
    std::string before = FinFlag();
    Open([](CSettingsDlg& d) {
        // Flipping whatever the box showed means Cancel is tested against a real change, in one
        // direction or the other depending on the case.
        d.CheckDlgButton(IDC_KEEP_RUNNING, !d.IsDlgButtonChecked(IDC_KEEP_RUNNING));
        ui_standin::Click(d, IDCANCEL);
    });
    EXPECT_EQ(FinFlag(), before);
    // A second opening still shows the stored state, which proves the flipped box was discarded.
    EXPECT_EQ(Open([](CSettingsDlg& d) { ui_standin::Click(d, IDCANCEL); }), GetParam().checked);
}

// Only a stored DWORD 1 opens ticked; 0, 2, an absent value and five raw bytes that are not a
// DWORD all open unticked.
INSTANTIATE_TEST_SUITE_P(
    FinFlag, Settings,
    ::testing::Values(FinFlagCase{"missing", "", 0}, FinFlagCase{"zero", fixture::Dword(0), 0},
                      FinFlagCase{"one", fixture::Dword(1), 1}, FinFlagCase{"two", fixture::Dword(2), 0},
                      FinFlagCase{"unreadable", std::string("\x01\x00\x00\x00\x00", 5), 0}),
    [](const ::testing::TestParamInfo<FinFlagCase>& info) { return std::string(info.param.name); });

// FinFlag can't be stored (no right to the user's key): as for every OK, the dialog closes
// with OK and shows nothing; the setting stays as it was, and the next opening shows it so.
TEST_F(Dialogs, SettingsOkWhenFinFlagCannotBeStoredKeepsTheOldSetting) {
    fixture::SetValue(reg::kUser, fixture::kUserKey, "FinFlag", reg::kDword, fixture::Dword(1));
    reg::standin::FailSetOf("FinFlag");
    CSettingsDlg dlg;
    bool ran = false;
    TheDesktop().onModal = [&](CDialog&) {
        ran = true;
        dlg.CheckDlgButton(IDC_KEEP_RUNNING, BST_UNCHECKED);
        ui_standin::Click(dlg, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    reg::standin::FailSetOf("");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(TheDesktop().boxes.empty());
    // The box was unticked, but the stored 1 remains because the write was refused.
    EXPECT_EQ(fixture::Bytes(reg::kUser, fixture::kUserKey, "FinFlag"), fixture::Dword(1));
}

TEST_F(Dialogs, SettingsOkCreatesTheUserKeyAndTickingStoresOne) {
    // With the key removed, OK has to create it before it can store FinFlag.
    fixture::RemoveKey(reg::kUser, "SOFTWARE\\Tolvane");
    CSettingsDlg dlg;
    TheDesktop().onModal = [&](CDialog&) {
        dlg.CheckDlgButton(IDC_KEEP_RUNNING, BST_CHECKED);
        ui_standin::Click(dlg, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    int32_t value = 0;
    // LoadKeepRunning returns 0 on success and reads back the 1 stored by ticking the box.
    EXPECT_EQ(CLockRegistry().LoadKeepRunning(value), 0);
    EXPECT_EQ(value, 1);
}

// ---- About box

TEST_F(Dialogs, AboutBoxShowsTheDescription) {
    CAboutDlg dlg;
    std::string text;
    TheDesktop().onModal = [&](CDialog& d) { text = Text(d, IDC_ABOUT_TEXT); };
    // With no button clicked, DoModal returns IDCANCEL here.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(text, FindResourceString(IDS_ABOUT_TEXT));
    // 15 lines: 14 line ends, the last line empty.
    size_t lines = 0;
    // Each search restarts two characters past the last match, so every \r\n pair counts once and
    // no two matches overlap.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 14u);
    // The text ends with a line end, which is why fifteen lines hold only fourteen line ends.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// ---- Start-up

TEST_F(Dialogs, StartUpRunsTheMainDialogUnderTheMutexAndReturnsItsStatus) {
    TheSystem().args = {"Kovalith.exe", "/I:"};
    fixture::SetStart(4);
    CLockApp app;
    // InitInstance returns FALSE even when the lock succeeds, which in MFC ends a dialog-based app
    // instead of entering the message loop; the outcome travels in m_nExitCode.
    EXPECT_FALSE(app.InitInstance());
    // The arguments first: the relock run is told apart before anything else.
    ASSERT_GE(TheSystem().calls.size(), 3u);
    EXPECT_EQ(TheSystem().calls[0], "args");
    EXPECT_EQ(TheSystem().calls[1], "sockets");
    EXPECT_EQ(TheSystem().calls[2], "mutex");
    // release is the last call and the mutex is no longer owned, so the instance mutex is given up
    // once the dialog returns.
    EXPECT_EQ(TheSystem().calls.back(), "release");
    EXPECT_FALSE(TheSystem().mutexOwned);
    EXPECT_EQ(TheDesktop().ran, std::vector<unsigned>{IDD_MAIN});
    EXPECT_EQ(TheSystem().console, "Device is Locked\n");
    EXPECT_EQ(app.m_nExitCode, kExitLocked);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// A main dialog that can't be created did nothing: the run must not report success.
TEST_F(Dialogs, StartUpWithoutTheDialogReportsThatNothingWasDone) {
    // Both a lock and a check are tried; neither may report success when the window cannot be
    // created.
    for (const char* argument : {"/S:pw", "/I:"}) {
        SCOPED_TRACE(argument);
        ui_standin::Reset();
        TheSystem().args = {"Kovalith.exe", argument};
        TheDesktop().failCreate = true;
        CLockApp app;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.m_nExitCode, kExitNoWindow);
        EXPECT_TRUE(TheDesktop().boxes.empty());
        EXPECT_EQ(TheSystem().console, "");
        // Start 3 and no stored password show that /S:pw wrote nothing.
        EXPECT_EQ(fixture::Start(), 3);
        EXPECT_EQ(fixture::RawPass(), "<missing>");
        EXPECT_EQ(TheSystem().calls.back(), "release");
    }
}

TEST_F(Dialogs, SecondInstanceEndsSilently) {
    // Unlike the next test, mutexAdministrators is left unchanged here, so the existing name
    // counts as a running Kovalith.
    TheSystem().mutexExists = true;
    TheSystem().args = {"Kovalith.exe", "/S:x"};
    CLockApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(TheDesktop().ran.empty());
    EXPECT_TRUE(TheDesktop().boxes.empty());
    EXPECT_EQ(TheSystem().console, "");
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(fixture::RawPass(), "<missing>");
    EXPECT_EQ(app.m_nExitCode, kExitAlreadyRunning);
}

// The name made by a process of another account (its owner not Administrators, SYSTEM nor an
// administrator) is no running Kovalith: the lock goes ahead.
TEST_F(Dialogs, AnotherAccountsMutexStopsNothing) {
    TheSystem().mutexExists = true;
    // The name exists, but its owner is not an administrator, so it is disregarded and /S:x goes
    // on to lock.
    TheSystem().mutexAdministrators = false;
    TheSystem().args = {"Kovalith.exe", "/S:x"};
    CLockApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_nExitCode, kExitOk);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(TheSystem().calls.back(), "release");
}

TEST_F(Dialogs, SocketsFailureShowsItsBoxBeforeTheInstanceCheck) {
    TheSystem().socketsFail = true;
    // mutexExists is set as well, so reaching the instance check would change the outcome;
    // Called("mutex") proves it was never reached.
    TheSystem().mutexExists = true;
    CLockApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(TheDesktop().boxes.size(), 1u);
    EXPECT_EQ(TheDesktop().boxes[0].text, "Windows ｿｹｯﾄの初期化に失敗しました。");
    EXPECT_EQ(TheDesktop().boxes[0].caption, "Kovalith");
    EXPECT_EQ(TheDesktop().boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    // The box has no owner because it appears before any window exists.
    EXPECT_EQ(TheDesktop().boxes[0].owner, nullptr);
    EXPECT_FALSE(Called("mutex"));
    EXPECT_TRUE(TheDesktop().ran.empty());
    EXPECT_EQ(app.m_nExitCode, kExitSocketsFailed);
}

TEST_F(Dialogs, DialogsOpenedFromTheMainDialogAreOwnedByIt) {
    CLockApp app;
    const void* mainWindow = nullptr;
    TheDesktop().onModal = [&](CDialog& d) {
        // Only the main dialog's run opens Settings; the Settings run passes through this hook too
        // and is ignored. The m_hWnd test comes before WindowOf is used.
        if (d.m_hWnd && ui_standin::WindowOf(d)->templateId == IDD_MAIN) {
            mainWindow = d.m_hWnd;
            static_cast<CLockDlg&>(d).OnSysCommand(IDM_SETTINGS, 0);
        }
    };
    app.InitInstance();
    ASSERT_NE(mainWindow, nullptr) << "the main dialog never reached the operator";
    ASSERT_EQ(TheDesktop().ranOwners.size(), 2u);
    // The main dialog has no owner, and the Settings dialog opened from it is owned by the main
    // window's handle.
    EXPECT_EQ(TheDesktop().ranOwners[0], nullptr);
    EXPECT_EQ(TheDesktop().ranOwners[1], mainWindow);
}

}  // namespace
