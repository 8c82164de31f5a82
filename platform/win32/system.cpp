// The version query, the token calls, the process arguments and console output over Win32.
#include "platform/system.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/account.h"
#include "platform/win32/key_owner.h"
#include "platform/win32/scoped.h"
#include "platform/win32/win32.h"

// The C runtime's own splitting of the Unicode command line, as it makes __wargv; msvcrt has
// it on every Windows the program runs on.
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int glob, int* startInfo);

namespace sys {

VersionRecord QueryVersion() {
    // The basic record, not the extended one: Windows 2000 and later accept both, older ones
    // only this. A failed call leaves the zeros, which classify as no supported version.
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    static_assert(sizeof(OSVERSIONINFOA) == 148, "the basic version record");
    GetVersionExA(&info);
    return VersionRecord{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

namespace {

class Win32TokenCalls : public TokenCalls {
public:
    uint32_t OpenThreadToken() override {
        return ::OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, m_token.receive()) ? 0 : Error();
    }
    uint32_t OpenProcessToken() override {
        return ::OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, m_token.receive()) ? 0 : Error();
    }
    uint32_t QueryGroupsLength(uint32_t* length) override {
        DWORD needed = 0;
        if (GetTokenInformation(m_token.get(), TokenGroups, nullptr, 0, &needed)) return 0;
        *length = needed;
        return GetLastError();
    }
    uint32_t QueryGroups(uint32_t length) override {
        *m_groups.receive() = HeapAlloc(GetProcessHeap(), 0, length);
        if (!m_groups) return ERROR_NOT_ENOUGH_MEMORY;
        DWORD needed = 0;
        return GetTokenInformation(m_token.get(), TokenGroups, m_groups.get(), length, &needed) ? 0 : Error();
    }
    uint32_t BuildAdministrators() override {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        return AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                        0, 0, m_sid.receive())
                   ? 0
                   : Error();
    }
    uint32_t GroupCount() const override { return m_groups ? Groups()->GroupCount : 0; }
    bool GroupIsAdministrators(uint32_t index) const override {
        const SID_AND_ATTRIBUTES& group = Groups()->Groups[index];
        return (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0 && EqualSid(group.Sid, m_sid.get()) != FALSE;
    }

private:
    static uint32_t Error() {
        DWORD e = GetLastError();
        return e ? e : ERROR_GEN_FAILURE;  // a failure must never read as success
    }
    const TOKEN_GROUPS* Groups() const { return static_cast<const TOKEN_GROUPS*>(m_groups.get()); }
    // Released in the reverse order of their members, whichever call failed.
    win::ScopedHandle m_token;
    win::ScopedHeap m_groups;
    win::ScopedSid m_sid;
};

// Where console texts go, chosen at the first write and kept for the process.
HANDLE g_console = INVALID_HANDLE_VALUE;
bool g_consoleChosen = false;

HANDLE OpenConsole() {
    return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The standard output the caller set: a file, a pipe, NUL or a console. A windowed program
// started without one has none (or one that GetFileType does not know).
HANDLE CallersOutput() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    DWORD type = GetFileType(out);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR ? out : INVALID_HANDLE_VALUE;
}

// Without one: the process's own console, else the parent's.
HANDLE FallbackConsole() {
    HANDLE console = OpenConsole();
    if (console != INVALID_HANDLE_VALUE) return console;
    // AttachConsole exists from Windows XP on: look it up so the program still starts on 2000.
    typedef BOOL(WINAPI * AttachConsoleFn)(DWORD);
    AttachConsoleFn attach = reinterpret_cast<AttachConsoleFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "AttachConsole")));
    if (attach && attach(static_cast<DWORD>(-1))) return OpenConsole();  // ATTACH_PARENT_PROCESS
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<TokenCalls> NewTokenCalls() { return std::unique_ptr<TokenCalls>(new Win32TokenCalls); }

