// The dialogs as Windows builds them from the real resources, driven from a second thread, against Wine's registry.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/lock_dlg.h"
#include "dialogs/about_dlg.h"
#include "dialogs/settings_dlg.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/registry_fixture.h"
#include "tests/texts.h"
#include "tests/win32/ui_driver.h"
#include "res/version.h"

namespace {

using driver::ClassOf;
using driver::Text;

// Runs the dialog modally on this thread while `drive` works it from another thread. Dialogs
// the driver leaves open (nested ones first) are cancelled, so that a failed test cannot hang
// the suite.
intptr_t RunDriven(CDialog& dialog, const std::string& caption, const std::function<void(HWND)>& drive) {
    // The worker must tell this thread's dialogs from any others on the desktop, so it keeps the
    // id of the thread that runs DoModal; "#32770" is the window class the dialog manager gives
    // every dialog, message boxes included.
    DWORD uiThread = GetCurrentThreadId();
    auto ours = [uiThread](HWND w) { return GetWindowThreadProcessId(w, nullptr) == uiThread && ClassOf(w) == "#32770"; };
    // The worker starts before DoModal because DoModal does not return until the dialog ends;
    // everything the worker does to the dialog goes through messages that this thread's modal loop
    // handles.
    std::thread worker([&] {
        HWND window = driver::WaitForWindow([&](HWND w) { return ours(w) && Text(w) == caption; });
        // If no dialog with the caption appears, drive is never called; tests that count their
        // work, such as EveryStatusTextFitsItsBox, then fail on their own count as well as here.
        if (window) drive(window);
        else ADD_FAILURE() << "no dialog captioned " << caption;
        // Top-level windows come topmost first, so a nested dialog is cancelled before its owner.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
            // Looks again for any dialog of the UI thread still open, with a wait of 0; when there
            // is none, the cleanup ends before its 10-second limit.
            HWND left = driver::WaitForWindow(ours, 0);
            if (!left) break;
            // Posted, not sent, so the worker never blocks on a UI thread that may itself be
            // inside a nested modal loop; WaitUntilGone then gives that dialog up to 2000 ms to
            // close before the next one is looked for.
            PostMessageA(left, WM_COMMAND, IDCANCEL, 0);
            driver::WaitUntilGone(left, 2000);
        }
    });
    // The value DoModal returns is the id that ended the dialog, such as IDOK or IDCANCEL, or
    // whatever value the dialog's own code ends it with, as in
    // WrongPasswordShowsU2AndEndsTheDialog, which expects 0.
    intptr_t result = dialog.DoModal();
    // Joined only after DoModal returns, so the worker's cleanup of nested dialogs has finished
    // before the dialog object can go out of scope.
    worker.join();
    return result;
}

// Holds one control as the template gives it: mask picks the style bits to compare and style holds
// their expected values; x, y, w and h are dialog units; a null text skips both the text check and
// the fit check; sized false skips only the size.
struct ExpectedControl {
    int id;
    const char* cls;
    DWORD mask, style;
    int x, y, w, h;
    const char* text;  // null: not compared
    bool sized = true;
};

// Style bits outside a mask are never compared, so a control may carry any of them; every mask
// includes WS_VISIBLE and WS_TABSTOP, so a control that is unexpectedly hidden or a tab stop
// fails.
const DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | WS_DISABLED;
// Adding BS_TYPEMASK compares the button kind itself, so a default push button and a plain push
// button tell apart.
const DWORD kButton = kCommon | BS_TYPEMASK;
const DWORD kEdit = kCommon | ES_PASSWORD | ES_AUTOHSCROLL | ES_READONLY | ES_CENTER | ES_MULTILINE | ES_AUTOVSCROLL;
// Unlike kCommon, this omits WS_GROUP, WS_VSCROLL and WS_DISABLED; the About box's labels add
// WS_GROUP back where their template sets it.
const DWORD kStatic = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | SS_TYPEMASK | SS_NOPREFIX;

// cx and cy are the template's client size in dialog units. MapDialogRect turns them into pixels
// through the dialog's own font, so the check holds at any DPI or font size.
void ExpectDialog(HWND dialog, const char* caption, int cx, int cy, DWORD style, DWORD exStyle) {
    EXPECT_EQ(Text(dialog), caption);
    RECT size = {0, 0, cx, cy};
    MapDialogRect(dialog, &size);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right) << "width in pixels of " << cx << " units";
    EXPECT_EQ(client.bottom, size.bottom) << "height in pixels of " << cy << " units";
    DWORD actual = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // Only these frame bits are compared. WS_MINIMIZEBOX, WS_MAXIMIZEBOX and WS_THICKFRAME are in
    // the mask so that a dialog that gained any of them fails.
    const DWORD kChecked = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_MINIMIZEBOX |
                           WS_MAXIMIZEBOX | WS_THICKFRAME;
    EXPECT_EQ(actual & kChecked, style);
    // Of the extended styles only WS_EX_APPWINDOW is compared: the main dialog and the About box
    // expect it and the settings dialog expects 0.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)) & WS_EX_APPWINDOW, exStyle);

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA lf;
    ASSERT_TRUE(font && GetObjectA(font, sizeof lf, &lf));
    // The face is compared as bytes of the source's narrow string, which matches GetObjectA's
    // answer under the suite's code page 932.
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
    HDC dc = GetDC(dialog);
    // A 9-point font at the screen's DPI: at 96 dots per inch, MulDiv(9, 96, 72) is 12, so
    // lfHeight must be -12, the negative form that gives the character height rather than the cell
    // height.
    EXPECT_EQ(lf.lfHeight, -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72));
    ReleaseDC(dialog, dc);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
}

