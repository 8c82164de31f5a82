// The decisions behind the two environment probes, over what the system's queries returned.
#pragma once
#include "platform/system.h"

// The OS version code: 1 for Windows 95/98/Me; 3 and 4 for NT 3.x and 4.0; 5, 6 and 7 for
// Windows 2000, XP and Server 2003; 0 for everything else, a failed query included.
int ClassifyOsVersion(const sys::VersionRecord& version);

// 1 when the caller's token holds the built-in Administrators alias, 0 otherwise and on
// every failure. The thread's token is asked first, so an impersonating thread is judged
// by the impersonated user.
int IsAdministratorWith(sys::TokenCalls& calls);
