// A PC's report: the one-line file the startup run writes to the report folder, its format, and a strict reading of it.
#pragma once
#include <string>

#include "contract/kovalith.h"
#include "platform/system.h"

// Words, as the kit and its guides use them: a "report" is only this file, one per PC. Kovalith's
// /I: is the "state check"; what a lock or unlock leaves in the Application log is an "event";
// the administrator's overview of the reports is the "summary".
namespace fleet {

// The kit's version, written into every report: the programs' own (res/version.h).
extern const char kKitVersion[];

enum class State { kLocked, kNotLocked, kUnknown };
// Whether the PC is locked under the password the startup script gave (asked with /C:): the
// lock's, another, one that can't be read; not asked; asked, and /C: gave no answer (another
// copy running, a time-out, a crash).
enum class Password { kGiven, kOther, kUnreadable, kNotChecked, kUnknown };
// What the startup script was set to do: lock, unlock (/UNLOCK), change the password (/CHANGE);
// or an administrator at the PC: unlock until an end (/UNLOCK:minutes), when the PC locks again.
enum class Mode { kLock, kUnlock, kChange, kUnlockFor };
// Which Kovalith.exe the run started: the copy it had just written in the administrators'
// folder; the one beside the kit, where that copy could not be made; the PC's own, where none
// was beside the kit; none.
enum class Program { kLocal, kShare, kPc, kNone };

// Why a run did nothing at all: none (it ran); its parameters were not understood; one holds a
// character outside the code page; a password file gave no password it can pass on.
enum class Refusal { kNone, kArguments, kCodePage, kPasswordFile };

// How the last unlock was made, as the PC's record says: none recorded, the dialog, the command line.
enum class Way { kNone, kDialog, kCommandLine };
// A change of the state as the PC's record had it when the run started (before its own lock).
struct LastChange {
    std::string account;  // DOMAIN\name (or the account's SID), code page 932
    std::string utc;      // YYYY/MM/DD HH:MM:SS, UTC
    Way way = Way::kNone;  // kNone: no record, and the two texts empty
};

// Whether a USB storage device was still in use when the run ended locked (its driver loaded,
// so the device stays usable until it is removed or the PC restarts), as the service manager
// answered: in use, not in use, unknown (no answer); not asked where the PC was not found locked.
enum class Device { kInUse, kNotInUse, kUnknown, kNotAsked };

// A status field that holds none ("-").
const int kNoStatus = -1;

// One line, sixteen fields, each separated by ';', ended by CR LF:
//   NAME;YYYY/MM/DD HH:MM:SS;STATE;LOCK;CHECK;AT START;PASSWORD;MODE;PROGRAM;
//   UNLOCKED BY;UNLOCKED AT;UNLOCKED HOW;LOCKED AT;DEVICE;UNTIL;KIT
// NAME the computer's name, as the file's ("NAME.txt"); the local time of the run; STATE and AT
// START "locked", "not locked" or "unknown" (after the run, and as the first state check found
// it); LOCK the status of the run's last lock or unlock, or the kit's own (20, 21, 8...);
// CHECK the last state check's status, or "-" where none ran; PASSWORD "given", "other",
// "unreadable", "unknown" (no answer) or "-" (not asked); MODE "lock", "unlock", "change" or
// "unlock for";
// PROGRAM "local", "share", "pc" or "-" (see Program); UNLOCKED BY, AT and HOW the last unlock
// Kovalith recorded on the PC before the run (the account, its time in UTC, "dialog" or
// "command line"), all three "-" where none was recorded; LOCKED AT the time (UTC) of the last
// lock recorded, or "-"; DEVICE "in use", "not in use" or "unknown" where STATE is "locked"
// (see Device), else "-"; UNTIL, where STATE is "not locked" and the PC keeps the end of an unlock
// with one, that end (UTC), when it locks again, else "-"; KIT the kit's version.
// A run refused before it did anything (status 5) writes one field more, REFUSED, before KIT:
// "arguments", "code page" or "password file" (see Refusal); STATE and AT START "unknown", LOCK
// 5, CHECK, PASSWORD, PROGRAM, the records, DEVICE and UNTIL "-".
// Reports of the kit of 1.0.0.8 hold the same but DEVICE and UNTIL (fourteen fields, fifteen refused); of
// 1.0.0.7 hold the same but the four of the records (ten fields); those of
// 1.0.0.6 not PROGRAM either (nine); those of the earlier kit (lock-usb.bat of version 1.0.0.5)
// the first six only.
struct Report {
    std::string name;
    std::string time;
    State state = State::kUnknown;
    int lock = kNoStatus;
    int check = kNoStatus;
    State atStart = State::kUnknown;
    Password password = Password::kNotChecked;
    Mode mode = Mode::kLock;
    Program program = Program::kLocal;
    LastChange unlock;
    std::string lockUtc;  // empty: no lock recorded
    Device device = Device::kNotAsked;
    std::string untilUtc;  // empty: no end kept
    std::string kit;
    Refusal refused = Refusal::kNone;  // fifteen fields where not kNone
    bool earlierKit = false;  // six fields: no password, mode or version
    bool noProgramField = false;  // nine fields: the kit of 1.0.0.6
    bool noRecordFields = false;  // ten fields or fewer: no kit before 1.0.0.8 read the records
    bool noDeviceField = false;   // no kit before 1.0.0.9 asked whether a device was in use, or kept an end
};

// What the kit takes from a run of Kovalith: what the contract lets Kovalith answer (see
// contract/kovalith.h), the 0 the first version gives to every run (it chooses no status: the PC's
// own copy may be one), and the kit's own 20, 23 and 24 for a run that could not start, did not
// end or ended otherwise. The start-up run takes any other status for the kit's 24, and the
// summary reads no other: one rule, so that the two never drift apart.
bool KitTakes(contract::Run run, int status);
// What a state check's answer says: locked, not locked, or unknown (no state).
State StateFound(int status);

std::string Format(const Report& report);

// A computer's name as Windows allows it (1 to 15 bytes, no control character, nothing a file
// name can't hold): what a report's name, and a name of the expected list, must be.
bool IsComputerName(const std::string& text);
// The longest computer name Windows allows, in bytes of the system's code page.
const size_t kMaxComputerName = 15;
// A computer name as Windows compares it, so that two names are the same PC where their keys
// are equal: ASCII letters in upper case; a double-byte character as it is, whatever its second byte.
std::string ComputerNameKey(const std::string& name);

// The largest report the kit writes (an account of 255 bytes included), with room to spare: a
// larger file is no report of the kit's.
const size_t kMaxReportBytes = 640;

// A FILETIME count (UTC) as the report's UTC fields write it, and back; false for a count past
// the year 9999, and for a text that is no such time.
std::string UtcText(uint64_t fileTime);
bool FileTimeOfUtc(const std::string& text, uint64_t* fileTime);
// A time of this PC's clock as the kit writes it: YYYY/MM/DD HH:MM:SS, or without the seconds.
std::string LocalTimeText(const sys::LocalTime& time, bool seconds);
// Whether a text is a time as the kit writes its times: YYYY/MM/DD HH:MM:SS, one a clock can show.
bool IsTimeText(const std::string& text);

// Reads the bytes of the file `fileName` (its name in the folder, "NAME.txt"). True and the
// report where the bytes are exactly what the kit writes: its name that of its file, every
// field one of its words or numbers, and the fields a combination the kit can write. Else false
// and the reason, in a few words.
bool Parse(const std::string& fileName, const std::string& bytes, Report* report, std::string* reason);

// The report's word for DEVICE.
const char* DeviceWord(Device device);

}  // namespace fleet
