// The summary as an HTML page: what to do first, the groups with their counts and a legend, the rows, the last summaries as bars; tables and CSS only, each group marked by a word and a border that print where colours do not.
#include "fleet/page.h"
#include "contract/fleet.h"
#include "fleet/computer_name.h"
#include "fleet/summary_words.h"
#include "fleet/text.h"

#include <algorithm>
#include <cstdio>

#include "platform/system.h"

namespace fleet {
namespace {

const GroupSpec& LookOf(Group group) { return kGroups[static_cast<int>(group)]; }

// The heights of the history's bars, in pixels.
const int kBarHeight = 80;

// Background colours do not print by default (Internet Explorer 6, and browsers since): each
// group is also a border of its darker colour, and its mark and name in words.
std::string Css() {
    std::string css =
        "body{font-family:Arial,\"MS PGothic\",sans-serif;font-size:13px;color:#222;background:#fff;margin:16px}"
        "h1{font-size:20px;margin:0 0 4px 0}h2{font-size:15px;margin:14px 0 6px 0}"
        "table{border-collapse:collapse}"
        "table.rows{width:100%}"
        "table.rows th,table.rows td{border:1px solid #999;padding:2px 4px;text-align:left;vertical-align:top}"
        "table.rows th{background:#ddd;font-weight:normal;white-space:nowrap}"
        // A status word, a time, a legend's name stays whole on its line: Japanese breaks between
        // any two characters where the table is short of room, which a long file name's row makes.
        ".nw{white-space:nowrap}"
        "td.note{word-wrap:break-word;overflow-wrap:anywhere}"
        // A note's row is its PC's: no line between them (hidden wins over the cells' own border).
        "table.rows tr.note td{border-top-style:hidden}"
        // A name without blanks breaks anywhere (Internet Explorer 6 knows break-all, not anywhere),
        // in a column about as wide as a computer's name: its width is not taken from the note's.
        "td.long{width:9em;word-wrap:break-word;word-break:break-all;overflow-wrap:anywhere}"
        "span.mark{font-family:\"Courier New\",monospace;font-weight:bold}"
        "ul.first{margin:0 0 8px 0;padding-left:0;list-style:none}ul.first li{margin:2px 0;padding:2px 6px}"
        "li.stale,li.said{border-left:6px solid #555555;background:#eeeeee}"
        "table.bar{width:100%}table.bar td{padding:0;font-size:1px;line-height:1px}"
        "table.legend td{padding:2px 8px 2px 0}td.swatch{width:18px;text-align:center;font-size:11px}"
        "tr.stale td{font-style:italic;color:#555}"
        "table.history td{vertical-align:bottom;padding:0 1px;text-align:center;font-size:10px}"
        // Labels read from the top: a day with its time under it starts where a day alone does.
        "tr.labels td{vertical-align:top}"
        "div.part{width:0;font-size:1px;line-height:1px;overflow:hidden;margin:0 auto}"
        "p.time{margin:0 0 8px 0}";
    for (size_t g = 0; g < kGroupCount; ++g) {
        const GroupSpec& look = kGroups[g];
        const std::string c = look.cssClass;
        css += "tr." + c + " td,td." + c + ",li." + c + "{background:" + look.colour + "}";
        // As specific as the rows' own cell border, and after it: the group's edge wins.
        css += "table.rows td.g" + c + ",li." + c + "{border-left:6px solid " + look.edge + "}";
        css += "div." + c + "{border-left:14px solid " + look.edge + "}";
        // One class a selector: Internet Explorer 6 reads td.a.b as td.b.
        css += "td.s" + c + "{background:" + look.colour + ";border:3px solid " + look.edge + "}";
        css += "div.bar" + c + "{border-top:18px solid " + look.edge + "}";
    }
    return css;
}

std::string Cell(const std::string& text, const char* cssClass = nullptr) {
    return std::string("<td") + (cssClass ? std::string(" class=\"") + cssClass + "\"" : std::string()) + ">" +
           Escaped(text) + "</td>";
}

// Text that breaks into lines at its blanks alone: a browser breaks Japanese between any two
// characters (and, told keep-all, still before a bracket), so a run that holds a double-byte
// character is kept whole; an English word is whole anyway. `lead`, markup, stays on the line of
// the first run. A blank, 0x20, is never the second byte of a character, and any byte from 0x80
// up is of a Japanese one.
std::string BrokenAtBlanks(const std::string& text, const std::string& lead) {
    std::string out;
    for (size_t from = 0;;) {
        const size_t blank = text.find(' ', from);
        const std::string run = text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
        const bool wide = std::any_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        const std::string before = from == 0 ? lead : std::string();
        out += wide || !before.empty() ? "<span class=\"nw\">" + before + Escaped(run) + "</span>" : Escaped(run);
        if (blank == std::string::npos) return out;
        out += ' ';
        from = blank + 1;
    }
}

// A note as a sentence breaks: at its blanks and after a Japanese comma or full stop (、。),
// never inside a word. Each run that holds a double-byte character is kept whole; a run of ASCII
// alone (an account, a time) breaks where the browser may. Read character by character: a
// second byte is never taken for a first.
std::string SentenceBroken(const std::string& text) {
    std::string out, run;
    bool wide = false;
    auto flush = [&](const std::string& after) {
        out += wide ? "<span class=\"nw\">" + Escaped(run) + "</span>" : Escaped(run);
        out += after;
        run.clear();
        wide = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == ' ') {
            flush(" ");
            continue;
        }
        if (sys::LeadByte(b) && i + 1 < text.size()) {
            run += text.substr(i, 2);
            wide = true;
            const unsigned char t = static_cast<unsigned char>(text[++i]);
            if (b == 0x81 && (t == 0x41 || t == 0x42)) flush(std::string());
            continue;
        }
        if (b >= 0x80) wide = true;
        run += text[i];
    }
    if (!run.empty()) flush(std::string());
    return out;
}

// The counts line (CountsLine's words) as the page breaks it: each group's mark with its name
// and its count a unit that never breaks, the line breaking between them (after 、 or ", ") and
// at the blanks of what follows.
std::string CountsParagraph(const Summary& summary) {
    std::string out;
    for (size_t g = 0; g < kGroupCount; ++g) {
        const std::string unit = PhraseWith(Word::kCount, MarkOf(static_cast<Group>(g)) + " " + Phrase(kGroups[g].name),
                                            std::to_string(summary.groups[g]));
        std::string separator = g + 1 < kGroupCount ? Phrase(Word::kCountSeparator) : "";
        const bool blank = !separator.empty() && separator.back() == ' ';
        if (blank) separator.pop_back();
        out += "<span class=\"nw\">" + Escaped(unit + separator) + "</span>" + (blank ? " " : "");
    }
    const std::string line = CountsLine(summary);
    const std::string last = PhraseWith(Word::kCount, MarkOf(Group::kLockedUnderScriptPassword) + " " +
                                                          Phrase(kGroups[kGroupCount - 1].name),
                                        std::to_string(summary.groups[kGroupCount - 1]));
    // What follows the groups: the PCs in all, the stale, those not listed.
    return out + BrokenAtBlanks(line.substr(line.find(last) + last.size()), std::string());
}

std::string Mark(const GroupSpec& look) { return std::string("<span class=\"mark\">[") + Escaped(look.mark) + "]</span> "; }

std::string CountsBar(const std::vector<int>& counts) {
    const std::vector<int> widths = BarWidths(counts);
    std::string bar = "<table class=\"bar\" summary=\"\"><tr>";
    for (size_t g = 0; g < counts.size(); ++g) {
        if (widths[g] == 0) continue;
        char width[16];
        std::snprintf(width, sizeof width, "%d.%02d%%", widths[g] / 100, widths[g] % 100);
        bar += std::string("<td class=\"") + kGroups[g].cssClass + "\" style=\"width:" + width + "\"><div class=\"bar" +
               kGroups[g].cssClass + "\"></div></td>";
    }
    return bar + "</tr></table>\n";
}

std::string Legend(const std::vector<int>& counts) {
    std::string legend = "<table class=\"legend\" summary=\"\">";
    for (size_t g = 0; g < counts.size(); ++g)
        legend += std::string("<tr><td class=\"swatch s") + kGroups[g].cssClass + "\">" + Escaped(kGroups[g].mark) +
                  "</td><td class=\"nw\">" + Escaped(Phrase(kGroups[g].name)) + "</td><td>" + std::to_string(counts[g]) + "</td><td>" +
                  Escaped(Phrase(kGroups[g].holds)) + "</td></tr>";
    return legend + "</table>\n";
}

// The PCs of the rows `which` takes, by name, the first ten; the count of the rest after them.
template <typename Which>
std::string NamesOf(const Summary& summary, Which which) {
    const size_t kNamed = 10;
    std::string names;
    size_t n = 0;
    for (const Row& row : summary.rows) {
        if (!which(row)) continue;
        if (n++ < kNamed) names += (names.empty() ? "" : Phrase(Word::kCountSeparator)) + FieldsOf(row).name;
    }
    if (n > kNamed) names += Phrase(Word::kCountSeparator) + PhraseWith(Word::kFirstMore, std::to_string(n - kNamed));
    return names;
}

// What to do first, as the summary's status says it: what made the status other than the rows'
// (the list not read, a file not written); every group but the locked, with its count and what
// to do about it; the stale reports and those dated ahead, by name. "Nothing to do" only where
// the status is all well.
std::string FirstList(const Summary& summary, const PageInput& input) {
    const std::vector<int>& counts = summary.groups;
    const int total = static_cast<int>(summary.rows.size());
    std::string list;
    for (const std::string& line : input.said)
        if (input.status != kSummaryAllWell && !line.empty()) list += "<li class=\"said\">" + SentenceBroken(line) + "</li>\n";
    for (size_t g = 0; g < counts.size(); ++g) {
        // As the roll-out asked: nothing to do.
        if (counts[g] == 0 || static_cast<Group>(g) == Group::kLockedUnderScriptPassword || static_cast<Group>(g) == Group::kUnlocked) continue;
        list += std::string("<li class=\"") + kGroups[g].cssClass + "\">" + Mark(kGroups[g]) +
                SentenceBroken(PhraseWith(Word::kFirstItem, Phrase(kGroups[g].name), std::to_string(counts[g]), Phrase(kGroups[g].todo))) + "</li>\n";
    }
    const int future = summary.future, stale = summary.stale - summary.future;
    if (stale > 0)
        list += "<li class=\"stale\">" +
                SentenceBroken(PhraseWith(Word::kFirstStale, std::to_string(stale),
                                   NamesOf(summary, [](const Row& r) { return r.stale && !r.future; }),
                                   std::to_string(input.staleDays))) +
                "</li>\n";
    if (future > 0)
        list += "<li class=\"stale\">" +
                SentenceBroken(PhraseWith(Word::kFirstFuture, std::to_string(future), NamesOf(summary, [](const Row& r) { return r.future; }))) +
                "</li>\n";
    const size_t unlocked = static_cast<size_t>(Group::kUnlocked);
    if (!list.empty() || input.status != kSummaryAllWell) return "<ul class=\"first\">\n" + list + "</ul>\n";
    if (counts[unlocked] > 0)
        return "<p>" + Mark(kGroups[unlocked]) +
               SentenceBroken(PhraseWith(Word::kFirstItem, Phrase(kGroups[unlocked].name), std::to_string(counts[unlocked]), Phrase(kGroups[unlocked].todo))) +
               "</p>\n";
    return "<p>" + SentenceBroken(PhraseWith(Word::kAllLocked, std::to_string(total))) + "</p>\n";
}

// The history's parts, bottom last: not locked, no report, still locked after /UNLOCK, locked
// with a device in use and unlocked until an end (the history counts them together); unknown, under another password,
// found not locked; the rest, locked or unlocked by /UNLOCK as asked.
const Group kHistoryLooks[] = {Group::kNotLocked, Group::kUnknown, Group::kOtherPassword, Group::kFoundNotLocked, Group::kLockedUnderScriptPassword};

// A group's name that never breaks inside: where a colour stands for several, the line breaks
// only between them.
std::string WholeName(Group group) { return "<span class=\"nw\">" + Escaped(GroupName(group)) + "</span>"; }

std::string HistoryLegend() {
    std::string legend = "<table class=\"legend\" summary=\"\"><tr>";
    for (Group g : kHistoryLooks) {
        std::string names = WholeName(g);
        if (g == Group::kNotLocked)
            for (Group also : {Group::kNoReport, Group::kStillLocked, Group::kDeviceInUse, Group::kUnlockedUntil})
                names += " / " + WholeName(also);
        if (g == Group::kLockedUnderScriptPassword) names += " / " + WholeName(Group::kUnlocked);
        legend += std::string("<td class=\"swatch s") + LookOf(g).cssClass + "\">" + Escaped(LookOf(g).mark) + "</td><td>" +
                  names + "</td>";
    }
    return legend + "</tr></table>\n";
}

std::string HistoryBars(const std::vector<HistoryEntry>& entries) {
    // In time order, whatever the file's (a line moved by hand, a clock set back): the times,
    // YYYY/MM/DD HH:MM:SS, sort as the text they are.
    std::vector<HistoryEntry> all(entries);
    std::stable_sort(all.begin(), all.end(), [](const HistoryEntry& a, const HistoryEntry& b) { return a.time < b.time; });
    const size_t first = all.size() > kHistoryBars ? all.size() - kHistoryBars : 0;
    std::string bars = "<table class=\"history\" summary=\"\"><tr><td></td>";
    for (size_t i = first; i < all.size(); ++i) {
        const HistoryEntry& e = all[i];
        const std::vector<int> parts = {e.notLocked + e.noReport, e.unknown, e.otherPassword, e.foundNotLocked,
                                        std::max(0, e.pcs - e.notLocked - e.noReport - e.unknown - e.otherPassword -
                                                        e.foundNotLocked)};
        const std::vector<int> heights = BarHeights(parts, kBarHeight);
        bars += "<td title=\"" + Escaped(e.time) + "\">";
        for (size_t g = 0; g < heights.size(); ++g)
            if (heights[g] > 0)
                bars += std::string("<div class=\"part ") + LookOf(kHistoryLooks[g]).cssClass + "\" style=\"height:" +
                        std::to_string(heights[g]) + "px\"></div>";
        bars += "</td>";
    }
    bars += "</tr><tr><td>" + Escaped(Phrase(Word::kHistoryToDo)) + "</td>";
    for (size_t i = first; i < all.size(); ++i)
        bars += "<td>" + std::to_string(all[i].notLocked + all[i].noReport + all[i].unknown) + "</td>";
    // The stale, those dated ahead among them: whatever their groups, reports to look at.
    bars += "</tr><tr><td>" + Escaped(Phrase(Word::kHistoryStale)) + "</td>";
    for (size_t i = first; i < all.size(); ++i) bars += "<td>" + std::to_string(all[i].stale) + "</td>";
    bars += "</tr><tr><td>" + Escaped(Phrase(Word::kHistoryPcs)) + "</td>";
    for (size_t i = first; i < all.size(); ++i) bars += "<td>" + std::to_string(all[i].pcs) + "</td>";
    std::vector<std::string> times;
    for (size_t i = first; i < all.size(); ++i) times.push_back(all[i].time);
    bars += "</tr><tr class=\"labels\"><td></td>";
    const std::vector<std::string> labels = BarLabels(times);
    const size_t step = LabelStep(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        // Labels on every step-th bar, the newest's always: where each bar had one they would
        // run together. The bar's title keeps its time.
        if ((labels.size() - 1 - i) % step != 0) {
            bars += "<td></td>";
            continue;
        }
        // Each line escaped alone: Escaped makes a line end a '?'.
        bars += "<td>";
        for (size_t from = 0, end = 0; end != std::string::npos; from = end + 1) {
            end = label.find('\n', from);
            bars += (from ? "<br>" : "") + Escaped(label.substr(from, end == std::string::npos ? end : end - from));
        }
        bars += "</td>";
    }
    return bars + "</tr></table>\n";
}

}  // namespace

