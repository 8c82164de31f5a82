// The summary as the administrator runs it: every *.txt of the report folder read as bytes, none larger than a report.
#include "fleet/summary_run.h"

#include <cctype>

#include "fleet/arguments.h"
#include "fleet/summary.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace fleet {

const char kSummaryUsage[] = "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE]\r\n";

namespace {

const unsigned kDefaultStaleDays = 7;


bool Days(const std::string& text, unsigned* days) {
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    *days = value;
    return true;
}

}  // namespace

int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output) {
    std::string folder, csv, value;
    unsigned days = kDefaultStaleDays;
    bool haveFolder = false, haveDays = false, haveCsv = false;
    for (const std::string& arg : args) {
        if (!haveDays && SwitchValue(arg, "/DAYS:", &value) && Days(value, &days)) haveDays = true;
        else if (!haveCsv && SwitchValue(arg, "/CSV:", &value) && files::Resolve(value, &csv)) haveCsv = true;
        else if (!haveFolder && !arg.empty() && arg[0] != '/') folder = arg, haveFolder = true;
        else return *output += kSummaryUsage, 5;
    }
    if (!haveFolder) return *output += kSummaryUsage, 5;

    // A relative folder is the current folder's, "." and ".." as Windows reads them.
    std::string given = folder;
    if (!files::Resolve(given, &folder)) return *output += "No report folder " + given + ".\r\n", 2;
    std::vector<files::Entry> entries;
    const long listed = files::List(folder, ".txt", &entries);
    if (listed == errors::kPathNotFound || listed == errors::kFileNotFound) return *output += "No report folder " + folder + ".\r\n", 2;
    // A listing that failed part-way is no list of the reports: nothing is summed up from it.
    if (listed != 0)
        return *output += "Could not list " + folder + " (error " + std::to_string(listed) + ").\r\n", kSummaryNotListed;
    if (entries.empty()) return *output += "No report in " + folder + ".\r\n", 2;
    std::vector<Item> items;
    for (const files::Entry& entry : entries) {
        Item item;
        item.fileName = entry.name;
        item.time = entry.time;
        std::string bytes, reason;
        // A file larger than any report is not read at all: one PC's file costs no more than a
        // report. A folder, or a name the code page can't hold (shown with '?'), is no report.
        if (entry.exact && !entry.folder && entry.size <= kMaxReportBytes &&
            files::Read(files::Join(folder, entry.name), kMaxReportBytes + 1, &bytes) == 0)
            item.readable = Parse(entry.name, bytes, &item.report, &reason);
        items.push_back(item);
    }
    Summary summary = Summarize(items, now, days);
    *output += Table(summary);
    // A scheduled task that reads the CSV must not be told all is well when there is none.
    if (haveCsv && files::Replace(csv, Csv(summary)) != 0)
        return *output += "Could not write " + csv + ".\r\n", kSummaryCsvNotWritten;
    return ExitStatus(summary);
}

}  // namespace fleet
