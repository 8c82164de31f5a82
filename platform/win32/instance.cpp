// Windows Sockets start-up and the single-instance mutex over Win32: Kovalith.exe's start-up alone needs them.
#include <winsock2.h>
#include <windows.h>

#include "platform/system.h"

namespace sys {

bool StartSockets() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    if (data.wVersion != MAKEWORD(1, 1)) {
        WSACleanup();
        return false;
    }
    return true;
}

void* CreateInstanceMutex(const char* name, bool* existed) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
    *existed = GetLastError() == ERROR_ALREADY_EXISTS;
    return mutex;
}

void ReleaseInstanceMutex(void* mutex) { ReleaseMutex(static_cast<HANDLE>(mutex)); }

}  // namespace sys
