// The tests' Win32 driver: enumerates windows, reads texts and presses buttons, never by screen position.
#include "tests/win32/ui_driver.h"

#include <vector>

namespace driver {
namespace {

// EnumWindows callback: appends each top-level window to the vector passed through param, and
// returning TRUE lets the enumeration run through all of them.
BOOL CALLBACK Collect(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// A message box is told apart from other dialogs by its child with ID 0xFFFF, the static control
// that holds its text.
bool IsMessageBox(HWND window) { return ClassOf(window) == "#32770" && GetDlgItem(window, 0xFFFF) != nullptr; }

}  // namespace

HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> windows;
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
        // The windows are collected first and matched afterwards, so match never runs inside the
        // enumeration callback.
        for (HWND w : windows)
            if (IsWindowVisible(w) && match(w)) return w;
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap; a timeout
        // of 0 still makes one full pass before giving null.
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(20);
    }
}

HWND WaitForDialog(const std::string& caption, DWORD timeoutMs) {
    return WaitForWindow([&](HWND w) { return ClassOf(w) == "#32770" && Text(w) == caption; }, timeoutMs);
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

std::string Text(HWND window) {
    // WM_GETTEXT rather than GetWindowText, which does not ask another process's controls.
    int length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    // Room for the reported length plus the terminator WM_GETTEXT writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int n = static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(&text[0])));
    // Trims to the count actually copied, which is shorter when the text shrank between the two
    // messages, and empty on failure.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    // The zeroed buffer leaves an empty name when the call fails; longer class names are cut to 63
    // characters.
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool DismissMessageBox(HWND owner, MessageBoxSeen* seen, DWORD timeoutMs,
                       const std::function<void(const MessageBoxSeen&)>& inspect) {
    HWND box = WaitForWindow(
        [&](HWND w) { return IsMessageBox(w) && (!owner || GetWindow(w, GW_OWNER) == owner); }, timeoutMs);
    if (!box) return false;
    seen->text = Text(GetDlgItem(box, 0xFFFF));
    seen->caption = Text(box);
    seen->owner = GetWindow(box, GW_OWNER);
    // Cleared first so a box without an icon control reports null; where several match, the last
    // one wins.
    seen->icon = nullptr;
    // The icon is the box's one static control with SS_ICON.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            seen->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            seen->iconControl = child;
        }
    if (inspect) inspect(*seen);
    HWND ok = GetDlgItem(box, IDOK);
    if (ok) Click(ok);
    else PostMessageA(box, WM_COMMAND, IDOK, 0);
    return WaitUntilGone(box, timeoutMs);
}

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void SetText(HWND window, const std::string& text) {
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace driver
