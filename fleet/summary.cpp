// The summary of a report folder: groups, order, counts, and the table and CSV that show them.
#include "fleet/summary.h"
#include "fleet/text.h"

#include <algorithm>
#include <unordered_set>

#include "platform/system.h"

namespace fleet {
namespace {

// What the roll-out asked decides: a lock or a change wants the PC locked (under the script's
// password), an unlock wants it open.
Group GroupOf(const Item& item) {
    if (item.noReport || !item.readable || item.report.state == State::kNotLocked ||
        item.report.refused != Refusal::kNone)
        return Group::kNotLocked;
    if (item.report.mode == Mode::kUnlock && item.report.state == State::kLocked) return Group::kStillLocked;
    // Locked, but not for a device in use since before the lock: USB storage works on that PC.
    if (item.report.state == State::kLocked && item.report.device == Device::kInUse) return Group::kDeviceInUse;
    // A lock whose password no check could tell is looked at with those whose state is unknown.
    if (item.report.state == State::kUnknown || item.report.password == Password::kUnknown) return Group::kUnknown;
    if (item.report.password == Password::kOther || item.report.password == Password::kUnreadable)
        return Group::kOtherPassword;
    if (item.report.atStart == State::kNotLocked) return Group::kFoundNotLocked;
    return Group::kRest;
}

// A name or a field as it may be shown: control characters as '?', so that no file name can
// move the cursor, clear a line or ring.
std::string Shown(const std::string& text) {
    std::string shown(text);
    for (char& c : shown)
        if (ControlByte(c)) c = '?';
    return shown;
}

std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}


// An /UNLOCK run that found the PC locked and left it open made the unlock itself.
bool OwnUnlock(const Report& r) {
    return r.mode == Mode::kUnlock && r.atStart == State::kLocked && r.state == State::kNotLocked;
}

// The PC a file stands for: the report's name, else the file's name without ".txt" (the
// listing gives only names that end so).
std::string PcOf(const Item& item) {
    if (item.noReport) return item.fileName;
    if (item.readable) return item.report.name;
    const size_t n = item.fileName.size();
    return n > 4 ? item.fileName.substr(0, n - 4) : item.fileName;
}

}  // namespace

const char* GroupName(Group group) {
    switch (group) {
    case Group::kNotLocked: return "not locked";
    case Group::kStillLocked: return "still locked after /UNLOCK";
    case Group::kDeviceInUse: return "locked, a USB storage device in use";
    case Group::kUnknown: return "unknown";
    case Group::kOtherPassword: return "under another password";
    case Group::kFoundNotLocked: return "found not locked at the start";
    case Group::kRest: break;
    }
    return "locked";
}

void LocalTimes(Item* item) {
    auto shown = [](const std::string& utc) {
        uint64_t fileTime = 0;
        sys::LocalTime local;
        if (utc.empty()) return std::string();
        // A time at the end of the year 9999 is in the year 10000 east of UTC: it stays in UTC.
        if (FileTimeOfUtc(utc, &fileTime) && sys::LocalTimeOf(fileTime, &local) && local.year <= 9999)
            return LocalTimeText(local, false);
        return utc.substr(0, 16) + " UTC";
    };
    if (!item->readable) return;
    item->unlockedLocal = shown(item->report.unlock.utc);
    item->lockedLocal = shown(item->report.lockUtc);
}

std::string LastUnlockText(const Row& row) {
    const Item& item = row.item;
    if (item.noReport || !item.readable || item.report.noRecordFields) return std::string();
    const Report& r = item.report;
    if (r.refused != Refusal::kNone) return RefusalText(r.refused);
    if (row.group == Group::kStillLocked) return "still locked: the start's /UNLOCK did not open it";
    if (r.state != State::kNotLocked && r.atStart != State::kNotLocked) return std::string();
    // The records were read before the run's own unlock: they tell what came before it.
    if (OwnUnlock(r)) return "unlocked by this start's /UNLOCK";
    // The UTC texts sort as the times they are.
    if (r.unlock.way != Way::kNone && (r.lockUtc.empty() || r.unlock.utc >= r.lockUtc))
        return "unlocked by " + Shown(r.unlock.account) + " " + item.unlockedLocal + ", " + WayWord(r.unlock.way);
    if (!r.lockUtc.empty()) return "not unlocked by Kovalith since its lock of " + item.lockedLocal;
    return "no unlock recorded";
}

