// A PC's report: written by the startup run, read by the summary as bytes, nothing in it run or expanded.
#include "fleet/report.h"
#include "fleet/text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "res/version.h"
#include "store/lock_registry.h"

namespace fleet {

const char kKitVersion[] = KOVALITH_VERSION_TEXT;

bool KitTakes(contract::Run run, int status) {
    return contract::MayAnswer(run, status) || status == kExitOk || status == kKitNoProgram || status == kKitNoAnswer ||
           status == kKitAbnormalEnd;
}

State StateFound(int status) {
    switch (contract::StateAnswer(status)) {
    case contract::Found::kLocked: return State::kLocked;
    case contract::Found::kNotLocked: return State::kNotLocked;
    case contract::Found::kNoState: break;
    }
    return State::kUnknown;
}

namespace {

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

bool Digits(const std::string& text, size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A run of digits already checked (Digits).
int Number(const std::string& text, size_t at, size_t count) {
    long value = 0;
    DecimalOf(text.substr(at, count), count, true, &value);
    return static_cast<int>(value);
}

// YYYY/MM/DD HH:MM:SS, a time a PC's clock can show (SYSTEMTIME: from the year 1601 on).
bool TimeOf(const std::string& text) {
    if (!(text.size() == 19 && Digits(text, 0, 4) && text[4] == '/' && Digits(text, 5, 2) && text[7] == '/' &&
          Digits(text, 8, 2) && text[10] == ' ' && Digits(text, 11, 2) && text[13] == ':' && Digits(text, 14, 2) &&
          text[16] == ':' && Digits(text, 17, 2)))
        return false;
    const int year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1601 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] && Number(text, 11, 2) <= 23 &&
           Number(text, 14, 2) <= 59 && Number(text, 17, 2) <= 59;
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

// The records' fields: an unlock whole or not at all.
bool RecordsCombination(const Report& r) {
    if (r.unlock.way == Way::kNone) return r.unlock.account.empty() && r.unlock.utc.empty();
    return AccountOf(r.unlock.account) && TimeOf(r.unlock.utc);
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
    if (!RecordsCombination(r)) return false;
    // Whether a device is in use is asked of a PC found locked, and only of one.
    if (!r.noDeviceField && (r.device != Device::kNotAsked) != (r.state == State::kLocked)) return false;
    // An end is kept only by a PC not locked; and an unlock with an end is asked by this kit alone.
    if (!r.untilUtc.empty() && r.state != State::kNotLocked) return false;
    if (r.mode == Mode::kUnlockFor && r.noDeviceField) return false;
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
        if (r.earlierKit) return r.lock != kNoStatus && r.lock != kKitOtherPassword;
        if (r.password != Password::kNotChecked) return false;
        // No Kovalith run: the kit started none.
        if (!r.noProgramField && r.program == Program::kNone) return nothingStarted || r.lock == kKitNoProgram;
        // The first state check gave no state; or the kit started nothing.
        return (KitTakes(Run::kStateCheck, r.lock) && !aState) || nothingStarted;
    }
    if (r.atStart == State::kUnknown) return false;
    if (r.state != StateFound(r.check)) return false;
    // The earlier kit's LOCK: any status of Kovalith's but a check's, or the kit's 20, 22, 23.
    if (r.earlierKit)
        return r.lock != kNoStatus && !aState && r.lock != kExitStoredPasswordUnreadable &&
               (r.lock <= kExitStoredPasswordUnreadable || r.lock == kKitNoProgram || r.lock == kKitOtherPassword ||
                r.lock == kKitNoAnswer);
    if (!KitTakes(Run::kStateCheck, r.check)) return false;
    if (!r.noProgramField && r.program == Program::kNone) return false;  // a state check ran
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

// A computer's name as Windows allows it: 1 to 15 bytes, no control character, no separator of
// the report's, nothing a file name can't hold.
bool IsComputerName(const std::string& text) {
    if (text.empty() || text.size() > kMaxComputerName) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A double-byte character (ソ, 表...) is a letter of the name, whatever its second byte.
        if (sys::LeadByte(c)) {
            if (++i == text.size()) return false;
            continue;
        }
        if (c < 0x20 || c == 0x7F || std::strchr(";\\/:*?\"<>|", c)) return false;
    }
    return true;
}

std::string ComputerNameKey(const std::string& name) {
    std::string key(name);
    for (size_t i = 0; i < key.size(); ++i) {
        // A double-byte character stays as it is, whatever its second byte.
        if (sys::LeadByte(static_cast<unsigned char>(key[i]))) ++i;
        else if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    }
    return key;
}

std::string Format(const Report& r) {
    return r.name + ";" + r.time + ";" + kStates[static_cast<int>(r.state)] + ";" + StatusText(r.lock) + ";" +
           StatusText(r.check) + ";" + kStates[static_cast<int>(r.atStart)] + ";" + kPasswords[static_cast<int>(r.password)] +
           ";" + kModes[static_cast<int>(r.mode)] + ";" + kPrograms[static_cast<int>(r.program)] + ";" +
           OrDash(r.unlock.account) + ";" + OrDash(r.unlock.utc) + ";" + kWays[static_cast<int>(r.unlock.way)] + ";" +
           OrDash(r.lockUtc) + ";" +
           (r.noDeviceField ? "" : std::string(kDevices[static_cast<int>(r.device)]) + ";" + OrDash(r.untilUtc) + ";") +
           (r.refused == Refusal::kNone ? "" : std::string(kRefusals[static_cast<int>(r.refused)]) + ";") + r.kit + "\r\n";
}

bool Parse(const std::string& fileName, const std::string& bytes, Report* report, std::string* reason) {
    Report r;
    const size_t end = bytes.find("\r\n");
    if (bytes.size() > kMaxReportBytes) return *reason = "too long", false;
    if (end == std::string::npos || end + 2 != bytes.size()) return *reason = "not one line", false;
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
    const size_t count = fields.size();
    if (count != 17 && count != 16 && count != 15 && count != 14 && count != 10 && count != 9 && count != 6)
        return *reason = "fields", false;
    // This kit: DEVICE and UNTIL before KIT (sixteen fields; seventeen refused, REFUSED last but
    // KIT). The kit of 1.0.0.8: neither (fourteen; fifteen refused).
    r.noDeviceField = count < 16;
    if (!r.noDeviceField) {
        if (!WordOf(fields[13], kDevices, &r.device)) return *reason = "words", false;
        if (fields[14] != "-" && !TimeOf(fields[14])) return *reason = "words", false;
        if (fields[14] != "-") r.untilUtc = fields[14];
    }
    if ((count == 17 || count == 15) && (!WordOf(fields[count - 2], kRefusals, &r.refused) || r.refused == Refusal::kNone))
        return *reason = "words", false;
    r.earlierKit = fields.size() == 6;
    r.noProgramField = fields.size() == 9;
    r.noRecordFields = fields.size() <= 10;
    if (!r.noRecordFields) {
        // The account is any name a record holds, "-" included: the way tells a record from none.
        if (!WordOf(fields[11], kWays, &r.unlock.way)) return *reason = "words", false;
        if (r.unlock.way != Way::kNone) r.unlock.account = fields[9], r.unlock.utc = fields[10];
        else if (fields[9] != "-" || fields[10] != "-") return *reason = "combination", false;
        if (fields[12] != "-" && !TimeOf(fields[12])) return *reason = "words", false;
        if (fields[12] != "-") r.lockUtc = fields[12];
    }
    // The file's name as Windows matches it, regardless of case: a report written into an earlier
    // kit's pc05.txt keeps that name.
    const std::string suffix = ".TXT";
    if (fileName.size() <= suffix.size() || ComputerNameKey(fileName.substr(fileName.size() - suffix.size())) != suffix ||
        ComputerNameKey(fields[0]) != ComputerNameKey(fileName.substr(0, fileName.size() - suffix.size())) ||
        !IsComputerName(fields[0]))
        return *reason = "name", false;
    r.name = fields[0];
    // The earlier kit wrote the date as Windows' %DATE% %TIME% give it: any text without a
    // control character, shown as it is.
    bool time = r.earlierKit ? !fields[1].empty() : TimeOf(fields[1]);
    for (unsigned char c : fields[1])
        if (c < 0x20 || c == 0x7F) time = false;
    if (!time) return *reason = "time", false;
    r.time = fields[1];
    if (!r.earlierKit) {
        if (!WordOf(fields[2], kStates, &r.state) || !StatusOf(fields[3], &r.lock) || !StatusOf(fields[4], &r.check) ||
            !WordOf(fields[5], kStates, &r.atStart) || !WordOf(fields[6], kPasswords, &r.password) ||
            !WordOf(fields[7], kModes, &r.mode) || !VersionOf(fields.back()) ||
            (!r.noProgramField && !WordOf(fields[8], kPrograms, &r.program)))
            return *reason = "words", false;
        r.kit = fields.back();
        // Each kit wrote its own count of fields: the version and the count go together.
        const char* const kit = count == 9 ? "1.0.0.6" : count == 10 ? "1.0.0.7"
                              : r.noDeviceField ? "1.0.0.8" : kKitVersion;
        if (r.kit != kit) return *reason = "kit", false;
    } else {
        // The earlier kit's words: "locked" or "not locked", "-" for a state it did not find at
        // the start; it wrote "not locked" where nothing was checked, which is unknown.
        if (fields[2] == "unknown" || fields[5] == "unknown" || !WordOf(fields[2], kStates, &r.state) ||
            !StatusOf(fields[3], &r.lock) || !StatusOf(fields[4], &r.check) ||
            !(fields[5] == "-" || WordOf(fields[5], kStates, &r.atStart)))
            return *reason = "words", false;
        if (r.check == kNoStatus) {
            if (r.state != State::kNotLocked || fields[5] != "-") return *reason = "combination", false;
            r.state = State::kUnknown;
        }
    }
    if (!Combination(r)) return *reason = "combination", false;
    *report = r;
    return true;
}

const char* DeviceWord(Device device) { return kDevices[static_cast<int>(device)]; }

namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and back (H. Hinnant's).
int64_t DaysOf(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

const int64_t kDays1601To1970 = 134774;
const uint64_t kTicksPerSecond = 10000000;

}  // namespace

bool IsTimeText(const std::string& text) { return TimeOf(text); }

std::string LocalTimeText(const sys::LocalTime& t, bool seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return std::string(text, seconds ? 19 : 16);
}

std::string UtcText(uint64_t fileTime) {
    if (fileTime >= CLockRegistry::kRecordTimeEnd) return std::string();
    const int64_t seconds = static_cast<int64_t>(fileTime / kTicksPerSecond);
    const int64_t days = seconds / 86400 - kDays1601To1970 + 719468, rest = seconds % 86400;
    const int64_t era = days / 146097, dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}

bool FileTimeOfUtc(const std::string& text, uint64_t* fileTime) {
    if (!TimeOf(text)) return false;
    const int64_t days = DaysOf(Number(text, 0, 4), static_cast<unsigned>(Number(text, 5, 2)),
                                static_cast<unsigned>(Number(text, 8, 2))) + kDays1601To1970;
    const int64_t seconds = days * 86400 + Number(text, 11, 2) * 3600 + Number(text, 14, 2) * 60 + Number(text, 17, 2);
    *fileTime = static_cast<uint64_t>(seconds) * kTicksPerSecond;
    return true;
}

}  // namespace fleet