// A label or button text must show whole on one line, as it does on Windows.
void ExpectTextFits(HWND control) {
    // Edit boxes and empty texts are skipped: only labels and buttons are held to one line here.
    std::string text = Text(control);
    if (text.empty() || ClassOf(control) == "Edit") return;
    std::string shown;
    // With SS_NOPREFIX every '&' is drawn and kept; without it, "&S" becomes "S" before measuring.
    // Each '&' is dropped, so a doubled "&&" loses both.
    for (size_t i = 0; i < text.size(); ++i)  // "&" marks a mnemonic and takes no room
        if (text[i] != '&' || (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX)) shown += text[i];
    HDC dc = GetDC(control);
    // Measures with the control's own font, selected into the DC; the old object is put back
    // before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE extent;
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    RECT rc;
    GetClientRect(control, &rc);
    // A button's client width has 4 pixels taken off before the comparison; other classes use
    // their whole client width.
    int room = rc.right - (ClassOf(control) == "Button" ? 4 : 0);
    // An auto check box also loses the width of its check mark plus 4 pixels, since the text
    // starts to the right of the mark.
    if ((GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX) room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
    EXPECT_LE(extent.cx, room) << "text cut: " << text;
}

// Checks the controls in creation order (the template's), which is also the tab order.
void ExpectControls(HWND dialog, const std::vector<ExpectedControl>& controls, const std::vector<int>& tabOrder) {
    std::vector<HWND> children;
    // GW_CHILD then GW_HWNDNEXT walks the children in Z order, which for a dialog built from a
    // template is the template's order.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    // Fatal here, because every check below pairs children[i] with controls[i]; a missing or extra
    // control would shift every pair after it.
    ASSERT_EQ(children.size(), controls.size());
    std::vector<int> tabs;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ExpectedControl& s = controls[i];
        HWND c = children[i];
        SCOPED_TRACE("control " + std::to_string(i) + " (" + std::to_string(s.id) + ")");
        EXPECT_EQ(static_cast<int>(GetWindowLongPtrA(c, GWLP_ID)), s.id);
        EXPECT_EQ(ClassOf(c), s.cls);
        DWORD style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
        // Dialogs draw a bordered edit box with a sunken client edge in place of WS_BORDER.
        if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) style |= WS_BORDER;
        EXPECT_EQ(style & s.mask, s.style) << std::hex << style;
        // The dialog manager maps position and size each on its own.
        RECT expected = {s.x, s.y, s.w, s.h};
        MapDialogRect(dialog, &expected);
        RECT actual;
        GetWindowRect(c, &actual);
        // GetWindowRect gives screen coordinates; mapping the two corner points into the dialog's
        // client area makes them comparable with the mapped template position.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        if (s.sized) {
            EXPECT_EQ(actual.right - actual.left, expected.right);
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
        }
        if (s.text) {
            EXPECT_EQ(Text(c), s.text);
            ExpectTextFits(c);
        }
        // Tab stops are collected in creation order, so the expected tabOrder must list them in
        // template order, not in visual order.
        if (style & WS_TABSTOP) tabs.push_back(s.id);
    }
    EXPECT_EQ(tabs, tabOrder);
    // Tab from the first stop visits the others in order and comes back.
    HWND first = GetDlgItem(dialog, tabOrder.front());
    HWND at = first;
    // Runs one step past the last stop: with four stops, i reaches 4, and 4 % 4 picks tabOrder[0],
    // checking that Tab wraps back to the first stop.
    for (size_t i = 1; i <= tabOrder.size(); ++i) {
        at = GetNextDlgTabItem(dialog, at, FALSE);
        EXPECT_EQ(at, GetDlgItem(dialog, tabOrder[i % tabOrder.size()]));
    }
}

// With a null owner the window is checked against the work area, the screen without the taskbar;
// otherwise against the owner's window rectangle.
void ExpectCentred(HWND window, HWND over) {
    RECT area, rc;
    if (over) GetWindowRect(over, &area);
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window, &rc);
    // Compares sums, each twice a centre, to avoid halving: a tolerance of 2 on the sums lets the
    // centres differ by at most 1 pixel in either direction.
    EXPECT_LE(std::abs((rc.left + rc.right) - (area.left + area.right)), 2);
    EXPECT_LE(std::abs((rc.top + rc.bottom) - (area.top + area.bottom)), 2);
}

