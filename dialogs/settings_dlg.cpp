// CSettingsDlg: reads FinFlag when it opens, stores the box on every OK, nothing on Cancel.
#include "dialogs/settings_dlg.h"

#include "res/resource.h"
#include "store/lock_registry.h"

CSettingsDlg::CSettingsDlg(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}

BOOL CSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    int32_t value = 0;
    CLockRegistry reg;
    bool on = reg.LoadKeepRunning(value) == 0 && value == 1;
    CheckDlgButton(IDC_KEEP_RUNNING, on ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CSettingsDlg::OnOK() {
    // Stored whether changed or not; a failed store closes the dialog all the same.
    CLockRegistry().SaveKeepRunning(IsDlgButtonChecked(IDC_KEEP_RUNNING) == BST_CHECKED ? 1 : 0);
    CDialog::OnOK();
}
