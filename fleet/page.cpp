// The summary as an HTML page: the groups in colours with a legend, the counts as a bar, the rows, the last summaries as bars; tables and CSS only.
#include "fleet/page.h"
#include "fleet/text.h"

#include <algorithm>

namespace fleet {
namespace {

// Each group's colour and class, in the order of Group; the history's bars use the same.
struct GroupLook {
    const char* cssClass;
    const char* colour;
    const char* legend;
};
const GroupLook kLooks[] = {
    {"notlocked", "#e8a09a", "not locked, unreadable, no report or refused"},
    {"stilllocked", "#e8a0d0", "still locked after /UNLOCK"},
    {"inuse", "#f0b27a", "locked, a USB storage device still in use"},
    {"unknown", "#f3c67a", "unknown"},
    {"other", "#c4b2e0", "under another password"},
    {"found", "#f7e48c", "found not locked at the start"},
    {"locked", "#b7dba5", "locked"},
};
const GroupLook& LookOf(Group group) { return kLooks[static_cast<int>(group)]; }

// The heights of the history's bars, in pixels.
const int kBarHeight = 80;

std::string Css() {
    std::string css =
        "body{font-family:Arial,\"MS PGothic\",sans-serif;font-size:13px;color:#222;background:#fff;margin:16px}"
        "h1{font-size:20px;margin:0 0 4px 0}h2{font-size:15px;margin:18px 0 6px 0}"
        "table{border-collapse:collapse}"
        "table.rows th,table.rows td{border:1px solid #999;padding:2px 6px;text-align:left;white-space:nowrap}"
        "table.rows th{background:#ddd}"
        "table.bar{width:100%;height:18px}table.bar td{padding:0;font-size:1px;line-height:1px}"
        "table.legend td{padding:2px 8px 2px 0}td.swatch{width:14px;border:1px solid #999}"
        "tr.stale td{font-style:italic;color:#555}"
        "table.history td{vertical-align:bottom;padding:0 1px;text-align:center;font-size:10px}"
        "div.bar{width:14px;font-size:1px;line-height:1px;overflow:hidden}"
        "p.time{margin:0 0 8px 0}";
    for (const GroupLook& look : kLooks)
        css += std::string(".") + look.cssClass + " td," + "td." + look.cssClass + ",div." + look.cssClass +
               "{background:" + look.colour + "}";
    return css;
}

std::string Cell(const std::string& text) { return "<td>" + Escaped(text) + "</td>"; }

int Percent(int part, int whole) { return whole == 0 ? 0 : (part * 100 + whole / 2) / whole; }

// The counts of each group, in the order of Group.
std::vector<int> GroupCounts(const Summary& s) {
    std::vector<int> counts(sizeof kLooks / sizeof kLooks[0], 0);
    for (const Row& row : s.rows) ++counts[static_cast<int>(row.group)];
    return counts;
}

std::string CountsBar(const std::vector<int>& counts, int total) {
    std::string bar = "<table class=\"bar\" summary=\"the groups' shares\"><tr>";
    for (size_t g = 0; g < counts.size(); ++g)
        if (counts[g] > 0)
            bar += std::string("<td class=\"") + kLooks[g].cssClass + "\" style=\"width:" +
                   std::to_string(std::max(1, Percent(counts[g], total))) + "%\">&nbsp;</td>";
    return bar + "</tr></table>\n";
}

std::string Legend(const std::vector<int>& counts) {
    std::string legend = "<table class=\"legend\" summary=\"legend\">";
    for (size_t g = 0; g < counts.size(); ++g)
        legend += std::string("<tr><td class=\"swatch ") + kLooks[g].cssClass + "\">&nbsp;</td><td>" +
                  kLooks[g].legend + "</td><td>" + std::to_string(counts[g]) + "</td></tr>";
    return legend + "</table>\n";
}

// One stacked bar a summary: not locked and no report, unknown, under another password, found
// not locked, the rest locked; the heights in proportion to the PCs of that summary.
std::string HistoryBars(const std::vector<HistoryEntry>& all) {
    const size_t first = all.size() > kHistoryBars ? all.size() - kHistoryBars : 0;
    std::string bars = "<table class=\"history\" summary=\"the last summaries\"><tr>";
    for (size_t i = first; i < all.size(); ++i) {
        const HistoryEntry& e = all[i];
        const int parts[] = {e.notLocked + e.noReport, e.unknown, e.otherPassword, e.foundNotLocked,
                             std::max(0, e.pcs - e.notLocked - e.noReport - e.unknown - e.otherPassword - e.foundNotLocked)};
        bars += "<td title=\"" + Escaped(e.time) + "\">";
        const Group looks[] = {Group::kNotLocked, Group::kUnknown, Group::kOtherPassword, Group::kFoundNotLocked, Group::kRest};
        for (int g = 0; g < 5; ++g) {
            const int height = e.pcs == 0 ? 0 : (parts[g] * kBarHeight + e.pcs - 1) / e.pcs;
            if (height > 0)
                bars += std::string("<div class=\"bar ") + LookOf(looks[g]).cssClass + "\" style=\"height:" +
                        std::to_string(std::min(height, kBarHeight)) + "px\"></div>";
        }
        bars += "</td>";
    }
    bars += "</tr><tr>";
    for (size_t i = first; i < all.size(); ++i)
        bars += "<td>" + Escaped(all[i].time.substr(5, 5)) + "</td>";  // MM/DD
    return bars + "</tr></table>\n";
}

}  // namespace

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
    const std::vector<int> counts = GroupCounts(summary);
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
        "<html lang=\"en\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
        // Nothing on this page runs, whatever a report held: browsers that know the rule enforce it too.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<title>USB mass storage " + Escaped(input.time) + "</title>\n"
        "<style type=\"text/css\">" + Css() + "</style>\n</head>\n<body>\n"
        "<h1>USB mass storage on the fleet's PCs</h1>\n"
        "<p class=\"time\">Summary of " + Escaped(input.time) + ", from the reports in " + Escaped(input.folder) +
        "; a report older than " + std::to_string(input.staleDays) + " days is stale.</p>\n";
    page += CountsBar(counts, static_cast<int>(summary.rows.size()));
    page += Legend(counts);
    page += "<p>" + Escaped(CountsLine(summary)) + "</p>\n";
    page += "<h2>PCs</h2>\n<table class=\"rows\" summary=\"one row a PC\">\n"
            "<tr><th>PC</th><th>Group</th><th>State</th><th>Lock</th><th>Check</th><th>At start</th><th>Password</th>"
            "<th>Age</th><th>Reported</th><th>Note</th></tr>\n";
    for (const Row& row : summary.rows) {
        const Fields f = FieldsOf(row);
        page += std::string("<tr class=\"") + LookOf(row.group).cssClass + (row.stale ? " stale" : "") + "\">" +
                Cell(f.name) + Cell(GroupName(row.group)) + Cell(f.state) + Cell(f.lock) + Cell(f.check) +
                Cell(f.atStart) + Cell(f.password) + Cell(f.age) + Cell(f.time) + Cell(f.note) + "</tr>\n";
    }
    page += "</table>\n";
    if (!input.history.empty()) {
        page += "<h2>The last summaries</h2>\n";
        page += HistoryBars(input.history);
    }
    return page + "</body>\n</html>\n";
}

}  // namespace fleet
