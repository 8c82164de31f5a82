// The dialog layer's stand-in without Windows: what a person would have seen, for tests to read.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ui_native {

// A window of the stand-in: a dialog, or a control that the dialog's code has touched.
struct Window {
    unsigned templateId = 0;
    std::string text;
    std::map<int, std::unique_ptr<Window>> items;
    bool ended = false;
    intptr_t result = 0;
};

struct MessageBoxShown {
    std::string text, caption;
    unsigned type;
    const void* owner;  // the owning window, null for an application message box
};

struct Desktop {
    std::vector<MessageBoxShown> boxes;
    // Plays the operator while a dialog runs modally; a dialog it leaves open is closed with
    // IDCANCEL, as if the operator pressed Esc. Without one, dialogs close at once.
    std::function<void(CDialog&)> onModal;
};

Desktop& TheDesktop();
void Reset();

// The operator clicks a button: BN_CLICKED reaches the dialog as the window procedure sends it.
void Click(CDialog& dialog, int id);
// The stand-in's window behind a CWnd.
Window* WindowOf(const CWnd& wnd);

}  // namespace ui_native
