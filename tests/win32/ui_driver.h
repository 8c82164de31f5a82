// A small Win32 driver for the tests: finds windows, reads them, presses their buttons; polls with deadlines.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Polls the top-level windows until one matches; null when the deadline passes.
HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs = 10000);
// A dialog (class #32770) with exactly this caption (code page 932 bytes).
HWND WaitForDialog(const std::string& caption, DWORD timeoutMs = 10000);
bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000);

std::string Text(HWND window);
std::string ClassOf(HWND window);

// A message box: a dialog whose text is the static control 0xFFFF.
struct MessageBoxSeen {
    std::string text, caption;
    HICON icon = nullptr;       // a handle of the box's process
    HWND iconControl = nullptr;
    HWND owner = nullptr;
};
// Waits for a message box owned by `owner` (any owner when null), reads it and presses OK.
// `inspect`, when given, sees the box before it is dismissed.
bool DismissMessageBox(HWND owner, MessageBoxSeen* seen, DWORD timeoutMs = 10000,
                       const std::function<void(const MessageBoxSeen&)>& inspect = nullptr);

// BM_CLICK, posted so that a message box the click opens does not block the driver.
void Click(HWND button);
void SetText(HWND window, const std::string& text);

}  // namespace driver
