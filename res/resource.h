// Resource and control identifiers, shared by the resource script and the code.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDP_SOCKETS_INIT_FAILED 103
#define IDS_LOCKED 104
#define IDS_UNLOCKED 105
#define IDS_SETTINGS 106
#define IDS_LOCKED_IN_USE 107
#define IDS_LOCKED_USE_UNKNOWN 108
#define IDS_ABOUT_TEXT 110
#define IDS_UNLOCKED_UNTIL 111
#define IDS_UNLOCKED_UNTIL_TOMORROW 112
#define IDS_UNLOCKED_OVERDUE 113
#define IDD_SETTINGS 129
#define IDR_MAINFRAME 131

#define IDC_LOCK 1000
#define IDC_UNLOCK 1001
#define IDC_PASSWORD 1002
#define IDC_ABOUT_TEXT 1002
#define IDC_STATUS 1003
#define IDC_KEEP_RUNNING 1005

// System-menu commands: multiples of 16 below 0xF000, clear of the system's own.
#define IDM_ABOUTBOX 0x0010
#define IDM_SETTINGS 0x0020
