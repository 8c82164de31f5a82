// What the program asks of the operating system besides the registry and the dialogs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cstring.h"

namespace sys {

// The three fields of the basic version record (OSVERSIONINFOA) that the program looks at.
struct VersionRecord {
    uint32_t platformId, major, minor;
};
// GetVersionExA with the record zero-filled and sized 148 bytes; zeros when the call fails.
VersionRecord QueryVersion();

// The calls that tell whether the caller's token holds the built-in Administrators alias,
// one method each, as Windows answers them: 0 for success, else the error code. The object
// owns what the calls obtain (token, group buffer, built identifier) and releases it all
// when destroyed, whichever call failed.
class TokenCalls {
public:
    virtual ~TokenCalls() {}
    virtual uint32_t OpenThreadToken() = 0;   // TOKEN_QUERY, not as self; 1008 when not impersonating
    virtual uint32_t OpenProcessToken() = 0;  // TOKEN_QUERY
    // GetTokenInformation(TokenGroups) with no buffer: Windows fails it with 122 and the length.
    virtual uint32_t QueryGroupsLength(uint32_t* length) = 0;
    // Allocates exactly length bytes and fetches the groups into them.
    virtual uint32_t QueryGroups(uint32_t length) = 0;
    virtual uint32_t BuildAdministrators() = 0;  // S-1-5-32-544
    virtual uint32_t GroupCount() const = 0;
    // EqualSid of group `index` and the built alias, where the group is not deny-only
    // (SE_GROUP_USE_FOR_DENY_ONLY: a restricted token's entry that only ever denies access).
    virtual bool GroupIsAdministrators(uint32_t index) const = 0;
};
std::unique_ptr<TokenCalls> NewTokenCalls();

// True where the system's ANSI code page is 932 (Japanese Windows): texts the program hands to
// the system in that code page, such as the event log's insertion strings, can then be Japanese.
bool JapaneseCodePage();
// The system's ANSI code page (932 on a Japanese Windows, 1252 on most western ones): what the
// bytes of a name or an account are in, where a page must say so.
unsigned AnsiCodePage();

// True when these bytes are a text the ANSI code page holds exactly: what a lock can be given
// from the password box or the command line (no zero byte, no sequence the code page leaves
// undefined). The empty text is one.
bool ExactAnsiText(const char* bytes, size_t length);

// True when this byte of ANSI code page text starts a double-byte character (code page 932:
// 0x81-0x9F and 0xE0-0xFC): the byte after it is its second, which may be any of 0x40-0xFC, the
// bytes of "\\", "|" and the letters among them.
bool LeadByte(unsigned char byte);

// The system time as a FILETIME count: 100-nanosecond intervals since 1601-01-01 UTC.
uint64_t FileTimeNow();

// The local time, as the clock of this PC shows it.
struct LocalTime {
    unsigned year, month, day, hour, minute, second;
};
LocalTime LocalTimeNow();
// A FILETIME count (UTC) as this PC's clock shows that moment, its time zone's rules for that
// date applied; false where Windows takes it for no time.
bool LocalTimeOf(uint64_t fileTime, LocalTime* local);
// The account this program runs as, as its events name it: "DOMAIN\name" where the code page
// holds it exactly, else the SID's text ("S-1-5-21-..."): never a look-alike. False where
// neither can be had.
bool AccountName(CString* name);
// Whether the process token's user is LocalSystem (S-1-5-18): the account Windows 2000, XP and
// 2003 run a computer's startup scripts in, and a scheduled task set to run as SYSTEM. A thread
// impersonating another changes nothing; false where the token can't be read.
bool RunsAsSystem();
// This computer's name (NetBIOS), as %COMPUTERNAME% gives it; empty where it can't be had.
CString ComputerName();
// The folder of the program files (C:\Program Files on most PCs), as the system keeps it
// (ProgramFilesDir under HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion, in the process's own
// view), never from the process's environment; without a backslash at its end; empty where it
// can't be had.
CString ProgramFilesFolder();
// The folder this program was started from, with a backslash at its end.
CString ProgramFolder();
// This program's own file, its full path; empty where it can't be had.
CString ProgramPath();
// The process's whole command line in the ANSI code page; false where it holds a character the
// code page can't represent exactly.
bool CommandLine(std::string* line);
// Unicode text (UTF-16 little-endian, else UTF-8) in the ANSI code page; false where a character
// has no exact form there, or the bytes are no such text.
bool AnsiFromUnicode(const std::string& bytes, bool utf16, std::string* text);

// The process arguments as the C runtime splits them; argv[0] is the program. They are taken
// as Unicode and converted to the ANSI code page without best fit: exact[i] is false when
// argument i holds a character that the code page can't represent exactly.
void GetArgs(int* argc, char*** argv, const bool** exact);

// Writes bytes as they are, no line-feed translation, to where a person or a script sees
// them: the standard output the caller set (a file, a pipe, NUL or a console), else the
// process's console, else the parent's console. With none of these the bytes are dropped
// without an error.
void ConsoleWrite(const char* bytes, size_t length);

// A service's state as the Service Control Manager gives it: `state` the current state
// (SERVICE_STOPPED 1, SERVICE_START_PENDING 2, ... SERVICE_RUNNING 4, ... SERVICE_PAUSED 7) where
// `error` is 0; else the Windows error of the call that failed (1060: no such service; 5: access
// refused), and `state` 0. Asks for no more than the right to query the state.
struct ServiceStatus {
    long error;
    uint32_t state;
};
ServiceStatus QueryServiceState(const char* name);

// Starts Windows Sockets asking for version 1.1; true only when exactly 1.1 was granted.
// A started layer is left to the system to release when the process ends.
bool StartSockets();

// Creates the named mutex, initially owned, or opens it when it exists. *existed is true where it
// existed and an administrator's run made it (its owner Administrators, SYSTEM or an
// administrator's account): a name any other account made is no running Kovalith.
// Null when it could neither be created nor opened. The handle stays open until the process ends.
void* CreateInstanceMutex(const char* name, bool* existed);
void ReleaseInstanceMutex(void* mutex);

}  // namespace sys
