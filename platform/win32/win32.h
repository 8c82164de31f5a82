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

#include "platform/cstring.h"

// Converts UTF-16 text to the ANSI code page without best fit. False when a character has no
// exact form there: the narrow calls would put a look-alike ("e" for "é") or "?" in its
// place, and a password typed with it would quietly become another.
bool AnsiFromWide(const WCHAR* text, int length, CString* out);
