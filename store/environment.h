// The decisions behind the two environment probes, over what the system's queries returned.
#pragma once
#include "platform/system.h"

// The OS version codes.
enum OsVersionCode {
    kOsOther = 0,  // everything else, a failed query included
    kOsWindows9x = 1,  // Windows 95, 98 and Me
    kOsNt3 = 3,
    kOsNt4 = 4,
    kOsWindows2000 = 5,
    kOsWindowsXp = 6,
    kOsWindowsServer2003 = 7,
};
// The first code the program runs on: Windows 2000, XP and Server 2003 are the last three.
const int kFirstSupportedOs = kOsWindows2000;

int ClassifyOsVersion(const sys::VersionRecord& version);

// 1 when the caller's token holds the built-in Administrators alias, 0 otherwise and on
// every failure. The thread's token is asked first, so an impersonating thread is judged
// by the impersonated user.
int IsAdministratorWith(sys::TokenCalls& calls);

// The two probes the program's gates ask: this Windows' code, and whether the caller is an
// administrator (IsAdministratorWith over the system's own calls).
int CurrentOsVersionCode();
int IsAdministrator();
