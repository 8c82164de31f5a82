// windows.h for code that also uses the dialog layer: without the macros that rename its members.
#pragma once
#include <windows.h>

// windows.h maps these names to their ...A functions; in the dialog layer they are members.
#undef MessageBox
#undef SetWindowText
#undef GetWindowText
#undef SetDlgItemText
#undef GetDlgItemText
#undef AppendMenu
