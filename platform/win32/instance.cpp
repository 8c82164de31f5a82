// Windows Sockets start-up and the single-instance mutex over Win32: Kovalith.exe's start-up alone needs them.
#include <winsock2.h>
#include <windows.h>

#include "platform/system.h"
#include "platform/win32/key_owner.h"
#include "platform/win32/scoped.h"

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

namespace {

// Whether an administrator's run made the mutex: its owner, read from the handle the create
// returned (one the create opened with all access, READ_CONTROL included), is Administrators,
// SYSTEM or an administrator's account (Windows XP gives what an administrator makes to the
// account itself). The owner a process gives an object is its own user or a group its token may
// own by: no other account can make a mutex an administrator's. A descriptor with no owner at all
// is no object of Windows' (every one has an owner); Wine keeps none for an object made with
// default security: that name counts, as it always did.
bool AdministratorsMutex(HANDLE mutex) {
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION;
    DWORD size = 0;
    GetKernelObjectSecurity(mutex, what, nullptr, 0, &size);
    if (size == 0) return false;
    win::ScopedHeap memory(HeapAlloc(GetProcessHeap(), 0, size));
    if (!memory || !GetKernelObjectSecurity(mutex, what, memory.get(), size, &size)) return false;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(memory.get(), &owner, &defaulted)) return false;
    return !owner || win::KeyOwnerOf(owner) != reg::kOwnedByOther;
}

}  // namespace

void* CreateInstanceMutex(const char* name, bool* existed) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
    *existed = GetLastError() == ERROR_ALREADY_EXISTS && mutex && AdministratorsMutex(mutex);
    return mutex;
}

void ReleaseInstanceMutex(void* mutex) { ReleaseMutex(static_cast<HANDLE>(mutex)); }

}  // namespace sys
