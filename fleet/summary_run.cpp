// The summary as the administrator runs it: every *.txt of the report folder read as bytes, none larger than a report.
#include "fleet/summary_run.h"

#include "contract/fleet.h"
#include "fleet/calendar.h"

#include <cctype>
#include <cstdio>

#include "fleet/arguments.h"
#include "fleet/dispatch.h"
#include "fleet/expected.h"
#include "fleet/history.h"
#include "fleet/page.h"
#include "fleet/summary.h"
#include "fleet/summary_words.h"
#include "fleet/text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fleet {

std::string SummaryUsage() { return Phrase(Word::kUsage); }

namespace {

const unsigned kDefaultStaleDays = 7;

// The argument the summary did not understand, named above its usage: control characters as '?',
// so that none moves the cursor.
std::string NotUnderstood(std::string arg) {
    for (char& c : arg)
        if (ControlByte(c)) c = '?';
    return PhraseWith(Word::kNotUnderstood, arg);
}


bool Days(const std::string& text, unsigned* days) {
    long value = 0;
    if (!DecimalOf(text, 4, true, &value)) return false;
    *days = static_cast<unsigned>(value);
    return true;
}

// The PCs that should report; false (and said why) where the list is not read whole. *read is
// false where nothing of it could be read: then no report is marked as off the list either.
bool ReadList(const std::string& file, std::vector<std::string>* names, bool* read, std::string* output) {
    std::string bytes;
    std::vector<size_t> bad;
    *read = files::Read(file, kMaxExpectedBytes + 1, &bytes) == 0 && bytes.size() <= kMaxExpectedBytes &&
            ReadExpected(bytes, names, &bad);
    if (!*read) {
        *output += PhraseWith(Word::kListUnread, file);
        return false;
    }
    if (!bad.empty()) {
        std::string lines;
        for (size_t i = 0; i < bad.size() && i < 10; ++i)
            lines += (i ? Phrase(Word::kCountSeparator) : "") + std::to_string(bad[i]);
        if (bad.size() > 10) lines += PhraseWith(Word::kListMore, std::to_string(bad.size() - 10));
        *output += PhraseWith(Word::kListBadLines, file, lines);
    }
    // An empty list is what a failed "dsquery ... > pcs.txt" leaves (its error goes to the
    // screen): it says nothing of which PCs should report.
    if (names->empty()) {
        *read = false;
        *output += PhraseWith(Word::kListEmpty, file);
        return false;
    }
    return bad.empty();
}

// Appends this summary to the history and reads it back; false (and said why) where the file
// was not written. A file that is none of the summary's is left as it is. One summary at a time
// reads, appends and replaces it: two at once would each write the file without the other's line.
bool KeepHistory(const std::string& file, const HistoryEntry& entry, std::vector<HistoryEntry>* entries,
                 std::string* output) {
    files::HeldFile turn;
    const long held = turn.Open(file + ".lock", kHistoryWaitMs);
    if (held == errors::kPathNotFound)
        return *output += PhraseWith(Word::kHistoryNoFolder, file), false;
    if (held == errors::kSharingViolation)
        return *output += PhraseWith(Word::kHistoryBusy, file, std::to_string(kHistoryWaitMs / 1000)), false;
    if (held != 0)
        return *output += PhraseWith(Word::kHistoryError, file, std::to_string(held)), false;
    std::string bytes;
    const long read = files::Read(file, kMaxHistoryReadBytes + 1, &bytes);
    if (read == errors::kFileNotFound) bytes.clear();
    else if (read != 0)
        return *output += PhraseWith(Word::kHistoryUnread, file, std::to_string(read)), false;
    else if (bytes.size() > kMaxHistoryReadBytes)
        return *output += PhraseWith(Word::kHistoryTooLarge, file), false;
    else if (!ReadHistory(bytes).ours)
        return *output += PhraseWith(Word::kHistoryNotOurs, file), false;
    size_t dropped = 0;
    const std::string now = HistoryAppended(bytes, entry, &dropped);
    if (files::Replace(file, now) != 0) return *output += PhraseWith(Word::kNotWritten, file), false;
    if (dropped)
        *output += PhraseWith(Word::kHistoryTrimmed, file, std::to_string(kMaxHistoryBytes / 1024 / 1024), std::to_string(dropped),
                        std::to_string(now.size() / 1024));
    const History history = ReadHistory(now);
    if (history.unsound)
        *output += PhraseWith(Word::kHistoryUnsound, std::to_string(history.unsound), file);
    *entries = history.entries;
    return true;
}

}  // namespace

