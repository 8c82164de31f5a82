// The parts of the dialog layer that are the same with and without Windows.
#include "platform/dialog.h"

namespace {
// The application most recently constructed; a destructor clears it only while it still points at
// that object.
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp() { g_app = this; }
CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}
CWinApp* AfxGetApp() { return g_app; }

unsigned AfxMessageBoxType(unsigned type) {
    // The icon bits are 0xF0: MB_OK (0) becomes 0x30, the exclamation, while MB_ICONERROR (0x10)
    // stays as it is.
    return (type & 0xF0u) == 0 ? type | MB_ICONEXCLAMATION : type;
}

CWnd* CDialog::GetOwnerForModal() const {
    if (m_pParentWnd) return m_pParentWnd;
    CWinApp* app = AfxGetApp();
    // A dialog that is itself the main window gets no owner rather than owning itself.
    return app && app->m_pMainWnd != this ? app->m_pMainWnd : nullptr;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    control.m_hWnd = dx->m_pDlgWnd->GetDlgItem(id).m_hWnd;
}

BOOL CDialog::OnInitDialog() {
    CDataExchange dx(this);
    DoDataExchange(&dx);
    return TRUE;
}

// The exchange runs again before the result IDOK, so a derived DoDataExchange sees the controls at
// closing.
void CDialog::OnOK() {
    CDataExchange dx(this);
    DoDataExchange(&dx);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DispatchCommand(unsigned id, unsigned code) {
    // An OnCommand that handles IDOK or IDCANCEL keeps OnOK and OnCancel from running.
    if (OnCommand(id, code)) return;
    if (id == IDOK && code == BN_CLICKED) OnOK();
    else if (id == IDCANCEL && code == BN_CLICKED) OnCancel();
}

void CWnd::SetDlgItemText(int id, const char* text) { GetDlgItem(id).SetWindowText(text); }

int CWnd::GetDlgItemText(int id, char* buffer, int maxCount) const {
    return GetDlgItem(id).GetWindowText(buffer, maxCount);
}

int CWnd::GetDlgItemText(int id, char* buffer, int maxCount, bool* exact) const {
    return GetDlgItem(id).GetWindowText(buffer, maxCount, exact);
}
