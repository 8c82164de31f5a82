// The summary of a report folder: groups, order, counts, and the table and CSV that show them.
#include "fleet/summary.h"
#include "fleet/calendar.h"
#include "fleet/computer_name.h"
#include "fleet/text.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "platform/system.h"

namespace fleet {
namespace {

}  // namespace

bool EndNoKitWrites(const Item& item) {
    uint64_t end = 0;
    sys::LocalTime limit;
    const uint64_t longest = static_cast<uint64_t>(contract::kMaxUnlockMinutes) * 60 * 10000000 + kFutureTolerance;
    if (!item.readable || !FileTimeOfUtc(item.report.untilUtc, &end) || end <= longest) return false;
    // Both YYYY/MM/DD HH:MM:SS, read in this PC's zone as ClockAhead reads them: the later time is
    // the greater text. A report without a time of its own has nothing to measure the end by.
    return IsTimeText(item.report.time) && sys::LocalTimeOf(end - longest, &limit) &&
           LocalTimeText(limit, true) > item.report.time;
}

namespace {

// Whether the report's PC keeps an end still to come at `now`: not locked until then, on purpose.
// An end no kit writes is none: the PC is not locked, with no time it will lock again.
bool UntilToCome(const Item& item, uint64_t now) {
    uint64_t end = 0;
    return item.readable && FileTimeOfUtc(item.report.untilUtc, &end) && now < end && !EndNoKitWrites(item);
}

Group GroupOf(const Item& item, uint64_t now) {
    if (item.noReport) return Group::kNoReport;
    if (item.report.refused == Refusal::kNone && item.report.state == State::kNotLocked && UntilToCome(item, now))
        return Group::kUnlockedUntil;
    if (item.readable && item.report.refused == Refusal::kNone && item.report.mode == Mode::kUnlock &&
        item.report.state == State::kNotLocked)
        return Group::kUnlocked;
    if (!item.readable || item.report.state == State::kNotLocked || item.report.refused != Refusal::kNone)
        return Group::kNotLocked;
    if (item.report.mode == Mode::kUnlock && item.report.state == State::kLocked) return Group::kStillLocked;
    // Locked, but not for a device in use since before the lock: USB storage works on that PC.
    if (item.report.state == State::kLocked && item.report.device == Device::kInUse) return Group::kDeviceInUse;
    // A lock whose password no check could tell is looked at with those whose state is unknown.
    if (item.report.state == State::kUnknown || item.report.password == Password::kUnknown) return Group::kUnknown;
    if (item.report.password == Password::kOther || item.report.password == Password::kUnreadable)
        return Group::kOtherPassword;
    if (item.report.atStart == State::kNotLocked) return Group::kFoundNotLocked;
    return Group::kLockedUnderScriptPassword;
}

// A name or a field as it may be shown: control characters as '?', so that no file name can
// move the cursor, clear a line or ring.
std::string Shown(const std::string& text) {
    std::string shown(text);
    for (char& c : shown)
        if (ControlByte(c)) c = '?';
    return shown;
}

// The report's words as the summary shows them, in its language.
std::string StateShown(State state) {
    switch (state) {
    case State::kLocked: return Phrase(Word::kStateLocked);
    case State::kNotLocked: return Phrase(Word::kStateNotLocked);
    case State::kUnknown: break;
    }
    return Phrase(Word::kStateUnknown);
}

std::string PasswordShown(Password password, Mode mode) {
    switch (password) {
    case Password::kGiven: return Phrase(Word::kPasswordGiven);
    case Password::kOther: return Phrase(mode == Mode::kChange ? Word::kPasswordNotChanged : Word::kPasswordOther);
    case Password::kUnreadable: return Phrase(Word::kPasswordUnreadable);
    case Password::kUnknown: return Phrase(Word::kPasswordUnknown);
    case Password::kNotChecked: break;
    }
    return "-";
}

std::string WayShown(Way way) {
    switch (way) {
    case Way::kDialog: return Phrase(Word::kWayDialog);
    case Way::kCommandLine: return Phrase(Word::kWayCommandLine);
    case Way::kNone: break;
    }
    return "-";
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

const char* GroupName(Group group) { return Phrase(kGroups[static_cast<int>(group)].name); }

namespace {

// The offset from UTC of this PC's clock at a moment, in minutes; false where it can't tell.
bool ZoneMinutes(uint64_t fileTime, int* minutes) {
    sys::LocalTime local;
    uint64_t asUtc = 0;
    if (!sys::LocalTimeOf(fileTime, &local) || local.year > 9999 || !FileTimeOfUtc(LocalTimeText(local, true), &asUtc))
        return false;
    const int64_t second = static_cast<int64_t>(fileTime - fileTime % 10000000);
    *minutes = static_cast<int>((static_cast<int64_t>(asUtc) - second) / 600000000);
    return true;
}

std::string ZoneOfMinutes(int minutes) {
    const int whole = minutes < 0 ? -minutes : minutes;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', whole / 60 % 100, whole % 60);
    return PhraseWith(Word::kZone, text);
}

}  // namespace

std::string ZoneText(uint64_t fileTime) {
    int minutes = 0;
    return ZoneMinutes(fileTime, &minutes) ? ZoneOfMinutes(minutes) : std::string("UTC");
}

std::string TimeShown(uint64_t fileTime, uint64_t now) {
    sys::LocalTime local;
    int minutes = 0, nowMinutes = 0;
    // A time at the end of the year 9999 is in the year 10000 east of UTC: it stays in UTC.
    if (!ZoneMinutes(fileTime, &minutes) || !sys::LocalTimeOf(fileTime, &local)) {
        const std::string utc = UtcText(fileTime);
        return utc.empty() ? std::string("?") : utc + " UTC";
    }
    std::string text = LocalTimeText(local, true);
    if (!ZoneMinutes(now, &nowMinutes) || nowMinutes != minutes) text += " " + ZoneOfMinutes(minutes);
    return text;
}

bool ClockAhead(const Item& item, uint64_t now) {
    sys::LocalTime limit;
    if (!item.readable || !IsTimeText(item.report.time) || !sys::LocalTimeOf(now + kFutureTolerance, &limit)) return false;
    // Both YYYY/MM/DD HH:MM:SS: in that form the later time is the greater text.
    return item.report.time > LocalTimeText(limit, true);
}

void LocalTimes(Item* item, uint64_t now) {
    auto shown = [now](const std::string& utc) {
        uint64_t fileTime = 0;
        if (utc.empty()) return std::string();
        if (FileTimeOfUtc(utc, &fileTime)) return TimeShown(fileTime, now);
        return utc + " UTC";
    };
    if (!item->readable) return;
    item->unlockedLocal = shown(item->report.unlock.utc);
    item->lockedLocal = shown(item->report.lockUtc);
    item->untilLocal = shown(item->report.untilUtc);
}

std::string LastUnlockText(const Row& row) {
    const Item& item = row.item;
    if (item.noReport || !item.readable || item.report.form < ReportForm::k1008) return std::string();
    const Report& r = item.report;
    switch (r.refused) {
    case Refusal::kArguments: return Phrase(Word::kRefusedArguments);
    case Refusal::kCodePage: return Phrase(Word::kRefusedCodePage);
    case Refusal::kPasswordFile: return Phrase(Word::kRefusedPasswordFile);
    case Refusal::kNone: break;
    }
    if (row.group == Group::kStillLocked) return Phrase(Word::kNoteStillLocked);
    // An unlock with an end: until when, and who made it (the run's own record, read after it).
    if (row.group == Group::kUnlockedUntil)
        return PhraseWith(Word::kNoteUnlockedUntil, item.untilLocal, Shown(r.unlock.account), item.unlockedLocal);
    if (r.state == State::kNotLocked && !item.untilLocal.empty()) {
        const bool noKit = EndNoKitWrites(item);
        // Its end has come: before the report was written (the relock did not run), or since, and
        // no report has said the PC locked again (a task deleted, the PC off at that time). Who
        // unlocked it, where the record says.
        uint64_t end = 0;
        const bool missed = FileTimeOfUtc(r.untilUtc, &end) && end <= item.time;
        std::string note = PhraseWith(noKit    ? Word::kNoteUntilNoKit
                                      : missed ? Word::kNoteUntilMissed
                                               : Word::kNoteUntilPassed,
                                      item.untilLocal);
        // Each of those notes is a sentence of its own: who unlocked is the next one.
        if (r.unlock.way != Way::kNone)
            note += Phrase(Word::kNoteSentenceSeparator) +
                    PhraseWith(Word::kNoteUnlockedBy, Shown(r.unlock.account), item.unlockedLocal, WayShown(r.unlock.way));
        return note;
    }
    if (r.state != State::kNotLocked && r.atStart != State::kNotLocked) return std::string();
    // The records were read before the run's own unlock: they tell what came before it.
    if (OwnUnlock(r)) return Phrase(Word::kNoteOwnUnlock);
    // The UTC texts sort as the times they are.
    if (r.unlock.way != Way::kNone && (r.lockUtc.empty() || r.unlock.utc >= r.lockUtc))
        return PhraseWith(Word::kNoteUnlockedBy, Shown(r.unlock.account), item.unlockedLocal, WayShown(r.unlock.way));
    if (!r.lockUtc.empty()) return PhraseWith(Word::kNoteNotUnlockedSince, item.lockedLocal);
    return Phrase(Word::kNoteNoUnlock);
}

Fields FieldsOf(const Row& row) {
    const Item& item = row.item;
    const std::string age = row.stale ? Phrase(Word::kAgeStale) : row.future ? Phrase(Word::kAgeFuture) : "-";
    const std::string listed = row.listed == Listed::kNoList ? "-" : Phrase(row.listed == Listed::kListed ? Word::kListedYes : Word::kListedNo);
    const std::string group = GroupName(row.group);
    std::string note = LastUnlockText(row);
    const Device device = !item.noReport && item.readable ? item.report.device : Device::kNotAsked;
    if (device == Device::kInUse || device == Device::kUnknown)
        note += (note.empty() ? std::string() : Phrase(Word::kNoteSeparator)) +
                Phrase(device == Device::kInUse ? Word::kNoteDeviceInUse : Word::kNoteDeviceUnknown);
    if (row.listed == Listed::kNotListed) note += (note.empty() ? std::string() : Phrase(Word::kNoteSeparator)) + Phrase(Word::kNoteNotListed);
    if (item.noReport)
        return {Shown(item.fileName), group, Phrase(Word::kStateNoReport), "-", "-", "-", "-", "-", "-", "-", "?", "?", "?", "?",
                listed, note};
    if (!item.readable)
        return {Shown(item.fileName), group, Phrase(Word::kStateUnreadable), "?", "?", "?", "?", age, row.reported, "?", "?", "?",
                "?", "?", listed, note};
    const Report& r = item.report;
    const bool records = r.form >= ReportForm::k1008, unlocked = r.unlock.way != Way::kNone;
    // The start's own unlock came after the records it read: they name what came before it.
    const bool own = OwnUnlock(r);
    return {Shown(r.name),
            group,
            StateShown(r.state),
            StatusText(r.lock),
            StatusText(r.check),
            r.form == ReportForm::kEarlierKit && r.check == kNoStatus ? "?" : StateShown(r.atStart),
            r.form == ReportForm::kEarlierKit ? "?" : PasswordShown(r.password, r.mode),
            age,
            row.reported,
            Shown(r.time),
            !records ? "?" : own ? Phrase(Word::kOwnUnlockBy) : unlocked ? Shown(r.unlock.account) : "-",
            !records ? "?" : own ? "-" : OrDash(item.unlockedLocal),
            !records ? "?" : own ? WayShown(Way::kCommandLine) : WayShown(r.unlock.way),
            !records ? "?" : OrDash(item.lockedLocal),
            listed,
            note};
}

const std::string& FieldOf(const Fields& f, Column column) {
    switch (column) {
    case Column::kPc: return f.name;
    case Column::kGroup: return f.group;
    case Column::kState: return f.state;
    case Column::kLock: return f.lock;
    case Column::kCheck: return f.check;
    case Column::kAtStart: return f.atStart;
    case Column::kPassword: return f.password;
    case Column::kAge: return f.age;
    case Column::kReported: return f.reported;
    case Column::kPcClock: return f.pcClock;
    case Column::kUnlockedBy: return f.unlockedBy;
    case Column::kUnlockedAt: return f.unlockedAt;
    case Column::kUnlockedHow: return f.unlockedHow;
    case Column::kLockedAt: return f.lockedAt;
    case Column::kListed: return f.listed;
    case Column::kNote: break;
    }
    return f.note;
}

std::string Header(Column column, const Summary& summary) {
    for (size_t i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].column != column) continue;
        std::string header = Phrase(kColumns[i].header);
        if (column == Column::kReported || column == Column::kUnlockedAt || column == Column::kLockedAt)
            header += " (" + summary.zone + ")";
        return header;
    }
    return std::string();
}

std::string MarkOf(Group group) { return std::string("[") + kGroups[static_cast<int>(group)].mark + "]"; }

Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays,
                  const std::vector<std::string>* expected) {
    Summary summary;
    summary.listGiven = expected != nullptr;
    summary.zone = ZoneText(now);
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
    for (Item& item : all) {
        LocalTimes(&item, now);
        Listed listedAs = Listed::kNoList;
        if (expected) listedAs = listed.count(ComputerNameKey(PcOf(item))) ? Listed::kListed : Listed::kNotListed;
        const bool stale = !item.noReport && now > item.time && now - item.time > limit;
        const bool future = !item.noReport && (item.time > now + kFutureTolerance || ClockAhead(item, now));
        Row row{item, GroupOf(item, now), stale, future, listedAs,
                item.noReport ? std::string("-") : TimeShown(item.time, now)};
        summary.rows.push_back(row);
        if (listedAs == Listed::kNotListed) ++summary.notListed;
        ++summary.groups[static_cast<size_t>(row.group)];
        if (item.noReport) continue;
        // Locked under another password, or found not locked at the start, counts among the
        // locked too, as it always has.
        if (item.readable && item.report.state == State::kLocked) ++summary.locked;
        if (row.stale || row.future) ++summary.stale;
        summary.future += row.future;
    }
    std::stable_sort(summary.rows.begin(), summary.rows.end(), [](const Row& a, const Row& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.item.time != b.item.time) return a.item.time < b.item.time;
        return a.item.fileName < b.item.fileName;
    });
    return summary;
}