Fields FieldsOf(const Row& row) {
    const Item& item = row.item;
    const char* age = row.stale ? "stale" : row.future ? "future" : "-";
    const char* listed = row.listed == Listed::kNoList ? "-" : row.listed == Listed::kListed ? "yes" : "no";
    std::string note = LastUnlockText(row);
    const bool readable = !item.noReport && item.readable;
    const Device device = readable ? item.report.device : Device::kNotAsked;
    if (device == Device::kInUse || device == Device::kUnknown)
        note += std::string(note.empty() ? "" : "; ") +
                (device == Device::kInUse ? "a USB storage device in use: usable until it is removed or the PC restarts"
                                          : "whether a USB storage device is in use is unknown");
    if (row.listed == Listed::kNotListed) note += std::string(note.empty() ? "" : "; ") + "not in the list";
    if (item.noReport) return {Shown(item.fileName), "no report", "-", "-", "-", "-", "-", "-", "?", "?", "?", "?", listed, note};
    if (!item.readable)
        return {Shown(item.fileName), "unreadable", "?", "?", "?", "?", age, "?", "?", "?", "?", "?", listed, note};
    const Report& r = item.report;
    const bool records = !r.noRecordFields, unlocked = r.unlock.way != Way::kNone;
    // The start's own unlock came after the records it read: they name what came before it.
    const bool own = OwnUnlock(r);
    return {Shown(r.name),
            device == Device::kInUse ? "locked, in use" : StateWord(r.state),
            StatusText(r.lock),
            StatusText(r.check),
            r.earlierKit && r.check == kNoStatus ? "?" : StateWord(r.atStart),
            r.earlierKit ? "?" : PasswordWord(r.password, r.mode),
            age,
            Shown(r.time),
            !records ? "?" : own ? "this start's /UNLOCK" : unlocked ? Shown(r.unlock.account) : "-",
            !records ? "?" : own ? "-" : OrDash(item.unlockedLocal),
            !records ? "?" : own ? WayWord(Way::kCommandLine) : WayWord(r.unlock.way),
            !records ? "?" : OrDash(item.lockedLocal),
            listed,
            note};
}

Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays,
                  const std::vector<std::string>* expected) {
    Summary summary;
    summary.listGiven = expected != nullptr;
    std::vector<Item> all(items);
    std::unordered_set<std::string> listed, reported;
    for (const Item& item : all) reported.insert(ComputerNameKey(PcOf(item)));
    if (expected) {
        for (const std::string& name : *expected) {
            const std::string key = ComputerNameKey(name);
            listed.insert(key);
            if (!reported.insert(key).second) continue;
            Item missing;
            missing.fileName = name;
            missing.noReport = true;
            all.push_back(missing);
        }
    }
    const uint64_t limit = staleDays * kTicksPerDay;
    for (const Item& item : all) {
        Listed listedAs = Listed::kNoList;
        if (expected) listedAs = listed.count(ComputerNameKey(PcOf(item))) ? Listed::kListed : Listed::kNotListed;
        const bool stale = !item.noReport && now > item.time && now - item.time > limit;
        Row row{item, GroupOf(item), stale, !item.noReport && item.time > now, listedAs};
        summary.rows.push_back(row);
        if (listedAs == Listed::kNotListed) ++summary.notListed;
        if (item.noReport) {
            ++summary.noReport;
            continue;
        }
        // A start refused for its parameters did nothing: its row is among the first to look at,
        // and its state is not known.
        if (item.readable && item.report.refused != Refusal::kNone) {
            ++summary.unknown;
            if (row.stale) ++summary.stale;
            continue;
        }
        switch (row.group) {
        case Group::kNotLocked: ++summary.notLocked; break;
        case Group::kStillLocked: ++summary.stillLocked; break;
        case Group::kDeviceInUse: ++summary.deviceInUse; break;
        case Group::kUnknown: ++summary.unknown; break;
        case Group::kOtherPassword: ++summary.otherPassword; break;
        case Group::kFoundNotLocked: ++summary.foundNotLocked; break;
        case Group::kRest: break;
        }
        // Locked under another password, or found not locked at the start, counts among the
        // locked too, as it always has.
        if (item.readable && item.report.state == State::kLocked) ++summary.locked;
        if (row.stale) ++summary.stale;
    }
    std::stable_sort(summary.rows.begin(), summary.rows.end(), [](const Row& a, const Row& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.item.time != b.item.time) return a.item.time < b.item.time;
        return a.item.fileName < b.item.fileName;
    });
    return summary;
}