int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output) {
    std::string folder, csv, list, html, historyFile, value;
    unsigned days = kDefaultStaleDays;
    bool haveFolder = false, haveDays = false;
    // Each file once, resolved as Windows resolves it; a blank at either end of the name (the
    // input method's too) is no part of any file's: the usage.
    auto fileSwitch = [&value](const std::string& arg, const char* name, std::string* file) {
        return file->empty() && SwitchValue(arg, name, &value) && !BlankAtAnEnd(value) && files::Resolve(value, file);
    };
    for (const std::string& arg : args) {
        if (!haveDays && SwitchValue(arg, "/DAYS:", &value) && Days(value, &days)) haveDays = true;
        else if (fileSwitch(arg, "/CSV:", &csv) || fileSwitch(arg, "/EXPECT:", &list) || fileSwitch(arg, "/HTML:", &html) ||
                 fileSwitch(arg, "/HISTORY:", &historyFile))
            continue;
        // A word of help (-?, /?, ?, help, ヘルプ, ？...) or a switch mistyped is no folder: the usage.
        else if (!haveFolder && !arg.empty() && !AskedForHelp(arg)) folder = arg, haveFolder = true;
        // Help asked for alone is understood: the usage alone. A file's name with a blank at an
        // end is said so.
        else {
            const bool blank = (SwitchValue(arg, "/CSV:", &value) || SwitchValue(arg, "/EXPECT:", &value) ||
                                SwitchValue(arg, "/HTML:", &value) || SwitchValue(arg, "/HISTORY:", &value)) &&
                               BlankAtAnEnd(value);
            return *output += (args.size() == 1 && AskedForHelp(arg) ? std::string()
                               : blank                               ? PhraseWith(Word::kSayBlankAtEnd, arg)
                                                                     : NotUnderstood(arg)) +
                              SummaryUsage(),
                   kSummaryUsageShown;
        }
    }
    if (!haveFolder) return *output += SummaryUsage(), kSummaryUsageShown;

    // A relative folder is the current folder's, "." and ".." as Windows reads them.
    std::string given = folder;
    if (!files::Resolve(given, &folder)) return *output += PhraseWith(Word::kNoFolder, given), kSummaryNothingRead;
    std::vector<files::Entry> entries;
    const long listed = files::List(folder, ".txt", &entries);
    // A file given as the folder (with a backslash after it too) is no folder, whatever error its
    // listing gave (Windows: 123, 267); only a folder that is there can be listed part-way.
    if (listed != 0 && files::FileExists(folder)) return *output += PhraseWith(Word::kNotAFolder, folder), kSummaryNothingRead;
    if (listed == errors::kPathNotFound || listed == errors::kFileNotFound || (listed != 0 && !files::FolderExists(folder)))
        return *output += PhraseWith(Word::kNoFolder, folder), kSummaryNothingRead;
    // A listing that failed part-way is no list of the reports: nothing is summed up from it.
    if (listed != 0)
        return *output += PhraseWith(Word::kNotListed, folder, std::to_string(listed)), kSummaryNotListed;
    if (entries.empty()) return *output += PhraseWith(Word::kNoReportIn, folder), kSummaryNothingRead;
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
    // What is said beside the table: of the list, then of the files; the page says it too.
    std::string said;
    std::vector<std::string> expected;
    bool anyOfTheList = false;
    const bool listRead = list.empty() || ReadList(list, &expected, &anyOfTheList, &said);
    Summary summary = Summarize(items, now, days, anyOfTheList ? &expected : nullptr);
    // A scheduled task that reads a file must not be told all is well when there is none.
    bool written = true;
    if (!csv.empty() && files::Replace(csv, Csv(summary)) != 0) said += PhraseWith(Word::kNotWritten, csv), written = false;
    sys::LocalTime local;
    const std::string time = sys::LocalTimeOf(now, &local) ? LocalTimeText(local, true) : UtcText(now);
    PageInput page{time, folder, days, {}};
    if (!historyFile.empty() && !KeepHistory(historyFile, EntryOf(summary, time), &page.history, &said)) written = false;
    *output += Table(summary) + said;
    // The page's status is the run's, the page written.
    page.status = !written ? kSummaryFileNotWritten : listRead ? ExitStatus(summary) : kSummaryListUnread;
    for (size_t at = 0, end; at < said.size(); at = end + 2) {
        end = said.find("\r\n", at);
        if (end == std::string::npos) end = said.size();
        page.said.push_back(said.substr(at, end - at));
    }
    if (!html.empty() && files::Replace(html, Page(summary, page)) != 0) *output += PhraseWith(Word::kNotWritten, html), written = false;
    if (!written) return kSummaryFileNotWritten;
    return page.status;
}

}  // namespace fleet
