// CLockDlg as a window: initialisation with its gates, the system menu, the minimised icon.
#include <cstring>

#include "control/lock_dlg.h"
#include "dialogs/about_dlg.h"
#include "dialogs/settings_dlg.h"
#include "res/resource.h"
#include "store/environment.h"

namespace {

// The status box read again this often: another run may change the lock meanwhile (the relock
// at an unlock's end, a script's lock), and the box says what is so within a few seconds.
const unsigned kStatusTimer = 1;
const unsigned kStatusEveryMs = 5000;

}  // namespace

CLockDlg::CLockDlg(CWnd* parent) : CDialog(IDD_MAIN, parent) {
    std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
    m_hIcon = AfxLoadIcon(IDR_MAINFRAME);
}

void CLockDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_PASSWORD, m_editPassword); }

BOOL CLockDlg::OnInitDialog() {
    m_nExitCode = kExitOk;  // the dialog exists: from here on the run reports what it did
    CDialog::OnInitDialog();

    CMenu sysMenu = GetSystemMenu(FALSE);
    if (sysMenu.m_hMenu) {
        CString about = AfxLoadString(IDS_ABOUTBOX), settings = AfxLoadString(IDS_SETTINGS);
        if (!about.IsEmpty() && !settings.IsEmpty()) {
            sysMenu.AppendMenu(MF_SEPARATOR);
            sysMenu.AppendMenu(MF_STRING, IDM_SETTINGS, settings);
            sysMenu.AppendMenu(MF_SEPARATOR);
            sysMenu.AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Shown before the gates, for every user.
    ShowLockStatus(CLockRegistry().GetUsbStorStart());

    if (static_cast<unsigned>(CurrentOsVersionCode()) < static_cast<unsigned>(kFirstSupportedOs)) {
        ShowBox(kBoxOsGate, kBoxOsGateCaption, MB_OK | MB_ICONERROR);
        m_nExitCode = kExitUnsupportedOs;
        EndDialog(0);
        return FALSE;
    }
    if (IsAdministrator() == 0) {
        ShowBox(kBoxAdminGate, kBoxAdminGateCaption, MB_OK | MB_ICONERROR);
        m_nExitCode = kExitNotAdministrator;
        EndDialog(0);
        return FALSE;
    }
    SetTimer(kStatusTimer, kStatusEveryMs);
    RunCommandLine();
    return TRUE;
}

bool CLockDlg::OnSysCommand(unsigned id, intptr_t param) {
    // The system keeps the low four bits of system commands for its own use.
    switch (id & 0xFFF0) {
    case IDM_ABOUTBOX: {
        // F1 pressed in the About box comes here too, through its owner: it is shown once.
        if (m_bAboutOpen) return true;
        m_bAboutOpen = true;
        CAboutDlg about;
        about.DoModal();
        m_bAboutOpen = false;
        return true;
    }
    case IDM_SETTINGS: {
        CSettingsDlg settings;
        settings.DoModal();
        return true;
    }
    default:
        return CDialog::OnSysCommand(id, param);
    }
}

bool CLockDlg::OnPaint() {
    if (!IsIconic()) return CDialog::OnPaint();
    CPaintDC dc(this);
    dc.EraseIconBackground();
    int iconWidth, iconHeight, width, height;
    AfxGetIconSize(&iconWidth, &iconHeight);
    GetClientSize(&width, &height);
    dc.DrawIcon((width - iconWidth + 1) / 2, (height - iconHeight + 1) / 2, m_hIcon);
    return true;
}

void* CLockDlg::OnQueryDragIcon() { return m_hIcon; }

bool CLockDlg::OnHelp() { return OnSysCommand(IDM_ABOUTBOX, 0); }

void CLockDlg::OnActivate() {
    if (!m_bCommandLine && !m_bEnded) ShowLockStatus(CLockRegistry().GetUsbStorStart());
}

void CLockDlg::OnTimer(unsigned id) {
    if (id == kStatusTimer) OnActivate();
}
