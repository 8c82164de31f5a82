// The Application event log: the program's event source, its registration, and the events it reports.
#pragma once
#include <cstddef>
#include <cstdint>

// Two implementations exist: win32/event_log.cpp calls advapi32 (RegisterEventSourceW,
// ReportEventW, DeregisterEventSource, the token and account calls); testing/event_log.cpp
// records what was reported, for builds without Windows. Nothing here shows a message, and a
// failure is only returned: the event log never decides an operation.
namespace evlog {

// The source's name, and its key under HKLM, which tells Event Viewer where the texts are.
constexpr char kSource[] = "Kovalith";
constexpr char kSourceKey[] = "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\Kovalith";

// The event types, as ReportEventW takes them (EVENTLOG_ERROR_TYPE, _WARNING_, _INFORMATION_).
enum Type : uint16_t { kError = 1, kWarning = 2, kInformation = 4 };
// TypesSupported: the three types above.
const uint32_t kTypesSupported = 7;

// The source's registration as it stands, and where this program runs from.
struct Registration {
    bool registered = false;   // EventMessageFile names a file...
    bool fileExists = false;   // ...that file exists...
    // ...and it is a Kovalith whose messages are at least this program's: its version
    // resource names the product Kovalith, with a file version no older than this one's.
    bool fileCurrent = false;
    // This program was started from a UNC path, a network drive or a removable drive (a
    // stick, a CD): a file that may be gone when a viewer next needs the texts.
    bool programNotOnFixedDisk = false;
    // This program's path can't stand in EventMessageFile as it is: it holds ';' (the value is
    // a list) or expands to another path (the value is REG_EXPAND_SZ: "%NAME%" is a variable).
    bool programPathUnfit = false;
};
Registration QueryRegistration();
// Writes the source's key: EventMessageFile (REG_EXPAND_SZ, this program's full path, on a
// drive made by subst the path it stands for) and TypesSupported (REG_DWORD kTypesSupported).
// 0, or the Windows error code.
long Register();

// Reports one event under the source, as the account that runs the program: its SID is the
// event's user, and "DOMAIN\user" the first insertion string, before `strings` (text in the
// ANSI code page; line breaks become blanks). At most kMaxStrings strings: more are refused
// (ERROR_INVALID_PARAMETER, nothing reported); each under kMaxString bytes: a longer one is
// reported empty (a path of MAX_PATH characters, two bytes each, fits). 0, or the Windows error code.
const size_t kMaxStrings = 5, kMaxString = 600;
long Report(Type type, uint32_t id, const char* const* strings, size_t count);

}  // namespace evlog
