// The summary of a report folder: groups, order, counts, and the table and CSV that show them.
#include "fleet/summary.h"

#include <algorithm>

namespace fleet {
namespace {

Group GroupOf(const Item& item) {
    if (!item.readable || item.report.state == State::kNotLocked) return Group::kNotLocked;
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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string StatusText(int status) { return status == kNoStatus ? std::string("-") : std::to_string(status); }

struct Fields {
    std::string name, state, lock, check, atStart, password, age, time;
};

Fields FieldsOf(const Row& row) {
    const Item& item = row.item;
    const char* age = row.stale ? "stale" : row.future ? "future" : "-";
    if (!item.readable) return {Shown(item.fileName), "unreadable", "?", "?", "?", "?", age, "?"};
    const Report& r = item.report;
    return {Shown(r.name),
            StateWord(r.state),
            StatusText(r.lock),
            StatusText(r.check),
            r.earlierKit && r.check == kNoStatus ? "?" : StateWord(r.atStart),
            r.earlierKit ? "?" : PasswordWord(r.password, r.mode),
            age,
            Shown(r.time)};
}

}  // namespace

Summary Summarize(const std::vector<Item>& items, uint64_t now, unsigned staleDays) {
    Summary summary;
    const uint64_t limit = staleDays * kTicksPerDay;
    for (const Item& item : items) {
        Row row{item, GroupOf(item), now > item.time && now - item.time > limit, item.time > now};
        summary.rows.push_back(row);
        switch (row.group) {
        case Group::kNotLocked: ++summary.notLocked; break;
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

std::string Table(const Summary& summary) {
    std::vector<Fields> rows;
    size_t width = 16;
    for (const Row& row : summary.rows) {
        rows.push_back(FieldsOf(row));
        width = std::max(width, rows.back().name.size() + 1);
    }
    std::string out = Pad("PC", width) + "State       Lock Check At start   Password    Age   Reported\r\n";
    for (const Fields& f : rows)
        out += Pad(f.name, width) + Pad(f.state, 12) + Pad(f.lock, 5) + Pad(f.check, 6) + Pad(f.atStart, 11) +
               Pad(f.password, 12) + Pad(f.age, 6) + f.time + "\r\n";
    out += std::to_string(summary.locked) + " locked, " + std::to_string(summary.notLocked) + " not locked, " +
           std::to_string(summary.foundNotLocked) + " found not locked at their start, " + std::to_string(summary.unknown) +
           " unknown, " + std::to_string(summary.otherPassword) + " under another password, " +
           std::to_string(summary.stale) + " stale.\r\n";
    return out;
}

std::string Csv(const Summary& summary) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    };
    std::string out = "PC,State,Lock,Check,At start,Password,Age,Reported\r\n";
    for (const Row& row : summary.rows) {
        Fields f = FieldsOf(row);
        // A field a spreadsheet would take for a formula starts with a quote mark.
        const std::string* all[] = {&f.name, &f.state, &f.lock, &f.check, &f.atStart, &f.password, &f.age, &f.time};
        for (size_t i = 0; i < 8; ++i) {
            std::string text = *all[i];
            if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos && text != "-") text = "'" + text;
            out += (i ? "," : "") + quoted(text);
        }
        out += "\r\n";
    }
    return out;
}

int ExitStatus(const Summary& summary) {
    if (summary.notLocked || summary.unknown) return 1;
    return summary.stale ? 3 : 0;
}

}  // namespace fleet