bool JapaneseCodePage() { return GetACP() == 932; }

unsigned AnsiCodePage() { return GetACP(); }

bool AccountName(CString* name) {
    win::ScopedHeap memory;
    PSID sid = win::TokenUser(memory);
    if (!sid) return false;
    WCHAR text[win::kAccountChars];
    win::AccountName(sid, text);
    if (AnsiFromWide(text, lstrlenW(text), name) && name->GetLength() > 0 && lstrcmpW(text, L"?") != 0) return true;
    // The SID's text is ASCII: it converts exactly on every code page.
    return win::SidText(sid, text) && AnsiFromWide(text, lstrlenW(text), name);
}

bool RunsAsSystem() {
    // The process's own token, never a thread's: OpenProcessToken, GetTokenInformation(TokenUser),
    // AllocateAndInitializeSid and EqualSid are all Windows 2000's.
    win::ScopedHandle token;
    if (!::OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive())) return false;
    DWORD needed = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
    win::ScopedHeap user(needed ? HeapAlloc(GetProcessHeap(), 0, needed) : nullptr);
    if (!user || !GetTokenInformation(token.get(), TokenUser, user.get(), needed, &needed)) return false;
    PSID sid = static_cast<TOKEN_USER*>(user.get())->User.Sid;
    return IsValidSid(sid) && win::IsSystem(sid);
}

uint64_t FileTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

void GetArgs(int* argc, char*** argv, const bool** exact) {
    // Made once; like the runtime's own argv, it lives as long as the process.
    static int count = 0;
    static char** args = nullptr;
    static bool* flags = nullptr;
    if (!args) {
        int n = 0, startInfo = 0;
        wchar_t** wide = nullptr;
        wchar_t** env = nullptr;
        if (__wgetmainargs(&n, &wide, &env, 0, &startInfo) < 0 || !wide || n < 0) n = 0;
        args = new char*[static_cast<size_t>(n) + 1];
        flags = new bool[static_cast<size_t>(n) + 1];
        for (int i = 0; i < n; ++i) {
            CString text;
            flags[i] = AnsiFromWide(wide[i], static_cast<int>(lstrlenW(wide[i])), &text);
            args[i] = new char[text.GetLength() + 1];
            std::memcpy(args[i], text.GetString(), text.GetLength() + 1);
        }
        args[n] = nullptr;
        flags[n] = true;
        count = n;
    }
    *argc = count;
    *argv = args;
    *exact = flags;
}

void ConsoleWrite(const char* bytes, size_t length) {
    DWORD written = 0;
    if (!g_consoleChosen) {
        g_consoleChosen = true;
        g_console = CallersOutput();
        // A console handle inherited from a console the process is not attached to can't be
        // written: then it counts as none.
        if (g_console != INVALID_HANDLE_VALUE &&
            WriteFile(g_console, bytes, static_cast<DWORD>(length), &written, nullptr))
            return;
        g_console = FallbackConsole();
    }
    if (g_console == INVALID_HANDLE_VALUE) return;
    WriteFile(g_console, bytes, static_cast<DWORD>(length), &written, nullptr);
}

ServiceStatus QueryServiceState(const char* name) {
    // The least each step needs: a connection to the manager, and the right to query one
    // service's state; both are an administrator's and SYSTEM's, on Windows 2000 as later.
    win::ScopedService manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return ServiceStatus{static_cast<long>(GetLastError()), 0};
    win::ScopedService service(OpenServiceA(manager.get(), name, SERVICE_QUERY_STATUS));
    if (!service) return ServiceStatus{static_cast<long>(GetLastError()), 0};
    SERVICE_STATUS status;
    ZeroMemory(&status, sizeof status);
    if (!QueryServiceStatus(service.get(), &status)) return ServiceStatus{static_cast<long>(GetLastError()), 0};
    return ServiceStatus{0, status.dwCurrentState};
}

}  // namespace sys