class Windows : public ::testing::Test {
protected:
    // Runs before every TEST_F in this fixture, so each starts with the product's registry keys
    // removed and start set to 3, the unlocked value.
    void SetUp() override { fixture::Reset(); }
};

// ---- Main dialog

const std::vector<ExpectedControl> kMainControls = {
    {IDOK, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 92, 52, 14, "終了"},
    {IDC_LOCK, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 3, 51, 52, 31, "設定"},
    {IDC_UNLOCK, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 51, 52, 31, "解除"},
    {IDC_PASSWORD, "Edit", kEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 44,
     31, 53, 14, ""},
    {-1, "Static", kStatic, WS_CHILD | WS_VISIBLE | SS_LEFT, 3, 22, 88, 8, "パスワード (1-64Characters)"},
    {-1, "Static", kStatic, WS_CHILD | WS_VISIBLE | SS_LEFT, 3, 3, 33, 12, "状態"},
    {IDC_STATUS, "Edit", kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, 44, 3,
     68, 12, "解除中"},
};

TEST_F(Windows, MainDialogIsBuiltFromItsTemplate) {
    CLockDlg dlg;
    intptr_t result = RunDriven(dlg, "Kovalith", [&](HWND w) {
        ExpectDialog(w, "Kovalith", 115, 109, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                     WS_EX_APPWINDOW);
        // The two labels and the status box have no WS_TABSTOP, so the tab order holds only the
        // three buttons and the password box.
        ExpectControls(w, kMainControls, {IDOK, IDC_LOCK, IDC_UNLOCK, IDC_PASSWORD});
        ExpectCentred(w, nullptr);
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        // GetFocus would report only the worker thread's focus; GetGUIThreadInfo reads the focus
        // of the dialog's own thread.
        ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui));
        EXPECT_EQ(gui.hwndFocus, GetDlgItem(w, IDOK)) << "focus starts on the exit button";
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_BIG, 0)), dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL, 0)), dlg.m_hIcon);
        EXPECT_NE(dlg.m_hIcon, nullptr);

        // FALSE returns the menu as the dialog changed it, not a fresh copy of the default system
        // menu.
        HMENU menu = GetSystemMenu(w, FALSE);
        int n = GetMenuItemCount(menu);
        // The dialog's additions are the last four items: separator, settings, separator, about.
        // At least four items must exist before n - 4 is used.
        ASSERT_GE(n, 4);
        char text[64];
        EXPECT_TRUE(GetMenuState(menu, n - 4, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(GetMenuItemID(menu, n - 3), static_cast<UINT>(IDM_SETTINGS));
        GetMenuStringA(menu, n - 3, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "設定(&S)");
        EXPECT_TRUE(GetMenuState(menu, n - 2, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(GetMenuItemID(menu, n - 1), static_cast<UINT>(IDM_ABOUTBOX));
        GetMenuStringA(menu, n - 1, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");

        // Exit ends the dialog with IDOK; neither exiting nor showing the dialog may write start,
        // which stays at Reset's 3.
        driver::Click(GetDlgItem(w, IDOK));
        EXPECT_TRUE(driver::WaitUntilGone(w));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(fixture::Start(), 3);
}

// Every text the status box shows stands whole in it, as the dialog's font draws it: the widest is
// an unlock's end on the next day.
TEST_F(Windows, EveryStatusTextFitsItsBox) {
    CLockDlg dlg;
    int measured = 0;
    RunDriven(dlg, "Kovalith", [&](HWND w) {
        HWND status = GetDlgItem(w, IDC_STATUS);
        ASSERT_NE(status, nullptr);
        RECT rc;
        GetClientRect(status, &rc);
        // EM_GETMARGINS packs the left margin in the low word and the right in the high word; with
        // a 100-pixel client and margins of 2 and 2, 96 pixels are left for text.
        const DWORD margins = static_cast<DWORD>(SendMessageA(status, EM_GETMARGINS, 0, 0));
        const int room = rc.right - LOWORD(margins) - HIWORD(margins);
        HDC dc = GetDC(status);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(status, WM_GETFONT, 0, 0)));
        // These strings are compared as code page 932 bytes, measured with the narrow call through
        // the status box's own font.
        for (const char* text : {"ロック中", "解除中", "ロック中(使用中)", "ロック中(不明)", "解除中(23:59まで)", "解除中(翌23:59まで)",
                                 "解除中(期限切れ)"}) {
            SIZE extent;
            GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
            EXPECT_LE(extent.cx, room) << "text cut: " << text;
            ++measured;
        }
        SelectObject(dc, old);
        ReleaseDC(status, dc);
        driver::Click(GetDlgItem(w, IDOK));
        EXPECT_TRUE(driver::WaitUntilGone(w));
    });
    // Counts the texts measured, so the test fails if drive never ran, for example when the dialog
    // never appeared.
    EXPECT_EQ(measured, 7);
}

TEST_F(Windows, LockAndUnlockButtonsWorkTheRegistryAndShowTheirBoxes) {
    // Stores keep-running as 1 before the dialog is built; the rest of the test goes on using the
    // same window after both a lock and an unlock.
    CLockRegistry().SaveKeepRunning(1);
    CLockDlg dlg;
    RunDriven(dlg, "Kovalith", [&](HWND w) {
        driver::MessageBoxSeen box;
        driver::SetText(GetDlgItem(w, IDC_PASSWORD), "ﾊﾟｽ\x83\x8f\x81\x5b\x83\x68");  // ﾊﾟｽワード
        driver::Click(GetDlgItem(w, IDC_LOCK));
        ASSERT_TRUE(driver::DismissMessageBox(w, &box));
        EXPECT_EQ(box.text, texts::kL3);
        EXPECT_EQ(box.caption, texts::kDone);
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_ASTERISK));
        EXPECT_EQ(Text(GetDlgItem(w, IDC_STATUS)), texts::kLocked);
        EXPECT_EQ(Text(GetDlgItem(w, IDC_PASSWORD)), "");
        // A successful lock writes 4 to start; the unlock below writes 3 back.
        EXPECT_EQ(fixture::Start(), 4);

        driver::SetText(GetDlgItem(w, IDC_PASSWORD), "ﾊﾟｽ\x83\x8f\x81\x5b\x83\x68");
        driver::Click(GetDlgItem(w, IDC_UNLOCK));
        ASSERT_TRUE(driver::DismissMessageBox(w, &box));
        EXPECT_EQ(box.text, texts::kU4);
        EXPECT_EQ(Text(GetDlgItem(w, IDC_STATUS)), texts::kUnlocked);
        EXPECT_EQ(fixture::Start(), 3);

        // Unlocking when already unlocked must bring up no message box; otherwise the next
        // DismissMessageBox would see that box instead of L1.
        driver::Click(GetDlgItem(w, IDC_UNLOCK));  // already unlocked: nothing
        driver::Click(GetDlgItem(w, IDC_LOCK));    // empty box: L1, the dialog stays
        ASSERT_TRUE(driver::DismissMessageBox(w, &box));
        EXPECT_EQ(box.text, texts::kL1);
        EXPECT_EQ(box.caption, texts::kNoPassword);
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_HAND));
        EXPECT_TRUE(IsWindow(w));
    });
}

