// CSettingsDlg: the keep-running setting, one check box.
#pragma once
#include "platform/dialog.h"

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
};
