// The dialog layer over Win32: DialogBoxParamA with `this` kept in DWLP_USER, handlers called by virtual dispatch.
#include "platform/dialog.h"

#include "platform/win32/win32.h"

namespace {

HWND Hwnd(const CWnd& wnd) { return static_cast<HWND>(wnd.m_hWnd); }

// Dialog templates sit at 0, 0: centre them over the owner, or over the work area when the
// owner is missing, hidden or minimised, and keep them inside the work area of the monitor
// the owner is on (a second monitor's, when the owner is there).
void CenterDialog(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
    RECT work;
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor))
        work = monitor.rcWork;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    if (overOwner) GetWindowRect(owner, &area);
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
        if (!self->m_bEnded) {
            CenterDialog(hwnd);
            if (self->m_bShowAfterInit) ShowWindow(hwnd, SW_SHOWNORMAL);
        }
        return result;
    }
    case WM_COMMAND:
        self->DispatchCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        return self->OnSysCommand(static_cast<unsigned>(wParam), lParam) ? TRUE : FALSE;
    case WM_PAINT:
        return self->OnPaint() ? TRUE : FALSE;
    case WM_HELP:
        return self->OnHelp() ? TRUE : FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) self->OnActivate();
        return FALSE;
    case WM_TIMER:
        self->OnTimer(static_cast<unsigned>(wParam));
        return TRUE;
    case WM_QUERYDRAGICON:
        // One of the messages whose answer a dialog procedure returns directly.
        return reinterpret_cast<INT_PTR>(self->OnQueryDragIcon());
    case WM_NCDESTROY:
        self->m_hWnd = nullptr;
        return FALSE;
    }
    return FALSE;
}

}  // namespace

CString AfxLoadString(unsigned id) {
    // The string table's own UTF-16 text, of any length: strings are kept 16 to a block, block
    // id / 16 + 1, each a WORD count of units and the units. (LoadStringW hands out this text
    // for a buffer of 0 only as documented from later Windows than 2000.)
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6));  // RT_STRING
    const BYTE* block = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    const WCHAR* text = nullptr;
    int length = 0;
    for (DWORD at = 0, entry = 0; block && entry <= (id & 15); ++entry) {
        WORD units;
        if (at + sizeof units > size) return CString();
        CopyMemory(&units, block + at, sizeof units);
        at += sizeof units;
        if (at + units * sizeof(WCHAR) > size) return CString();
        text = reinterpret_cast<const WCHAR*>(block + at);
        length = units;
        at += units * sizeof(WCHAR);
    }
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

int CWnd::GetWindowText(char* buffer, int maxCount, bool* exact) const {
    *exact = true;
    if (maxCount <= 0) return 0;
    buffer[0] = '\0';
    HWND hwnd = Hwnd(*this);
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return 0;
    WCHAR* wide = static_cast<WCHAR*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(WCHAR)));
    if (!wide) return 0;
    length = GetWindowTextW(hwnd, wide, length + 1);
    CString text;
    *exact = AnsiFromWide(wide, length, &text);
    std::free(wide);
    CopyBounded(buffer, text.GetString(), static_cast<size_t>(maxCount));
    return static_cast<int>(std::strlen(buffer));
}

CWnd CWnd::GetDlgItem(int id) const {
    CWnd item;
    item.m_hWnd = ::GetDlgItem(Hwnd(*this), id);
    return item;
}

intptr_t CDialog::DoModal() {
    CWnd* parent = GetOwnerForModal();
    HWND owner = parent ? Hwnd(*parent) : nullptr;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(m_nIDTemplate), MAKEINTRESOURCEA(5));  // RT_DIALOG
    const void* source = found ? LockResource(LoadResource(module, found)) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    if (!source || size < sizeof(DLGTEMPLATE)) return -1;
    // The run works on a copy whose style lacks WS_VISIBLE; DialogProc shows the window. The
    // style is the third DWORD of an extended template (its second WORD is 0xFFFF), else the first.
    BYTE* copy = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
    if (!copy) return -1;
    CopyMemory(copy, source, size);
    WORD signature;
    CopyMemory(&signature, copy + 2, sizeof signature);
    BYTE* styleAt = copy + (signature == 0xFFFF ? 12 : 0);
    DWORD style;
    CopyMemory(&style, styleAt, sizeof style);
    m_bShowAfterInit = (style & WS_VISIBLE) != 0;
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    CopyMemory(styleAt, &style, sizeof style);
    m_bEnded = false;
    INT_PTR result = DialogBoxIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(copy), owner, DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    HeapFree(GetProcessHeap(), 0, copy);
    return result;
}

// A window's timers end with it (DestroyWindow kills them): no KillTimer is needed.
bool CDialog::SetTimer(unsigned id, unsigned ms) { return ::SetTimer(Hwnd(*this), id, ms, nullptr) != 0; }

void CDialog::EndDialog(intptr_t result) {
    m_bEnded = true;
    ::EndDialog(Hwnd(*this), result);
}

void* AfxLoadIcon(unsigned id) { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); }

void AfxGetIconSize(int* cx, int* cy) {
    *cx = GetSystemMetrics(SM_CXICON);
    *cy = GetSystemMetrics(SM_CYICON);
}

int AfxMessageBox(const char* text, unsigned type) {
    // The application's name is the executable's file name without folder and extension.
    char path[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* name = path;
    // CharNextA steps by character in the code page the path is in: *p is always a character's
    // first byte, never the second byte of a kanji that happens to be '\\'.
    for (char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    char* dot = nullptr;
    for (char* p = name; *p; p = CharNextA(p))
        if (*p == '.') dot = p;
    if (dot) *dot = '\0';
    return MessageBoxA(nullptr, text, name, AfxMessageBoxType(type));
}

BOOL CMenu::AppendMenu(unsigned flags, uintptr_t id, const char* text) {
    return AppendMenuA(static_cast<HMENU>(m_hMenu), flags, id, text);
}

void CWnd::CheckDlgButton(int id, unsigned check) { ::CheckDlgButton(Hwnd(*this), id, check); }
unsigned CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(Hwnd(*this), id); }

CMenu CWnd::GetSystemMenu(BOOL revert) const {
    CMenu menu;
    menu.m_hMenu = ::GetSystemMenu(Hwnd(*this), revert);
    return menu;
}

void CWnd::SetIcon(void* icon, BOOL bigIcon) {
    SendMessageA(Hwnd(*this), WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

BOOL CWnd::IsIconic() const { return ::IsIconic(Hwnd(*this)); }

void CWnd::GetClientSize(int* cx, int* cy) const {
    RECT rc = {0, 0, 0, 0};
    GetClientRect(Hwnd(*this), &rc);
    *cx = rc.right - rc.left;
    *cy = rc.bottom - rc.top;
}

static_assert(sizeof(PAINTSTRUCT) <= 128, "CPaintDC keeps the PAINTSTRUCT inside");

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {
    m_hDC = BeginPaint(Hwnd(*wnd), reinterpret_cast<PAINTSTRUCT*>(m_paint));
}

CPaintDC::~CPaintDC() { EndPaint(Hwnd(*m_pWnd), reinterpret_cast<PAINTSTRUCT*>(m_paint)); }

void CPaintDC::EraseIconBackground() {
    SendMessageA(Hwnd(*m_pWnd), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0);
}

void CPaintDC::DrawIcon(int x, int y, void* icon) { ::DrawIcon(static_cast<HDC>(m_hDC), x, y, static_cast<HICON>(icon)); }
