// CAboutDlg: the program's icon, name, version and description.
#pragma once
#include "platform/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;
};
