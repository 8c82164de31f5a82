// The version query, the token calls, the process arguments and console output over Win32.
#include "platform/system.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>

namespace sys {

VersionRecord QueryVersion() {
    // The basic record, not the extended one: Windows 2000 and later accept both, older ones
    // only this. A failed call leaves the zeros, which classify as no supported version.
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    // The size field tells GetVersionExA which record layout to fill; 148 bytes is the basic
    // OSVERSIONINFOA, held fixed at compile time on the next line.
    info.dwOSVersionInfoSize = sizeof info;
    static_assert(sizeof(OSVERSIONINFOA) == 148, "the basic version record");
    GetVersionExA(&info);
    return VersionRecord{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

namespace {

// Each call keeps what it obtains in a member (token, group buffer, SID), so the destructor
// releases whatever was obtained, however far the sequence of calls got before one failed.
class Win32TokenCalls : public TokenCalls {
public:
    ~Win32TokenCalls() override {
        if (m_sid) FreeSid(m_sid);
        if (m_groups) HeapFree(GetProcessHeap(), 0, m_groups);
        if (m_token) CloseHandle(m_token);
    }
    uint32_t OpenThreadToken() override {
        return ::OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &m_token) ? 0 : Error();
    }
    uint32_t OpenProcessToken() override {
        return ::OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &m_token) ? 0 : Error();
    }
    uint32_t QueryGroupsLength(uint32_t* length) override {
        DWORD needed = 0;
        // Asked with no buffer, GetTokenInformation fails and puts the size it needs in `needed`;
        // that length goes out with the error code, which the caller then sees as 122.
        if (GetTokenInformation(m_token, TokenGroups, nullptr, 0, &needed)) return 0;
        *length = needed;
        return GetLastError();
    }
    uint32_t QueryGroups(uint32_t length) override {
        // The buffer belongs to m_groups from here on and is freed by the destructor, also where
        // the fetch below fails.
        m_groups = static_cast<TOKEN_GROUPS*>(HeapAlloc(GetProcessHeap(), 0, length));
        if (!m_groups) return ERROR_NOT_ENOUGH_MEMORY;
        DWORD needed = 0;
        return GetTokenInformation(m_token, TokenGroups, m_groups, length, &needed) ? 0 : Error();
    }
    uint32_t BuildAdministrators() override {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        return AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                        0, 0, &m_sid)
                   ? 0
                   : Error();
    }
    // Zero where no group buffer was allocated, so a loop over the groups then runs no turn.
    uint32_t GroupCount() const override { return m_groups ? m_groups->GroupCount : 0; }
    bool GroupIsAdministrators(uint32_t index) const override {
        return EqualSid(m_groups->Groups[index].Sid, m_sid) != FALSE;
    }

private:
    static uint32_t Error() {
        DWORD e = GetLastError();
        // Some failed calls leave the last error at 0; ERROR_GEN_FAILURE takes its place because
        // every caller reads 0 as success.
        return e ? e : ERROR_GEN_FAILURE;  // a failure must never read as success
    }
    HANDLE m_token = nullptr;
    TOKEN_GROUPS* m_groups = nullptr;
    PSID m_sid = nullptr;
};

// Where console texts go, chosen at the first write and kept for the process.
HANDLE g_console = INVALID_HANDLE_VALUE;
// The handle alone can't tell "not chosen yet" from "no console": INVALID_HANDLE_VALUE is both.
// Without this flag, every write with no console would search again.
bool g_consoleChosen = false;

HANDLE OpenConsole() {
    return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// A standard output redirected to a file or pipe comes first; one of any other type (a character
// device) is passed over for the console: its own, else its parent's.
HANDLE ChooseConsole() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE) {
        DWORD type = GetFileType(out);
        if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return out;
    }
    HANDLE console = OpenConsole();
    if (console != INVALID_HANDLE_VALUE) return console;
    // AttachConsole exists from Windows XP on: look it up so the program still starts on 2000.
    typedef BOOL(WINAPI * AttachConsoleFn)(DWORD);
    AttachConsoleFn attach = reinterpret_cast<AttachConsoleFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "AttachConsole")));
    // The -1 is ATTACH_PARENT_PROCESS. Once the process is attached, CONOUT$ opens the parent's
    // console.
    if (attach && attach(static_cast<DWORD>(-1))) return OpenConsole();  // ATTACH_PARENT_PROCESS
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<TokenCalls> NewTokenCalls() { return std::unique_ptr<TokenCalls>(new Win32TokenCalls); }

void GetArgs(int* argc, char*** argv) {
    *argc = __argc;
    *argv = __argv;
}

void ConsoleWrite(const char* bytes, size_t length) {
    if (!g_consoleChosen) {
        g_console = ChooseConsole();
        g_consoleChosen = true;
    }
    if (g_console == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // WriteFile passes the bytes unchanged, so "\n" stays one byte. Its result is not looked at,
    // and a failed write is dropped without an error.
    WriteFile(g_console, bytes, static_cast<DWORD>(length), &written, nullptr);
}

bool StartSockets() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    // WSAStartup can succeed and grant a lower version: with a stack offering only 1.0, wVersion
    // is 0x0001, not 0x0101. The layer is released again, so that only an exact 1.1 stays started.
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