size_t LabelStep(size_t bars) { return bars <= kLabelledBars ? 1 : (bars + kLabelledBars - 1) / kLabelledBars; }

namespace {

// The name a browser knows the system's code page by, as Internet Explorer 6 does: the bytes of
// the page's names and accounts are in it. Empty for one it may not know: the browser then takes
// its own default, which on that Windows is the system's.
std::string CharsetOf(unsigned codePage) {
    switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GB2312";
    case 949: return "ks_c_5601-1987";
    case 950: return "Big5";
    case 874: return "windows-874";
    }
    if (codePage >= 1250 && codePage <= 1258) return "windows-" + std::to_string(codePage);
    return std::string();
}

}  // namespace

std::vector<int> BarHeights(const std::vector<int>& parts, int height) {
    // Largest remainders: each part its whole pixels, the pixels left to the largest fractions
    // (the earlier part where two are equal), so that the parts add up to the bar exactly.
    std::vector<int> heights(parts.size(), 0);
    long long whole = 0;
    for (int p : parts) whole += std::max(0, p);
    if (whole == 0) return heights;
    std::vector<long long> remainders(parts.size(), 0);
    int given = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const long long scaled = static_cast<long long>(std::max(0, parts[i])) * height;
        heights[i] = static_cast<int>(scaled / whole);
        remainders[i] = scaled % whole;
        given += heights[i];
    }
    for (; given < height; ++given) {
        size_t best = 0;
        for (size_t i = 1; i < parts.size(); ++i)
            if (remainders[i] > remainders[best]) best = i;
        ++heights[best];
        remainders[best] = -1;
    }
    return heights;
}

