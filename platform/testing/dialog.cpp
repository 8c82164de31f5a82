// The dialog layer's stand-in for the tests: windows are records, the operator a callback.
#include "platform/testing/dialog.h"

#include <cstring>

#include "res/strings.h"

namespace ui_standin {

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// Assigning a fresh Desktop drops the recorded boxes and runs and both callbacks, so afterwards
// every dialog closes at once again.
void Reset() { TheDesktop() = Desktop(); }

Window* WindowOf(const CWnd& wnd) { return static_cast<Window*>(wnd.m_hWnd); }

// Each id below 256 gets the address of its own byte in a static array, so one id always yields
// the same non-null pointer and different ids differ; an id of 256 or more gives null.
void* IconFor(unsigned id) {
    static char icons[256];
    return id < sizeof icons ? &icons[id] : nullptr;
}

// A click on a dialog that has already ended is dropped; otherwise it reaches the dialog's command
// handling as BN_CLICKED from the control id.
void Click(CDialog& dialog, int id) {
    if (!WindowOf(dialog)->ended) dialog.DispatchCommand(static_cast<unsigned>(id), BN_CLICKED);
}

}  // namespace ui_standin

using ui_standin::Window;
using ui_standin::WindowOf;

// An id with no resource text gives an empty CString.
CString AfxLoadString(unsigned id) {
    const char* text = FindResourceString(id);
    return CString(text ? text : "");
}

// The box is recorded before the callback runs, so the callback sees the stored entry; every box
// answers IDOK whatever its type asks for.
int CWnd::MessageBox(const char* text, const char* caption, unsigned type) {
    ui_standin::Desktop& desktop = ui_standin::TheDesktop();
    desktop.boxes.push_back({text, caption, type, m_hWnd});
    if (desktop.onMessageBox) desktop.onMessageBox(desktop.boxes.back());
    return IDOK;
}

void CWnd::SetWindowText(const char* text) {
    if (Window* w = WindowOf(*this)) {
        w->text = text;
        w->textInexact = false;
    }
}

// Copies at most maxCount - 1 bytes, always terminates, and returns the count copied: text "Hello"
// with maxCount 4 gives "Hel" and 3. A detached window reads as empty, and maxCount of 0 or less
// leaves the buffer untouched.
int CWnd::GetWindowText(char* buffer, int maxCount) const {
    if (maxCount <= 0) return 0;
    Window* w = WindowOf(*this);
    size_t n = w ? w->text.size() : 0;
    if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
    if (n) std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// exact is false only where the attached window's text is marked inexact; SetWindowText clears
// that mark.
int CWnd::GetWindowText(char* buffer, int maxCount, bool* exact) const {
    Window* w = WindowOf(*this);
    *exact = !(w && w->textInexact);
    return GetWindowText(buffer, maxCount);
}

// A control's record is made on first touch and kept in the dialog's items map, so later calls
// with the same id reach the same Window, whose text and check persist. On a detached CWnd the
// item is detached too.
CWnd CWnd::GetDlgItem(int id) const {
    CWnd item;
    if (Window* w = WindowOf(*this)) {
        std::unique_ptr<Window>& slot = w->items[id];
        if (!slot) slot.reset(new Window);
        item.m_hWnd = slot.get();
    }
    return item;
}

// Runs synchronously: the Window lives in this frame and m_hWnd points at it only during the call.
// OnInitDialog runs first; if it left the dialog open, onModal plays the operator; a dialog still
// open then ends with IDCANCEL, and whatever EndDialog last set is returned.
intptr_t CDialog::DoModal() {
    if (ui_standin::TheDesktop().failCreate) return -1;
    Window window;
    window.templateId = m_nIDTemplate;
    CWnd* owner = GetOwnerForModal();
    window.owner = owner ? owner->m_hWnd : nullptr;
    // With systemMenu emptied, GetSystemMenu hands back a CMenu with no menu.
    if (ui_standin::TheDesktop().noSystemMenu) window.systemMenu.clear();
    ui_standin::TheDesktop().ran.push_back(m_nIDTemplate);
    ui_standin::TheDesktop().ranOwners.push_back(window.owner);
    m_hWnd = &window;
    OnInitDialog();
    if (!window.ended && ui_standin::TheDesktop().onModal) ui_standin::TheDesktop().onModal(*this);
    if (!window.ended) EndDialog(IDCANCEL);
    m_hWnd = nullptr;
    return window.result;
}

bool CDialog::SetTimer(unsigned id, unsigned ms) {
    Window* w = WindowOf(*this);
    if (!w) return false;
    w->timers[id] = ms;
    return true;
}

void CDialog::EndDialog(intptr_t result) {
    // As on Windows, a second call replaces the result; the dialog still ends once.
    Window* w = WindowOf(*this);
    // Outside DoModal there is no window, and the call does nothing.
    if (!w) return;
    w->ended = true;
    w->result = result;
}

void* AfxLoadIcon(unsigned id) { return ui_standin::IconFor(id); }

void AfxGetIconSize(int* cx, int* cy) {
    *cx = ui_standin::TheDesktop().iconWidth;
    *cy = ui_standin::TheDesktop().iconHeight;
}

int AfxMessageBox(const char* text, unsigned type) {
    // Application boxes are recorded with a null owner under the fixed caption, their type passed
    // through AfxMessageBoxType.
    ui_standin::TheDesktop().boxes.push_back({text, "Kovalith", AfxMessageBoxType(type), nullptr});
    return IDOK;
}

// m_hMenu is here the address of a Window's systemMenu vector; a CMenu with none refuses the
// append.
BOOL CMenu::AppendMenu(unsigned flags, uintptr_t id, const char* text) {
    auto* menu = static_cast<std::vector<ui_standin::MenuItem>*>(m_hMenu);
    if (!menu) return FALSE;
    menu->push_back({flags, id, text ? text : ""});
    return TRUE;
}

// Both reach the button through GetDlgItem, which makes its record on first use, so a button never
// checked reads 0.
void CWnd::CheckDlgButton(int id, unsigned check) { WindowOf(GetDlgItem(id))->check = check; }
unsigned CWnd::IsDlgButtonChecked(int id) const { return WindowOf(GetDlgItem(id))->check; }

// An empty systemMenu, as under noSystemMenu, yields a CMenu whose m_hMenu is null.
CMenu CWnd::GetSystemMenu(BOOL) const {
    CMenu menu;
    Window* w = WindowOf(*this);
    if (w && !w->systemMenu.empty()) menu.m_hMenu = &w->systemMenu;
    return menu;
}

void CWnd::SetIcon(void* icon, BOOL bigIcon) {
    if (Window* w = WindowOf(*this)) (bigIcon ? w->bigIcon : w->smallIcon) = icon;
}

BOOL CWnd::IsIconic() const { return WindowOf(*this)->iconic; }

void CWnd::GetClientSize(int* cx, int* cy) const {
    *cx = WindowOf(*this)->clientWidth;
    *cy = WindowOf(*this)->clientHeight;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {}
CPaintDC::~CPaintDC() {}
// Painting leaves records instead of pixels: each erase adds one to a counter and each DrawIcon
// appends its position and icon, so repeated paints accumulate.
void CPaintDC::EraseIconBackground() { ++WindowOf(*m_pWnd)->iconBackgroundErased; }
void CPaintDC::DrawIcon(int x, int y, void* icon) { WindowOf(*m_pWnd)->drawn.push_back({x, y, icon}); }