std::string CountsLine(const Summary& summary) {
    const std::vector<int>& counts = summary.groups;
    std::string line;
    for (size_t g = 0; g < kGroupCount; ++g)
        line += (g ? Phrase(Word::kCountSeparator) : "") +
                PhraseWith(Word::kCount, MarkOf(static_cast<Group>(g)) + " " + Phrase(kGroups[g].name), std::to_string(counts[g]));
    line += PhraseWith(Word::kCountPcs, std::to_string(summary.rows.size())) + PhraseWith(Word::kCountStale, std::to_string(summary.stale));
    if (summary.future) line += PhraseWith(Word::kCountFuture, std::to_string(summary.future));
    if (summary.listGiven) line += PhraseWith(Word::kCountNotListed, std::to_string(summary.notListed));
    return line + Phrase(Word::kCountEnd);
}

namespace {

// A line of the console: XP's console window is 80 columns wide, and a line of all 80 leaves the
// cursor on the next, where the line end then adds an empty one.
const size_t kConsoleLine = 79;
// How far a row's note, and a line's continuation, stand in from the left edge.
const size_t kNoteIndent = 4;

// The text's lines as the console shows them, each within kConsoleLine columns: code page 932
// takes a column for each byte (a double-byte character is as wide as two, a half-width kana as
// one), and so does any single-byte code page. A line breaks after "、" or "。", at a blank after
// "," or ";" and, where `anyBlank`, at any blank; where none fits, at the last character's edge
// that does (never between a character's two bytes). The lines after the first stand in by
// `indent`. Each ends with CR LF.
std::string Folded(const std::string& text, size_t indent, bool anyBlank) {
    std::string out, rest = text;
    for (size_t lead = 0;; lead = indent) {
        const size_t width = kConsoleLine - lead;
        if (rest.size() <= width) return out + std::string(lead, ' ') + rest + "\r\n";
        size_t edge = 0, cut = 0;
        // Never at the blanks a line stands in by.
        const size_t start = rest.find_first_not_of(' ');
        for (size_t i = 0; i < rest.size();) {
            const size_t n = sys::LeadByte(static_cast<unsigned char>(rest[i])) && i + 1 < rest.size() ? 2 : 1;
            if (i + n > width) break;
            i += n;
            edge = i;
            if (i <= start) continue;
            // After a Japanese comma or full stop (0x81 0x41, 0x81 0x42: whole characters here).
            if (n == 2 && rest[i - 2] == '\x81' && (rest[i - 1] == '\x41' || rest[i - 1] == '\x42')) cut = i;
            else if (i < rest.size() && rest[i] == ' ' && (anyBlank || rest[i - 1] == ',' || rest[i - 1] == ';')) cut = i;
        }
        if (cut == 0) cut = edge ? edge : 1;
        out += std::string(lead, ' ') + rest.substr(0, cut) + "\r\n";
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return out;
        rest = rest.substr(next);
    }
}

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string Table(const Summary& summary) {
    // The columns the console shows, each as wide as its usual content and never narrower than
    // what it holds, its header included, plus a blank: no two fields ever run together (an
    // earlier kit's date is Windows' own, of any length). The rest (who unlocked, the state at
    // the start, the password: what the group's mark tells) is the CSV's and the page's; the
    // note stands on a line of its own under its row, so that a row fits XP's 80 columns.
    std::vector<Column> columns;
    std::vector<size_t> widths;
    std::vector<std::string> headers;
    // The group is its mark, as the page prints it ([X]); the counts line below names each mark's
    // group. Times are this PC's: its zone is said once, above the table.
    for (size_t c = 0; c < kColumnCount; ++c) {
        if (!kColumns[c].tableWidth || kColumns[c].column == Column::kNote) continue;
        const Column column = kColumns[c].column;
        columns.push_back(column);
        headers.push_back(column == Column::kGroup ? std::string() : Phrase(kColumns[c].header));
        widths.push_back(std::max(kColumns[c].tableWidth, headers.back().size() + 1));
    }
    const size_t n = columns.size();
    std::vector<Fields> rows;
    // A name longer than a computer's (any file of the share's) widens no column: it stands on a
    // line of its own, its row on the next.
    for (const Row& row : summary.rows) {
        rows.push_back(FieldsOf(row));
        rows.back().group = MarkOf(row.group);
        for (size_t c = 0; c < n; ++c)
            if (columns[c] != Column::kPc) widths[c] = std::max(widths[c], FieldOf(rows.back(), columns[c]).size() + 1);
    }
    std::string out = Folded(PhraseWith(Word::kTimesIn, summary.zone), kNoteIndent, true);
    std::string header;
    for (size_t c = 0; c < n; ++c) header += Pad(headers[c], widths[c]);
    out += Folded(TrimmedRight(header), kNoteIndent, true);
    for (Fields f : rows) {
        if (columns[0] == Column::kPc && f.name.size() >= widths[0]) out += Folded(f.name, 0, true), f.name.clear();
        std::string line;
        for (size_t c = 0; c < n; ++c) line += Pad(FieldOf(f, columns[c]), widths[c]);
        out += Folded(TrimmedRight(line), kNoteIndent, true);
        if (!f.note.empty()) out += Folded(std::string(kNoteIndent, ' ') + f.note, kNoteIndent, true);
    }
    // The counts line breaks between its groups alone: each mark stays with its group's name.
    return out + Folded(CountsLine(summary), kNoteIndent, false);
}

std::string Csv(const Summary& summary) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    };
    std::string out;
    for (size_t c = 0, first = 1; c < kColumnCount; ++c)
        if (kColumns[c].csv) out += (first ? "" : ",") + Header(kColumns[c].column, summary), first = 0;
    out += "\r\n";
    for (const Row& row : summary.rows) {
        const Fields f = FieldsOf(row);
        for (size_t c = 0, first = 1; c < kColumnCount; ++c) {
            if (!kColumns[c].csv) continue;
            // Every field a whole text of the code page: no stray lead byte swallows the quote
            // after it. The '?' stands where the bytes were.
            bool damaged = false;
            std::string text = WholeCodePageText(FieldOf(f, kColumns[c].column), &damaged);
            // A field a spreadsheet would take for a formula starts with a quote mark.
            if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos && text != "-") text = "'" + text;
            out += (first ? "" : ",") + quoted(text);
            first = 0;
        }
        out += "\r\n";
    }
    return out;
}

int ExitStatus(const Summary& summary) {
    for (size_t g = 0; g < kGroupCount; ++g)
        if (kGroups[g].toDo && summary.Count(static_cast<Group>(g))) return kSummaryToDo;
    return summary.stale ? kSummaryStale : kSummaryAllWell;
}

}  // namespace fleet
