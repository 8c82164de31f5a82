// CAboutDlg: fills the read-only description box from the string table (IDS_ABOUT_TEXT).
#include "dialogs/about_dlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_TEXT, AfxLoadString(IDS_ABOUT_TEXT));  // empty when the string is missing
    return TRUE;
}
