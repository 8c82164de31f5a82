// The account that runs the program: its SID, and the name the event log gives it.
#pragma once
#include <windows.h>

#include "platform/win32/scoped.h"

namespace win {

// The user of the thread's token (an impersonating thread acts for that user), else the process's.
// Null when it can't be had; the memory holding it is the caller's to free.
PSID TokenUser(ScopedHeap& memory);

// "DOMAIN\name" as LookupAccountSidW gives it; the SID's text where no name is found; "?" without a SID.
const size_t kAccountChars = 2 * 256 + 2;
void AccountName(PSID sid, WCHAR (&out)[kAccountChars]);
// The SID's text, "S-1-5-21-..."; false where it can't be had.
bool SidText(PSID sid, WCHAR (&out)[kAccountChars]);

}  // namespace win
