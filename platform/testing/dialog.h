// The dialog layer's stand-in for the tests (natively, and for the operation tests on Windows): what a person would have seen.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ui_standin {

// A window of the stand-in: a dialog, or a control that the dialog's code has touched.
struct MenuItem {
    unsigned flags;
    uintptr_t id;
    std::string text;
};

struct Window {
    unsigned templateId = 0;
    const void* owner = nullptr;
    std::string text;
    // The text holds a character that the ANSI code page can't represent exactly.
    bool textInexact = false;
    unsigned check = 0;
    std::map<int, std::unique_ptr<Window>> items;
    bool ended = false;
    intptr_t result = 0;
    // The timers set, by id: their intervals in milliseconds. A test delivers OnTimer itself.
    std::map<unsigned, unsigned> timers;
    // The system menu as Windows builds it for a dialog with a close box.
    std::vector<MenuItem> systemMenu{{0, 0xF010, "移動(&M)"}, {0x800, 0, ""}, {0, 0xF060, "閉じる(&C)\tAlt+F4"}};
    void* bigIcon = nullptr;
    void* smallIcon = nullptr;
    bool iconic = false;
    int clientWidth = 160, clientHeight = 31;
    // What painting did: WM_ICONERASEBKGND sent, and the icons drawn where.
    int iconBackgroundErased = 0;
    struct Drawn {
        int x, y;
        void* icon;
    };
    std::vector<Drawn> drawn;
};

struct MessageBoxShown {
    std::string text, caption;
    unsigned type;
    const void* owner;  // the owning window, null for an application message box
};

struct Desktop {
    std::vector<MessageBoxShown> boxes;
    // Called as each message box appears, while its owner is as the operator sees it.
    std::function<void(const MessageBoxShown&)> onMessageBox;
    // Templates of the dialogs run modally, in order, and their owners.
    std::vector<unsigned> ran;
    std::vector<const void*> ranOwners;
    // Windows that come without a system menu.
    bool noSystemMenu = false;
    // No dialog can be created (as with no desktop to show it on): DoModal returns -1.
    bool failCreate = false;
    int iconWidth = 32, iconHeight = 32;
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
// The stand-in's icon for a resource id.
void* IconFor(unsigned id);

}  // namespace ui_standin
