// The operating system as the tests present it to the program: set by tests, read by the program.
#pragma once
#include <string>
#include <vector>

#include "platform/system.h"

namespace sys {
namespace standin {

struct Group {
    std::string sid;  // text form, e.g. "S-1-5-32-544"
    uint32_t attributes;
};

// How each token call answers; the defaults are an administrator's process token.
struct Token {
    uint32_t threadOpenError = 1008;
    uint32_t processOpenError = 0;
    uint32_t lengthError = 122;
    uint32_t fetchError = 0;
    uint32_t buildError = 0;
    std::vector<Group> groups;        // the process token's
    std::vector<Group> threadGroups;  // an impersonating thread's own (threadOpenError 0)
};

// Token users a test sets: the account a startup script runs in, an administrator, and another.
const char kLocalSystem[] = "S-1-5-18";
const char kAnAdministrator[] = "S-1-5-21-1004336348-1177238915-682003330-500";
const char kAnotherUser[] = "S-1-5-21-1004336348-1177238915-682003330-1003";

struct System {
    VersionRecord version{2, 5, 1};  // Windows XP
    Token token;
    bool japanese = true;  // the ANSI code page is 932
    // The system time as a FILETIME count; 0: the real time.
    uint64_t fileTime = 0;
    std::vector<std::string> args{"Kovalith.exe"};
    // Indexes of the arguments that hold a character the ANSI code page can't represent exactly.
    std::vector<size_t> inexactArgs;
    std::string console;  // everything written to the console
    // Token calls that obtained something, and releases: the two must balance.
    int obtained = 0, released = 0;
    // The calls made, in order, by name: the token's ("thread", "process", "length", "groups",
    // "build"), the version query ("version"), the arguments ("args") and the start-up's
    // ("sockets", "mutex", "release").
    std::vector<std::string> calls;
    bool socketsFail = false;
    bool mutexExists = false;  // another process holds the mutex
    bool mutexAdministrators = true;  // and its owner is Administrators, SYSTEM or an administrator
    bool mutexOwned = false;   // this process created it and has not released it
    LocalTime localTime{2026, 12, 13, 8, 5, 9};
    // The time zone's offset from UTC, for LocalTimeOf: Japan's by default.
    int utcOffsetMinutes = 9 * 60;
    // The process token's user, as a SID's text: LocalSystem (kLocalSystem) where a start runs
    // the program, an administrator's by default.
    std::string tokenUser = kAnAdministrator;
    // The account the program runs as, as AccountName gives it; empty: none can be had.
    std::string account = "KOVALITH-PC\\admin";
    std::string computerName = "PC-A";
    std::string programFiles = "C:\\Program Files";
    std::string programFolder = "\\\\server\\kovalith\\";
    std::string programName = "Kovalith.exe";  // this program's file, in programFolder
    // What the Service Control Manager answers for every service: stopped, by default. The
    // names asked, in order, are in serviceQueries.
    ServiceStatus service{0, 1};
    std::vector<std::string> serviceQueries;
    std::string commandLine;    // the fleet program's, in the code page
    bool commandLineExact = true;
};

System& TheSystem();
void Reset();

// A group list that holds the Administrators alias, as an administrator's token does.
std::vector<Group> AdministratorGroups();

}  // namespace standin
}  // namespace sys