std::string CountsLine(const Summary& summary) {
    std::string line = std::to_string(summary.locked) + " locked, " + std::to_string(summary.notLocked) + " not locked, ";
    if (summary.listGiven) line += std::to_string(summary.noReport) + " no report, ";
    line += std::to_string(summary.foundNotLocked) + " found not locked at their start, " + std::to_string(summary.unknown) +
            " unknown, " + std::to_string(summary.otherPassword) + " under another password, " +
            std::to_string(summary.stale) + " stale";
    if (summary.stillLocked) line += ", " + std::to_string(summary.stillLocked) + " still locked after /UNLOCK";
    if (summary.deviceInUse) line += ", " + std::to_string(summary.deviceInUse) + " with a USB storage device in use";
    if (summary.listGiven) line += ", " + std::to_string(summary.notListed) + " not in the list";
    return line + ".";
}

std::string Table(const Summary& summary) {
    // The columns before the note, each as wide as its usual content and never narrower than
    // what it holds, plus a blank: no two fields ever run together (an earlier kit's date is
    // Windows' own, of any length).
    std::string Fields::*const columns[] = {&Fields::name,     &Fields::state, &Fields::lock, &Fields::check,
                                            &Fields::atStart,  &Fields::password, &Fields::age, &Fields::time};
    const char* const headers[] = {"PC", "State", "Lock", "Check", "At start", "Password", "Age", "Reported"};
    size_t widths[] = {16, 12, 5, 6, 11, 12, 6, 21};
    const size_t n = sizeof widths / sizeof widths[0];
    std::vector<Fields> rows;
    for (const Row& row : summary.rows) {
        rows.push_back(FieldsOf(row));
        for (size_t c = 0; c < n; ++c) widths[c] = std::max(widths[c], (rows.back().*columns[c]).size() + 1);
    }
    std::string out;
    for (size_t c = 0; c < n; ++c) out += Pad(headers[c], widths[c]);
    out += "Note\r\n";
    for (const Fields& f : rows) {
        std::string line;
        for (size_t c = 0; c + 1 < n; ++c) line += Pad(f.*columns[c], widths[c]);
        line += f.note.empty() ? f.time : Pad(f.time, widths[n - 1]) + f.note;
        out += line + "\r\n";
    }
    return out + CountsLine(summary) + "\r\n";
}

std::string Csv(const Summary& summary) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    };
    std::string out = "PC,State,Lock,Check,At start,Password,Age,Reported,Unlocked by,Unlocked at,Unlocked how,Locked at,"
                      "Listed\r\n";
    for (const Row& row : summary.rows) {
        Fields f = FieldsOf(row);
        // A field a spreadsheet would take for a formula starts with a quote mark.
        const std::string* all[] = {&f.name,       &f.state,      &f.lock,        &f.check,    &f.atStart,
                                    &f.password,   &f.age,        &f.time,        &f.unlockedBy, &f.unlockedAt,
                                    &f.unlockedHow, &f.lockedAt, &f.listed};
        for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i) {
            std::string text = *all[i];
            if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos && text != "-") text = "'" + text;
            out += (i ? "," : "") + quoted(text);
        }
        out += "\r\n";
    }
    return out;
}

int ExitStatus(const Summary& summary) {
    if (summary.notLocked || summary.unknown || summary.noReport || summary.stillLocked || summary.deviceInUse) return 1;
    return summary.stale ? 3 : 0;
}

}  // namespace fleet
