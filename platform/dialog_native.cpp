// The dialog layer's stand-in for builds without Windows: windows are records, the operator a callback.
#include "platform/dialog_native.h"

#include <cstring>

#include "res/strings.h"

namespace ui_native {

// One desktop, made on first use; Reset replaces the whole of it, so recorded boxes and the
// onModal callback go as well.
Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

void Reset() { TheDesktop() = Desktop(); }

Window* WindowOf(const CWnd& wnd) { return static_cast<Window*>(wnd.m_hWnd); }

void Click(CDialog& dialog, int id) {
    // Once the dialog has ended, a click does nothing.
    if (!WindowOf(dialog)->ended) dialog.DispatchCommand(static_cast<unsigned>(id), BN_CLICKED);
}

}  // namespace ui_native

using ui_native::Window;
using ui_native::WindowOf;

CString AfxLoadString(unsigned id) {
    const char* text = FindResourceString(id);
    return CString(text ? text : "");
}

int CWnd::MessageBox(const char* text, const char* caption, unsigned type) {
    // The box is only recorded, with this window as its owner, and answers IDOK at once.
    ui_native::TheDesktop().boxes.push_back({text, caption, type, m_hWnd});
    return IDOK;
}

void CWnd::SetWindowText(const char* text) {
    if (Window* w = WindowOf(*this)) w->text = text;
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
    if (maxCount <= 0) return 0;
    Window* w = WindowOf(*this);
    size_t n = w ? w->text.size() : 0;
    // Clamped to maxCount - 1 bytes: text "hello" with maxCount 4 gives "hel" and returns 3; with
    // no window the buffer is made empty.
    if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
    if (n) std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

CWnd CWnd::GetDlgItem(int id) const {
    CWnd item;
    if (Window* w = WindowOf(*this)) {
        // operator[] creates the entry on first use, so any id asked for becomes a control the map
        // owns.
        std::unique_ptr<Window>& slot = w->items[id];
        if (!slot) slot.reset(new Window);
        item.m_hWnd = slot.get();
    }
    return item;
}

intptr_t CDialog::DoModal() {
    // The window lives only for this run; m_hWnd is cleared afterwards so nothing points at it.
    Window window;
    window.templateId = m_nIDTemplate;
    m_hWnd = &window;
    // OnInitDialog may already end the dialog, and then onModal is skipped; whatever is still open
    // after it is ended with IDCANCEL.
    OnInitDialog();
    if (!window.ended && ui_native::TheDesktop().onModal) ui_native::TheDesktop().onModal(*this);
    if (!window.ended) EndDialog(IDCANCEL);
    m_hWnd = nullptr;
    return window.result;
}

void CDialog::EndDialog(intptr_t result) {
    // As on Windows, a second call replaces the result; the dialog still ends once.
    Window* w = WindowOf(*this);
    // Outside a modal run there is no window and nothing ends.
    if (!w) return;
    w->ended = true;
    w->result = result;
}
