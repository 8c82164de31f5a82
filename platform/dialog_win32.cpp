// The dialog layer over Win32: DialogBoxParamA with `this` kept in DWLP_USER, handlers called by virtual dispatch.
#include "platform/dialog.h"

#include <windows.h>
// windows.h maps these names to their ...A functions; here they are the layer's own members.
#undef MessageBox
#undef SetWindowText
#undef GetWindowText
#undef SetDlgItemText
#undef GetDlgItemText

namespace {

HWND Hwnd(const CWnd& wnd) { return static_cast<HWND>(wnd.m_hWnd); }

// Dialog templates sit at 0, 0: centre them over the owner, or over the work area when the
// owner is missing, hidden or minimised, and keep them inside the work area.
void CenterDialog(HWND dialog) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    RECT rc;
    GetWindowRect(dialog, &rc);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    int x = (area.left + area.right) / 2 - width / 2;
    int y = (area.top + area.bottom) / 2 - height / 2;
    if (x + width > work.right) x = work.right - width;
    if (x < work.left) x = work.left;
    if (y + height > work.bottom) y = work.bottom - height;
    if (y < work.top) y = work.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        self->m_hWnd = hwnd;
    } else {
        self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;

    switch (message) {
    case WM_INITDIALOG: {
        BOOL result = self->OnInitDialog();
        CenterDialog(hwnd);
        return result;
    }
    case WM_COMMAND:
        self->DispatchCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NCDESTROY:
        self->m_hWnd = nullptr;
        return FALSE;
    }
    return FALSE;
}

}  // namespace

CString AfxLoadString(unsigned id) {
    // With a length of 0, LoadStringW gives the resource's own UTF-16 text, of any length.
    const WCHAR* text = nullptr;
    int length = LoadStringW(GetModuleHandleA(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return CString();
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return CString();
    char* converted = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
    if (!converted) return CString();
    WideCharToMultiByte(CP_ACP, 0, text, length, converted, bytes, nullptr, nullptr);
    CString result(converted, static_cast<size_t>(bytes));
    std::free(converted);
    return result;
}

int CWnd::MessageBox(const char* text, const char* caption, unsigned type) {
    return MessageBoxA(Hwnd(*this), text, caption, type);
}

void CWnd::SetWindowText(const char* text) { SetWindowTextA(Hwnd(*this), text); }

int CWnd::GetWindowText(char* buffer, int maxCount) const {
    if (maxCount <= 0) return 0;
    buffer[0] = '\0';
    return GetWindowTextA(Hwnd(*this), buffer, maxCount);
}

CWnd CWnd::GetDlgItem(int id) const {
    CWnd item;
    item.m_hWnd = ::GetDlgItem(Hwnd(*this), id);
    return item;
}

intptr_t CDialog::DoModal() {
    HWND owner = m_pParentWnd ? Hwnd(*m_pParentWnd) : nullptr;
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nIDTemplate), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(intptr_t result) { ::EndDialog(Hwnd(*this), result); }