TEST_F(Windows, WrongPasswordShowsU2AndEndsTheDialog) {
    // A stored password and start 4 make the dialog open in the locked state that the first check
    // expects.
    CLockRegistry().SavePassword("right");
    fixture::SetStart(4);
    CLockDlg dlg;
    intptr_t result = RunDriven(dlg, "Kovalith", [&](HWND w) {
        EXPECT_EQ(Text(GetDlgItem(w, IDC_STATUS)), texts::kLocked);
        driver::SetText(GetDlgItem(w, IDC_PASSWORD), "wrong");
        driver::Click(GetDlgItem(w, IDC_UNLOCK));
        driver::MessageBoxSeen box;
        ASSERT_TRUE(driver::DismissMessageBox(w, &box));
        EXPECT_EQ(box.text, texts::kU2);
        EXPECT_EQ(box.caption, texts::kFailed);
        // After U2 is dismissed, the dialog closes itself, without any click from the driver.
        EXPECT_TRUE(driver::WaitUntilGone(w));
    });
    // The dialog ends with 0, not with IDOK or IDCANCEL, and start stays at the 4 set above.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fixture::Start(), 4);
}

TEST_F(Windows, DialogsFromTheSystemMenuAreOwnedByTheMainDialogAndCentredOverIt) {
    // With m_pMainWnd set, dialogs opened without a parent take the main dialog as their owner,
    // which is what the GW_OWNER check below relies on.
    CWinApp app;  // the main window owns dialogs opened without a parent
    CLockDlg dlg;
    app.m_pMainWnd = &dlg;
    RunDriven(dlg, "Kovalith", [&](HWND w) {
        const std::pair<unsigned, const char*> dialogs[] = {{IDM_SETTINGS, "動作設定"}, {IDM_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報"}};
        for (const auto& d : dialogs) {
            // Posted with the menu item's id, as choosing it from the system menu would; posting
            // keeps the worker free while the nested dialog runs its own modal loop.
            PostMessageA(w, WM_SYSCOMMAND, d.first, 0);
            HWND opened = driver::WaitForDialog(d.second);
            ASSERT_NE(opened, nullptr) << d.second;
            EXPECT_EQ(GetWindow(opened, GW_OWNER), w);
            ExpectCentred(opened, w);
            // The settings dialog has Cancel; the About box has only OK, and GetDlgItem gives null
            // for the missing id.
            driver::Click(GetDlgItem(opened, IDCANCEL) ? GetDlgItem(opened, IDCANCEL) : GetDlgItem(opened, IDOK));
            EXPECT_TRUE(driver::WaitUntilGone(opened));
        }
        driver::Click(GetDlgItem(w, IDOK));
    });
    // dlg is destroyed before app, in reverse order of declaration, so the pointer is cleared
    // first.
    app.m_pMainWnd = nullptr;
}

// ---- Settings dialog

const std::vector<ExpectedControl> kSettingsControls = {
    {IDOK, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 42, 47, 50, 14, "OK"},
    {IDCANCEL, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 98, 47, 50, 14, "ｷｬﾝｾﾙ"},
    {IDC_KEEP_RUNNING, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 123, 10,
     "設定後、プログラムを終了しない。"},
};

// The settings dialog, built from its template, shows the stored value; the box is clicked,
// then OK stores it and Cancel stores nothing. -1: no value stored.
TEST_F(Windows, SettingsDialogIsBuiltFromItsTemplateAndOkAloneStoresTheBox) {
    // before and after are the stored keep-running value, with -1 meaning none; shown is the box
    // state expected on opening; button is the one clicked to close.
    struct Row {
        int64_t before;
        LRESULT shown;
        int button;
        int64_t after;
    };
    const Row rows[] = {
        {-1, BST_UNCHECKED, IDOK, 1},
        {1, BST_CHECKED, IDOK, 0},
        {1, BST_CHECKED, IDCANCEL, 1},
        {-1, BST_UNCHECKED, IDCANCEL, -1},
    };
    // Any nonzero status from LoadKeepRunning counts as no value and reads as -1.
    const auto stored = [] {
        int32_t value = 0;
        return CLockRegistry().LoadKeepRunning(value) == 0 ? int64_t{value} : -1;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.before << " " << (row.button == IDOK ? "OK" : "Cancel"));
        // SetUp runs only once per test, so each row resets the registry itself.
        fixture::Reset();
        if (row.before >= 0) CLockRegistry().SaveKeepRunning(static_cast<uint32_t>(row.before));
        CSettingsDlg dlg;
        intptr_t result = RunDriven(dlg, "動作設定", [&](HWND w) {
            ExpectDialog(w, "動作設定", 155, 68, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0);
            ExpectControls(w, kSettingsControls, {IDOK, IDCANCEL, IDC_KEEP_RUNNING});
            EXPECT_EQ(SendMessageA(GetDlgItem(w, IDC_KEEP_RUNNING), BM_GETCHECK, 0, 0), row.shown);
            // The click toggles the box, so OK stores the opposite of what was shown: in the first
            // row nothing is stored, the box opens unchecked, and the click checks it, so OK
            // stores 1.
            driver::Click(GetDlgItem(w, IDC_KEEP_RUNNING));
            driver::Click(GetDlgItem(w, row.button));
            EXPECT_TRUE(driver::WaitUntilGone(w));
        });
        EXPECT_EQ(result, row.button);
        EXPECT_EQ(stored(), row.after);
    }
}

// ---- About box

const std::vector<ExpectedControl> kAboutControls = {
    // The icon shows at its natural size, so only its position is the template's.
    {-1, "Static", kStatic, WS_CHILD | WS_VISIBLE | SS_ICON, 38, 7, 20, 20, nullptr, false},
    {-1, "Static", kStatic | WS_GROUP, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 67, 7, 119, 8,
     "Kovalith"},
    {IDOK, "Button", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 208, 29, 50, 14, "OK"},
    {IDC_ABOUT_TEXT, "Edit", kEdit,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 5, 54,
     253, 72, nullptr},
    // The version this program is, as its version resource gives it: one place, CMake's project().
    {-1, "Static", kStatic | WS_GROUP, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 118, 18, 60, 8,
     "Version " KOVALITH_VERSION_TEXT},
};

// An application message box is captioned with the executable's file name, without folder and
// extension. The suite runs as a renamed copy, "改名.テスト.exe" (tests/e2e/run_suite.sh),
// whose name has a dot of its own and double-byte characters.
TEST_F(Windows, ApplicationMessageBoxTakesItsCaptionFromTheExecutablesName) {
    driver::MessageBoxSeen box;
    bool seen = false;
    // DismissMessageBox is given no owner window, since an application message box here has none;
    // it runs on the worker while AfxMessageBox blocks this thread.
    std::thread worker([&] { seen = driver::DismissMessageBox(nullptr, &box); });
    AfxMessageBox("Windows ｿｹｯﾄの初期化に失敗しました。", MB_OK);
    worker.join();
    ASSERT_TRUE(seen) << "no message box appeared";
    // Only the folder and the last extension are removed: "改名.テスト.exe" loses ".exe" and keeps its
    // inner dot.
    EXPECT_EQ(box.caption, "改名.テスト");
    EXPECT_EQ(box.text, "Windows ｿｹｯﾄの初期化に失敗しました。");
    EXPECT_EQ(box.owner, nullptr);
}

// One control of a compiled extended dialog template, as the resource holds it.
struct TemplateItem {
    // Read as the resource stores them, before the dialog manager maps anything: positions and
    // sizes are in dialog units.
    DWORD style;
    short x, y, cx, cy;
};

// Walks a DLGTEMPLATEEX: header, menu, class, title, font; then DWORD-aligned items.
std::vector<TemplateItem> CompiledItems(unsigned id) {
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
    if (!found) return {};
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    const BYTE* p = base;
    // memcpy reads a value at any alignment, since the template's fields need not fall on their
    // natural boundaries.
    auto word = [&p] { WORD w; std::memcpy(&w, p, 2); p += 2; return w; };
    auto dword = [&p] { DWORD d; std::memcpy(&d, p, 4); p += 4; return d; };
    // A 0xFFFF word is followed by one ordinal word; anything else starts a zero-ended UTF-16
    // string; a lone 0 word means the field is empty.
    auto skipSzOrOrd = [&] {
        WORD first = word();
        if (first == 0xFFFF) word();
        else
            while (first) first = word();
    };
    word();  // dlgVer
    // The second word is 0xFFFF only in an extended template; a classic DLGTEMPLATE yields no
    // items, and the caller's size check then fails.
    if (word() != 0xFFFF) return {};
    dword();  // helpID
    dword();  // exStyle
    DWORD style = dword();
    WORD count = word();
    // Four 16-bit values: x, y, cx and cy.
    p += 8;  // x, y, cx, cy
    skipSzOrOrd();  // menu
    skipSzOrOrd();  // class
    skipSzOrOrd();  // title
    if (style & DS_SETFONT) {
        // A 16-bit point size, a 16-bit weight and two bytes for italic and charset: 6 bytes
        // before the face name.
        p += 6;  // point size, weight, italic, charset
        skipSzOrOrd();
    }
    std::vector<TemplateItem> items;
    for (WORD i = 0; i < count; ++i) {
        // Rounds the offset up to a multiple of 4: an offset of 42 becomes 44, while 44 stays 44.
        p = base + ((p - base + 3) & ~static_cast<ptrdiff_t>(3));
        dword();  // helpID
        dword();  // exStyle
        TemplateItem item;
        item.style = dword();
        item.x = static_cast<short>(word());
        item.y = static_cast<short>(word());
        item.cx = static_cast<short>(word());
        item.cy = static_cast<short>(word());
        dword();  // id
        skipSzOrOrd();  // class
        skipSzOrOrd();  // title
        // The word is the byte count of the creation data that follows it; with 0, nothing more is
        // skipped.
        p += word();  // creation data
        items.push_back(item);
    }
    return items;
}

// The icon shows at its natural size, so the window can't show the template's size: read it
// from the template itself.
TEST_F(Windows, AboutBoxIconControlIs20By20InTheTemplate) {
    std::vector<TemplateItem> items = CompiledItems(IDD_ABOUTBOX);
    // The template must hold exactly as many items as kAboutControls lists, so the icon is
    // items[0] in both.
    ASSERT_EQ(items.size(), kAboutControls.size());
    const TemplateItem& icon = items[0];
    EXPECT_EQ(icon.style & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
    EXPECT_EQ(icon.x, 38);
    EXPECT_EQ(icon.y, 7);
    EXPECT_EQ(icon.cx, 20);
    EXPECT_EQ(icon.cy, 20);
}

TEST_F(Windows, AboutBoxIsBuiltFromItsTemplateWithTheDescriptionByteForByte) {
    CAboutDlg dlg;
    intptr_t result = RunDriven(dlg, "ﾊﾞｰｼﾞｮﾝ情報", [&](HWND w) {
        ExpectDialog(w, "ﾊﾞｰｼﾞｮﾝ情報", 263, 131, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                     WS_EX_APPWINDOW);
        ExpectControls(w, kAboutControls, {IDOK, IDC_ABOUT_TEXT});
        // The edit box's text must equal the string-table entry byte for byte, as
        // FindResourceString returns it.
        EXPECT_EQ(Text(GetDlgItem(w, IDC_ABOUT_TEXT)), FindResourceString(IDS_ABOUT_TEXT));
        HWND text = GetDlgItem(w, IDC_ABOUT_TEXT);
        // 15 lines, the long ones wrapped by the box, so at least 15 on screen.
        EXPECT_GE(SendMessageA(text, EM_GETLINECOUNT, 0, 0), 15);
        // Read-only, yet selectable (and so copyable).
        SendMessageA(text, EM_SETSEL, 0, -1);
        DWORD from = 0, to = 0;
        SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_GT(to, from);
        driver::Click(GetDlgItem(w, IDOK));
        EXPECT_TRUE(driver::WaitUntilGone(w));
    });
    EXPECT_EQ(result, IDOK);
}

TEST(Strings, LoadedResourcesMatchTheTableByteForByte) {
    for (unsigned id : {IDS_ABOUTBOX, IDP_SOCKETS_INIT_FAILED, IDS_LOCKED, IDS_UNLOCKED, IDS_SETTINGS, IDS_ABOUT_TEXT}) {
        CString loaded = AfxLoadString(id);
        EXPECT_EQ(std::string(loaded.GetString(), loaded.GetLength()), FindResourceString(id)) << id;
    }
    // An id with no string in the table loads as an empty string.
    EXPECT_TRUE(AfxLoadString(9999).IsEmpty());
}

}  // namespace

namespace {

// The program-wide resources of one module: the version record, the manifest, the icon group.
void CheckProgramResources(HMODULE module) {
    HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));  // RT_VERSION
    ASSERT_NE(version, nullptr);
    const BYTE* block = static_cast<const BYTE*>(LockResource(LoadResource(module, version)));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // VerQueryValue wants a writable copy.
    std::string copy(reinterpret_cast<const char*>(block), SizeofResource(module, version));
    // The root path "\\" gives the fixed VS_FIXEDFILEINFO block of the version resource.
    ASSERT_TRUE(VerQueryValueA(&copy[0], "\\", reinterpret_cast<void**>(&fixed), &size));
    // The build's one version (CMakeLists.txt's project(), through res/version.h).
    const DWORD ms = MAKELONG(KOVALITH_VERSION_MINOR, KOVALITH_VERSION_MAJOR);
    const DWORD ls = MAKELONG(KOVALITH_VERSION_TWEAK, KOVALITH_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(&copy[0], "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size));
    // Language 0x0411 and code page 1200 (0x04B0) together spell "041104b0", the string block
    // queried below.
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 1200);
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValueA(&copy[0], "\\StringFileInfo\\041104b0\\FileVersion", reinterpret_cast<void**>(&text), &size));
    EXPECT_STREQ(text, KOVALITH_VERSION_RESOURCE);
    ASSERT_TRUE(VerQueryValueA(&copy[0], "\\StringFileInfo\\041104b0\\ProductVersion", reinterpret_cast<void**>(&text), &size));
    EXPECT_STREQ(text, KOVALITH_VERSION_RESOURCE);

    // The manifest names this build's processor twice: for the program and for common controls 6.
    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    std::string xml(static_cast<const char*>(LockResource(LoadResource(module, manifest))), SizeofResource(module, manifest));
#ifdef _WIN64
    const char kArchitecture[] = "processorArchitecture=\"amd64\"";
#else
    const char kArchitecture[] = "processorArchitecture=\"X86\"";
#endif
    size_t own = xml.find("name=\"Tolvane.Kovalith\"");
    size_t controls = xml.find("name=\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(own, std::string::npos) << xml;
    ASSERT_NE(controls, std::string::npos) << xml;
    // Each identity is cut from its name up to the next "/>", so the architecture and version
    // checks below look only inside that one element.
    std::string ownIdentity = xml.substr(own, xml.find("/>", own) - own);
    std::string dependency = xml.substr(controls, xml.find("/>", controls) - controls);
    EXPECT_NE(ownIdentity.find(kArchitecture), std::string::npos) << ownIdentity;
    // A fixed manifest version, not the build version that the version resource uses.
    EXPECT_NE(ownIdentity.find("version=\"1.0.0.2\""), std::string::npos) << ownIdentity;
    EXPECT_NE(dependency.find(kArchitecture), std::string::npos) << dependency;
    EXPECT_NE(dependency.find("version=\"6.0.0.0\""), std::string::npos) << dependency;
    // The common-controls assembly is named by its public key token as well as its name, version
    // and architecture.
    EXPECT_NE(dependency.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << dependency;

    // Icon group 131: a 32x32 and a 48x48 image, 256 colours each.
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    // A GRPICONDIR starts with a reserved word and a type word; the image count is the third word,
    // at byte offset 4.
    WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        // Entries follow the 6-byte header, each 14 bytes long: entry 1 starts at byte 20.
        const BYTE* entry = dir + 6 + 14 * i;  // GRPICONDIRENTRY
        // The first byte is the image width; in this check only 32 and 48 pass.
        int side = entry[0];
        EXPECT_TRUE(side == 32 || side == 48) << side;
        // Bytes 4 and 6 of an entry are the plane count and the bit count; 8 bits per pixel means
        // 256 colours.
        EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 8) << "bits per pixel";
    }
}

