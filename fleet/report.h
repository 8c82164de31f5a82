// A PC's report: the one-line file the startup run writes to the report folder, its format, and a strict reading of it.
#pragma once
#include <string>

#include "contract/fleet.h"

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

// The kits whose reports the summary reads, oldest first; each wrote the columns of those before
// it and its own (the table of columns in fleet/report.cpp). A share keeps the reports of PCs
// that have not started since an older kit was replaced: every one of them stays readable.
enum class ReportForm {
    kEarlierKit,  // lock-usb.bat of 1.0.0.5: a batch file, its date as Windows' %DATE% %TIME% gave it
    k1006,        // the first KovalithFleet.exe: PASSWORD, MODE and KIT
    k1007,        // PROGRAM: which Kovalith.exe ran
    k1008,        // who unlocked and locked last, and why a start was refused
    kThisKit,     // DEVICE and UNTIL
};

// One PC's run, as its report holds it. The fields a form lacks keep their defaults here.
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
    Refusal refused = Refusal::kNone;
    ReportForm form = ReportForm::kThisKit;
};

// What a state check's answer says: locked, not locked, or unknown (no state).
State StateFound(int status);

// The report's line, in its form's columns, CR LF at its end.
std::string Format(const Report& report);

// The largest report the kit writes (an account of 255 bytes included), with room to spare: a
// larger file is no report of the kit's.
const size_t kMaxReportBytes = 640;

// Reads the bytes of the file `fileName` (its name in the folder, "NAME.txt"). True and the
// report where the bytes are exactly what a kit writes: its name that of its file, every field
// one of its words or numbers, as many fields as its kit wrote, and the fields a combination the
// kit can write. Else false and the reason, in a few words (for a person debugging, never shown).
bool Parse(const std::string& fileName, const std::string& bytes, Report* report, std::string* reason);

// The report's word for DEVICE.
const char* DeviceWord(Device device);

}  // namespace fleet