std::vector<std::string> BarLabels(const std::vector<std::string>& times) {
    std::vector<std::string> labels;
    for (const std::string& time : times) {
        bool sameDay = false, sameDayOtherYear = false, sameMinute = false;
        for (const std::string& other : times) {
            if (&other == &time) continue;
            if (other.compare(0, 10, time, 0, 10) == 0) sameDay = true;
            else if (other.compare(5, 5, time, 5, 5) == 0) sameDayOtherYear = true;
            if (other.compare(0, 16, time, 0, 16) == 0) sameMinute = true;
        }
        // The time of day where the day repeats, to the second where the minute does too.
        labels.push_back((sameDayOtherYear ? time.substr(0, 4) + "\n" : std::string()) + time.substr(5, 5) +
                         (sameDay ? "\n" + time.substr(11, sameMinute ? 8 : 5) : std::string()));
    }
    return labels;
}

std::vector<int> BarWidths(const std::vector<int>& counts) {
    // A group under the least width takes it; the others share what is left in proportion. Each
    // least width taken leaves the others less: one that falls under it then takes it too, until
    // none does (at most a round a group).
    const int kWhole = 10000, kLeast = 100;
    std::vector<bool> least(counts.size(), false);
    std::vector<int> shared(counts.begin(), counts.end());
    for (bool again = true; again;) {
        again = false;
        long long left = kWhole, among = 0;
        for (size_t g = 0; g < counts.size(); ++g) {
            if (least[g]) left -= kLeast;
            else among += std::max(0, counts[g]);
        }
        for (size_t g = 0; g < counts.size(); ++g)
            if (!least[g] && counts[g] > 0 && counts[g] * left < kLeast * among) {
                least[g] = again = true;
                shared[g] = 0;
            }
    }
    int left = kWhole;
    for (bool l : least) left -= l ? kLeast : 0;
    std::vector<int> widths = BarHeights(shared, left);
    for (size_t g = 0; g < counts.size(); ++g)
        if (least[g]) widths[g] = kLeast;
    return widths;
}