// The event messages, as Event Viewer formats them with an event's strings: every id, in
// Japanese (compared in code page 932, as written here) and in English.
void CheckMessageTable(HMODULE module) {
    struct Message {
        DWORD id;
        const char* japanese;
        const char* english;
    };
    // The top two bits of each id are the severity: 0x4 informational, 0x8 warning and 0xC error;
    // the low part counts up from 0x3E8, which is 1000.
    const Message kMessages[] = {
        {0x400003E8,
         "USB大容量記憶装置デバイスをブロックしました（start を 4 にしました）。\r\nユーザー: PC\\user\r\n"
         "実行方法: S2\r\n変更前の start: S3\r\n操作の記録: S4\r\nUSB記憶装置ドライバ: S5",
         "USB mass-storage devices were locked (start is now 4).\r\nUser: PC\\user\r\nWay in: S2\r\n"
         "start before: S3\r\nRecord of the change: S4\r\nUSB storage driver: S5"},
        {0x400003E9,
         "USB大容量記憶装置デバイスを使用できるようにしました（start を 3 にしました）。\r\nユーザー: PC\\user\r\n"
         "実行方法: S2\r\n変更前の start: S3\r\n照合したパスワード: S4\r\n操作の記録: S5\r\nロックに戻す時刻: S6",
         "USB mass-storage devices can be used (start is now 3).\r\nUser: PC\\user\r\nWay in: S2\r\n"
         "start before: S3\r\nPassword checked: S4\r\nRecord of the change: S5\r\nLocks again at: S6"},
        {0x800003EA,
         "パスワードが一致しないため、ブロック解除を中止しました。何も変更していません。\r\nユーザー: PC\\user\r\n"
         "実行方法: S2\r\n現在の start: S3\r\n照合したパスワード: S4",
         "Unlock refused: the password does not match. Nothing was changed.\r\nUser: PC\\user\r\nWay in: S2\r\n"
         "start now: S3\r\nPassword checked: S4"},
        {0x800003EB,
         "使用できないパスワードのため、S3を中止しました。何も変更していません。\r\nユーザー: PC\\user\r\n"
         "実行方法: S2\r\n理由: S5\r\n終了コード: S4",
         "The S3 was refused: the password cannot be used. Nothing was changed.\r\nUser: PC\\user\r\n"
         "Way in: S2\r\nReason: S5\r\nExit status: S4"},
        {0xC00003EC,
         "レジストリに書き込めなかったため、S3を完了できませんでした。start は変更されていません。\r\n"
         "ユーザー: PC\\user\r\n実行方法: S2\r\n書き込めなかった値: S4\r\nWindows エラー: S5\r\nパスワード: S6",
         "The registry could not be written: the S3 was not completed, and start was not changed.\r\n"
         "User: PC\\user\r\nWay in: S2\r\nValue not written: S4\r\nWindows error: S5\r\nPassword: S6"},
        {0xC00003ED,
         "終了時刻に再びブロックする準備ができなかったため、時間を指定したブロック解除を中止しました。ブロックの状態は変更していません。\r\n"
         "ユーザー: PC\\user\r\n実行方法: S2\r\n理由: S3\r\nWindows エラー: S4\r\n場所: S5",
         "The unlock with an end was refused: locking again at its end could not be arranged. The lock was not changed.\r\n"
         "User: PC\\user\r\nWay in: S2\r\nReason: S3\r\nWindows error: S4\r\nPath: S5"},
        {0xC00003EE,
         "ブロック解除の終了時刻になりましたが、再びブロックできませんでした。USB大容量記憶装置デバイスは使用できる状態のままです。\r\n"
         "ユーザー: PC\\user\r\n実行方法: S2\r\n理由: S3\r\nWindows エラー: S4",
         "The unlock's end has come, but the devices could not be locked again: USB mass-storage devices can still be used.\r\n"
         "User: PC\\user\r\nWay in: S2\r\nReason: S3\r\nWindows error: S4"},
    };
    // The strings of an event, as many as the longest message takes: each names its place.
    const WCHAR* strings[] = {L"PC\\user", L"S2", L"S3", L"S4", L"S5", L"S6"};
    // Each message is formatted once per language, so a message missing in either language fails
    // its own assertion.
    for (const Message& m : kMessages) {
        for (LANGID language : {0x411, 0x409}) {
            WCHAR* text = nullptr;
            DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                         FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                     module, m.id, language, reinterpret_cast<WCHAR*>(&text), 0,
                                     reinterpret_cast<va_list*>(const_cast<WCHAR**>(strings)));
            ASSERT_NE(n, 0u) << std::hex << m.id << " " << language << ": error " << std::dec << GetLastError();
            char cp932[1024];
            // Converts exactly n characters, the length FormatMessage reported, so the text has no
            // terminator and bytes is its length in code page 932.
            int bytes = WideCharToMultiByte(932, 0, text, static_cast<int>(n), cp932, sizeof cp932, nullptr, nullptr);
            LocalFree(text);
            EXPECT_EQ(std::string(cp932, static_cast<size_t>(bytes)), language == 0x411 ? m.japanese : m.english)
                << std::hex << m.id << " " << language;
        }
    }
}

// The same resource script as Kovalith.exe's, compiled into this test program.
TEST(Resources, OfTheTestProgram) { CheckProgramResources(GetModuleHandleA(nullptr)); }

// Kovalith.exe's own, as shipped (its path, as Windows sees it, comes from the run).
TEST(Resources, OfKovalithExe) {
    // A fatal check: without the path there is no executable to load.
    const char* path = std::getenv("KOVALITH_EXE");
    ASSERT_NE(path, nullptr) << "KOVALITH_EXE names the program under test";
    // Loaded as a data file, for its resources only: none of its code runs and no imports are
    // resolved.
    HMODULE exe = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr) << path;
    CheckProgramResources(exe);
    // Only the shipped executable's message table is checked; the test program's resources are
    // checked without one.
    CheckMessageTable(exe);
    FreeLibrary(exe);
}

}  // namespace
