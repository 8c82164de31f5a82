// A PC's report: its form as one table of columns, through which the startup run writes it and the summary reads it as bytes, nothing in it run or expanded.
#include "fleet/report.h"

#include <vector>

#include "fleet/calendar.h"
#include "fleet/computer_name.h"
#include "fleet/text.h"
#include "res/version.h"
#include "store/lock_registry.h"

namespace fleet {

const char kKitVersion[] = KOVALITH_VERSION_TEXT;

State StateFound(int status) {
    switch (contract::StateAnswer(status)) {
    case contract::Found::kLocked: return State::kLocked;
    case contract::Found::kNotLocked: return State::kNotLocked;
    case contract::Found::kNoState: break;
    }
    return State::kUnknown;
}

namespace {

// The words of each field, in the order of its enum: a format, never translated.
const char* const kStates[] = {"locked", "not locked", "unknown"};
const char* const kPasswords[] = {"given", "other", "unreadable", "-", "unknown"};
const char* const kModes[] = {"lock", "unlock", "change", "unlock for"};
const char* const kPrograms[] = {"local", "share", "pc", "-"};
const char* const kWays[] = {"-", "dialog", "command line"};
const char* const kRefusals[] = {"-", "arguments", "code page", "password file"};
const char* const kDevices[] = {"in use", "not in use", "unknown", "-"};

template <typename E, size_t N>
bool WordOf(const std::string& text, const char* const (&words)[N], E* out) {
    for (size_t i = 0; i < N; ++i)
        if (text == words[i]) {
            *out = static_cast<E>(i);
            return true;
        }
    return false;
}

template <typename E, size_t N>
std::string WordFor(E value, const char* const (&words)[N]) {
    return words[static_cast<size_t>(value)];
}

// "-", or a decimal number of one or two digits without a leading zero.
bool StatusOf(const std::string& text, int* out) {
    if (text == "-") {
        *out = kNoStatus;
        return true;
    }
    long value = 0;
    if (!DecimalOf(text, 2, false, &value)) return false;
    *out = static_cast<int>(value);
    return true;
}

// An account as a record holds it: the store's own rule.
bool AccountOf(const std::string& text) {
    return CLockRegistry::AccountFits(CString(text.data(), text.size()));
}

bool VersionOf(const std::string& text) {
    if (text.empty() || text.size() > 23) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

bool HoldsControlByte(const std::string& text) {
    for (char c : text)
        if (ControlByte(c)) return true;
    return false;
}

// The version each kit wrote in KIT; the earlier kit wrote none.
struct FormVersion {
    ReportForm form;
    const char* version;
};
const FormVersion kFormVersions[] = {
    {ReportForm::kEarlierKit, nullptr}, {ReportForm::k1006, "1.0.0.6"}, {ReportForm::k1007, "1.0.0.7"},
    {ReportForm::k1008, "1.0.0.8"},     {ReportForm::kThisKit, kKitVersion},
};

// A field being read, and what it is read into. A reader returns null where the field is one
// the kit writes, else the reason.
struct Reading {
    const std::string& fileName;
    Report& report;
};
typedef const char* (*ReadField)(const std::string& field, Reading& reading);
typedef std::string (*WriteField)(const Report& report);

struct Column {
    const char* name;  // as docs/fleet-report.md names the report's columns
    ReportForm since;  // the first kit that wrote it
    bool refusedOnly;  // written only by a run refused before it did anything (status 5)
    WriteField write;
    ReadField read;
};

// The report's one line: these fields in this order, each separated by ';', CR LF at its end.
// A kit writes the columns since its own form and those before; KIT stays last, so that the
// version is found where every kit put it.
const Column kColumns[] = {
    // The computer's name, as the file's ("NAME.txt").
    {"NAME", ReportForm::kEarlierKit, false, [](const Report& r) { return r.name; },
     [](const std::string& f, Reading& in) -> const char* {
         // The file's name as Windows matches it, regardless of case: a report written into an
         // earlier kit's pc05.txt keeps that name.
         const std::string& file = in.fileName;
         const std::string suffix = ".TXT";
         if (file.size() <= suffix.size() || ComputerNameKey(file.substr(file.size() - suffix.size())) != suffix ||
             ComputerNameKey(f) != ComputerNameKey(file.substr(0, file.size() - suffix.size())) || !IsComputerName(f))
             return "name";
         in.report.name = f;
         return nullptr;
     }},
    // The local time of the run. The earlier kit wrote Windows' %DATE% %TIME%: any text without a
    // control character, shown as it is.
    {"TIME", ReportForm::kEarlierKit, false, [](const Report& r) { return r.time; },
     [](const std::string& f, Reading& in) -> const char* {
         const bool time = in.report.form == ReportForm::kEarlierKit ? !f.empty() : IsTimeText(f);
         if (!time || HoldsControlByte(f)) return "time";
         in.report.time = f;
         return nullptr;
     }},
    // The state after the run. The earlier kit wrote "not locked" where nothing was checked
    // (fixed in ReadEarlierKit), and never "unknown".
    {"STATE", ReportForm::kEarlierKit, false,
     [](const Report& r) {
         return r.form == ReportForm::kEarlierKit && r.state == State::kUnknown ? std::string("not locked")
                                                                                 : WordFor(r.state, kStates);
     },
     [](const std::string& f, Reading& in) -> const char* {
         if (in.report.form == ReportForm::kEarlierKit && f == "unknown") return "words";
         return WordOf(f, kStates, &in.report.state) ? nullptr : "words";
     }},
    // The status of the run's last lock or unlock, or the kit's own.
    {"LOCK", ReportForm::kEarlierKit, false, [](const Report& r) { return StatusText(r.lock); },
     [](const std::string& f, Reading& in) -> const char* { return StatusOf(f, &in.report.lock) ? nullptr : "words"; }},
    // The last state check's status, "-" where none ran.
    {"CHECK", ReportForm::kEarlierKit, false, [](const Report& r) { return StatusText(r.check); },
     [](const std::string& f, Reading& in) -> const char* { return StatusOf(f, &in.report.check) ? nullptr : "words"; }},
    // The state the first check found. The earlier kit wrote "-" where it found none.
    {"AT START", ReportForm::kEarlierKit, false,
     [](const Report& r) {
         return r.form == ReportForm::kEarlierKit && r.atStart == State::kUnknown ? std::string("-")
                                                                                   : WordFor(r.atStart, kStates);
     },
     [](const std::string& f, Reading& in) -> const char* {
         if (in.report.form == ReportForm::kEarlierKit) {
             if (f == "-") return nullptr;
             if (f == "unknown") return "words";
         }
         return WordOf(f, kStates, &in.report.atStart) ? nullptr : "words";
     }},
    {"PASSWORD", ReportForm::k1006, false, [](const Report& r) { return WordFor(r.password, kPasswords); },
     [](const std::string& f, Reading& in) -> const char* {
         return WordOf(f, kPasswords, &in.report.password) ? nullptr : "words";
     }},
    {"MODE", ReportForm::k1006, false, [](const Report& r) { return WordFor(r.mode, kModes); },
     [](const std::string& f, Reading& in) -> const char* { return WordOf(f, kModes, &in.report.mode) ? nullptr : "words"; }},
    {"PROGRAM", ReportForm::k1007, false, [](const Report& r) { return WordFor(r.program, kPrograms); },
     [](const std::string& f, Reading& in) -> const char* {
         return WordOf(f, kPrograms, &in.report.program) ? nullptr : "words";
     }},
    // The last unlock Kovalith recorded on the PC before the run: the account (any name a record
    // holds, "-" included), its time in UTC, and how; the way tells a record from none.
    {"UNLOCKED BY", ReportForm::k1008, false, [](const Report& r) { return OrDash(r.unlock.account); },
     [](const std::string& f, Reading& in) -> const char* { return in.report.unlock.account = f, nullptr; }},
    {"UNLOCKED AT", ReportForm::k1008, false, [](const Report& r) { return OrDash(r.unlock.utc); },
     [](const std::string& f, Reading& in) -> const char* { return in.report.unlock.utc = f, nullptr; }},
    {"UNLOCKED HOW", ReportForm::k1008, false, [](const Report& r) { return WordFor(r.unlock.way, kWays); },
     [](const std::string& f, Reading& in) -> const char* {
         LastChange& unlock = in.report.unlock;
         if (!WordOf(f, kWays, &unlock.way)) return "words";
         if (unlock.way != Way::kNone) return nullptr;
         if (unlock.account != "-" || unlock.utc != "-") return "combination";
         unlock.account.clear();
         unlock.utc.clear();
         return nullptr;
     }},
    // The last lock recorded (UTC).
    {"LOCKED AT", ReportForm::k1008, false, [](const Report& r) { return OrDash(r.lockUtc); },
     [](const std::string& f, Reading& in) -> const char* {
         if (f == "-") return nullptr;
         if (!IsTimeText(f)) return "words";
         in.report.lockUtc = f;
         return nullptr;
     }},
    {"DEVICE", ReportForm::kThisKit, false, [](const Report& r) { return WordFor(r.device, kDevices); },
     [](const std::string& f, Reading& in) -> const char* { return WordOf(f, kDevices, &in.report.device) ? nullptr : "words"; }},
    // The end of an unlock with one (UTC), kept by a PC not locked.
    {"UNTIL", ReportForm::kThisKit, false, [](const Report& r) { return OrDash(r.untilUtc); },
     [](const std::string& f, Reading& in) -> const char* {
         if (f == "-") return nullptr;
         if (!IsTimeText(f)) return "words";
         in.report.untilUtc = f;
         return nullptr;
     }},
    // Why a start did nothing at all.
    {"REFUSED", ReportForm::k1008, true, [](const Report& r) { return WordFor(r.refused, kRefusals); },
     [](const std::string& f, Reading& in) -> const char* {
         return WordOf(f, kRefusals, &in.report.refused) && in.report.refused != Refusal::kNone ? nullptr : "words";
     }},
    // The kit's version: each kit wrote its own count of fields, so the version and the count go together.
    {"KIT", ReportForm::k1006, false, [](const Report& r) { return r.kit; },
     [](const std::string& f, Reading& in) -> const char* {
         if (!VersionOf(f)) return "words";
         for (const FormVersion& v : kFormVersions)
             if (v.form == in.report.form && f != v.version) return "kit";
         in.report.kit = f;
         return nullptr;
     }},
};

bool Holds(const Column& column, ReportForm form, bool refused) {
    return column.since <= form && (!column.refusedOnly || refused);
}

size_t FieldCount(ReportForm form, bool refused) {
    size_t n = 0;
    for (const Column& column : kColumns) n += Holds(column, form, refused);
    return n;
}

// The form a count of fields is: each kit wrote its own count, one more where a start was refused.
bool FormOf(size_t count, ReportForm* form, bool* refused) {
    for (const FormVersion& v : kFormVersions)
        for (bool why : {false, true}) {
            if (why && FieldCount(v.form, true) == FieldCount(v.form, false)) continue;  // no REFUSED yet
            if (FieldCount(v.form, why) == count) return *form = v.form, *refused = why, true;
        }
    return false;
}

// The earlier kit's "not locked" where it checked nothing (CHECK "-", AT START "-") is unknown.
bool ReadEarlierKit(Report* r) {
    if (r->check != kNoStatus) return true;
    if (r->state != State::kNotLocked || r->atStart != State::kUnknown) return false;
    r->state = State::kUnknown;
    return true;
}

// The records' fields: an unlock whole or not at all.
bool RecordsCombination(const Report& r) {
    if (r.unlock.way == Way::kNone) return r.unlock.account.empty() && r.unlock.utc.empty();
    return AccountOf(r.unlock.account) && IsTimeText(r.unlock.utc);
}

// What the startup run can leave, field by field (fleet/start_plan.cpp):
//  - no state check at the start (no program, a Windows or an account Kovalith refuses, a check
//    that answered no state): CHECK "-", the state unknown, no password asked;
//  - else the last check's status decides the state: 4 locked, 3 not locked, any other unknown;
//  - LOCK is what a lock or unlock can answer (never a state check's 3 or 4, nor /C:'s 13), or
//    the kit's 20, 23 or 24 for a run that could not start, did not end or ended otherwise; 22
//    only where /CHANGE found a third password, or one that can't be read (the state checked
//    after it may say anything);
//  - a password is asked only of a locked PC.
bool Combination(const Report& r) {
    typedef contract::Run Run;
    using contract::KitTakes;
    if (!RecordsCombination(r)) return false;
    // Whether a device is in use is asked of a PC found locked, and only of one.
    if (r.form == ReportForm::kThisKit && (r.device != Device::kNotAsked) != (r.state == State::kLocked)) return false;
    // An end is kept only by a PC not locked; and an unlock with an end is asked by this kit alone.
    if (!r.untilUtc.empty() && r.state != State::kNotLocked) return false;
    if (r.mode == Mode::kUnlockFor && r.form < ReportForm::kThisKit) return false;
    // A refused run did nothing: no Kovalith, no record read.
    if (r.refused != Refusal::kNone)
        return r.lock == kKitUsage && r.check == kNoStatus && r.state == State::kUnknown &&
               r.atStart == State::kUnknown && r.password == Password::kNotChecked && r.program == Program::kNone &&
               r.unlock.way == Way::kNone && r.lockUtc.empty();
    // What the kit starts no Kovalith for: a Windows or an account Kovalith refuses, no program, a
    // new password too long for the lock.
    const bool nothingStarted = r.lock == kKitUnsupportedWindows || r.lock == kExitNotAdministrator ||
                                r.lock == kExitPasswordTooLong;
    const bool aState = StateFound(r.lock) != State::kUnknown;
    if (r.check == kNoStatus) {
        if (r.atStart != State::kUnknown || r.state != State::kUnknown) return false;
        if (r.form == ReportForm::kEarlierKit) return r.lock != kNoStatus && r.lock != kKitOtherPassword;
        if (r.password != Password::kNotChecked) return false;
        // No Kovalith run: the kit started none.
        if (r.form != ReportForm::k1006 && r.program == Program::kNone) return nothingStarted || r.lock == kKitNoProgram;
        // The first state check gave no state; or the kit started nothing.
        return (KitTakes(Run::kStateCheck, r.lock) && !aState) || nothingStarted;
    }
    if (r.atStart == State::kUnknown) return false;
    if (r.state != StateFound(r.check)) return false;
    if (r.form == ReportForm::kEarlierKit) return contract::EarlierKitLock(r.lock);
    if (!KitTakes(Run::kStateCheck, r.check)) return false;
    if (r.form != ReportForm::k1006 && r.program == Program::kNone) return false;  // a state check ran
    // LOCK: the lock's or the unlock's answer; under /CHANGE also a password check's that gave no
    // answer, or the kit's 22 (under a third password, or one that can't be read).
    const bool lockAnswer = KitTakes(r.mode == Mode::kUnlock      ? Run::kUnlock
                                     : r.mode == Mode::kUnlockFor ? Run::kUnlockFor
                                                                  : Run::kLock,
                                     r.lock);
    const bool changeAnswer =
        r.mode == Mode::kChange &&
        (KitTakes(Run::kUnlock, r.lock) ||
         (KitTakes(Run::kPasswordCheck, r.lock) && contract::PasswordAnswer(r.lock) == contract::Checked::kNoAnswer) ||
         r.lock == kKitOtherPassword);
    if (!lockAnswer && !changeAnswer) return false;
    if (r.lock == kKitOtherPassword && r.mode != Mode::kChange) return false;
    return (r.state == State::kLocked) == (r.password != Password::kNotChecked);
}

}  // namespace

std::string Format(const Report& r) {
    std::string line;
    bool first = true;
    for (const Column& column : kColumns) {
        if (!Holds(column, r.form, r.refused != Refusal::kNone)) continue;
        line += (first ? "" : ";") + column.write(r);
        first = false;
    }
    return line + "\r\n";
}

bool Parse(const std::string& fileName, const std::string& bytes, Report* report, std::string* reason) {
    const size_t end = bytes.find("\r\n");
    if (bytes.size() > kMaxReportBytes) return *reason = "too long", false;
    if (end == std::string::npos || end + 2 != bytes.size()) return *reason = "not one line", false;
    // ';' and the line end are bytes below 0x40: never the second byte of a character.
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        size_t next = bytes.find(';', at);
        if (next == std::string::npos || next > end) {
            fields.push_back(bytes.substr(at, end - at));
            break;
        }
        fields.push_back(bytes.substr(at, next - at));
        at = next + 1;
    }
    Report r;
    bool refused = false;
    if (!FormOf(fields.size(), &r.form, &refused)) return *reason = "fields", false;
    Reading reading{fileName, r};
    size_t at = 0;
    for (const Column& column : kColumns) {
        if (!Holds(column, r.form, refused)) continue;
        if (const char* why = column.read(fields[at++], reading)) return *reason = why, false;
    }
    if (r.form == ReportForm::kEarlierKit && !ReadEarlierKit(&r)) return *reason = "combination", false;
    if (!Combination(r)) return *reason = "combination", false;
    *report = r;
    return true;
}

const char* DeviceWord(Device device) { return kDevices[static_cast<int>(device)]; }

}  // namespace fleet