std::string Escaped(const std::string& text) {
    std::string out;
    // Every byte replaced is below 0x40: never the second byte of a double-byte character.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ControlByte(c) ? '?' : c;
        }
    }
    return out;
}

std::string Page(const Summary& summary, const PageInput& input) {
    const std::vector<int>& counts = summary.groups;
    const std::string charset = CharsetOf(sys::AnsiCodePage());
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
        "<html lang=\"" + std::string(Phrase(Word::kLang)) + "\">\n<head>\n"
        + (charset.empty() ? std::string() : "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">\n") +
        // Nothing on this page runs, whatever a report held: browsers that know the rule enforce it too.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<title>" + Escaped(PhraseWith(Word::kTitle, input.time + " (" + summary.zone + ")")) + "</title>\n"
        "<style type=\"text/css\">" + Css() + "</style>\n</head>\n<body>\n"
        "<h1>" + Escaped(Phrase(Word::kHeading)) + "</h1>\n"
        "<p class=\"time\">" + Escaped(PhraseWith(Word::kIntro, input.time, input.folder, std::to_string(input.staleDays))) + " " +
        Escaped(PhraseWith(Word::kTimesIn, summary.zone)) + "</p>\n";
    page += "<h2>" + Escaped(Phrase(Word::kFirstHeading)) + "</h2>\n" + FirstList(summary, input);
    page += "<h2>" + Escaped(Phrase(Word::kGroupsHeading)) + "</h2>\n";
    page += CountsBar(counts);
    page += Legend(counts);
    // Each group's mark, name and count kept whole on its line: broken between groups alone.
    page += "<p>" + CountsParagraph(summary) + "</p>\n";
    page += "<h2>" + Escaped(Phrase(Word::kPcsHeading)) + "</h2>\n<table class=\"rows\" summary=\"\">\n<tr>";
    // The note on a row of its own under its PC's, across the columns but the name's, as the
    // console puts it on a line of its own: a column of its own beside the others would be too
    // narrow at 1024 pixels for a sentence that breaks only between its words. A header breaks
    // at its blanks alone: a time's zone goes under its name.
    size_t columns = 0;
    for (size_t c = 0; c < kColumnCount; ++c)
        if (kColumns[c].page && kColumns[c].column != Column::kNote)
            page += "<th>" + BrokenAtBlanks(Header(kColumns[c].column, summary), std::string()) + "</th>", ++columns;
    page += "</tr>\n";
    for (const Row& row : summary.rows) {
        const Fields f = FieldsOf(row);
        const GroupSpec& look = LookOf(row.group);
        const std::string stale = row.stale || row.future ? " stale" : "";
        page += std::string("<tr class=\"") + look.cssClass + stale + "\">";
        for (size_t c = 0; c < kColumnCount; ++c) {
            if (!kColumns[c].page) continue;
            const Column column = kColumns[c].column;
            if (column == Column::kGroup)
                page += std::string("<td class=\"grp g") + look.cssClass + "\">" + BrokenAtBlanks(f.group, Mark(look)) + "</td>";
            else if (column == Column::kNote) continue;
            // A computer's name stays whole; a longer one (any file of the share's) breaks where
            // it must rather than push the table past the screen.
            else if (column == Column::kPc) page += Cell(f.name, f.name.size() <= kMaxComputerName ? "nw" : "long");
            else page += Cell(FieldOf(f, column), "nw");
        }
        page += "</tr>\n";
        if (!f.note.empty())
            page += std::string("<tr class=\"") + look.cssClass + stale + " note\"><td></td><td colspan=\"" +
                    std::to_string(columns - 1) + "\" class=\"note g" + look.cssClass + "\">" + SentenceBroken(f.note) +
                    "</td></tr>\n";
    }
    page += "</table>\n";
    if (!input.history.empty()) {
        page += "<h2>" + Escaped(Phrase(Word::kHistoryHeading)) + "</h2>\n";
        page += HistoryLegend();
        page += HistoryBars(input.history);
        page += "<p>" + Escaped(Phrase(Word::kHistoryNote)) + "</p>\n";
    }
    return page + "</body>\n</html>\n";
}

}  // namespace fleet
