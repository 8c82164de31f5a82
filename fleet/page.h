// The summary as one self-contained HTML 4.01 page (/HTML:FILE): no script, nothing beside it, shown alike by Internet Explorer 6 and a current browser.
#pragma once
#include <string>
#include <vector>

#include "fleet/history.h"
#include "fleet/summary.h"

namespace fleet {

struct PageInput {
    std::string time;    // the summary's local time, YYYY/MM/DD HH:MM:SS
    std::string folder;  // the report folder
    unsigned staleDays = 7;
    std::vector<HistoryEntry> history;  // the summaries to draw as bars, in any order
    // The summary's exit status (contract/fleet.h), and what it said of the files that make it
    // other than the rows' (the list not read, a file not written), a line each: the page's
    // first words follow it, and say "nothing to do" only where it is kSummaryAllWell.
    int status = 0;
    std::vector<std::string> said = std::vector<std::string>();
};

// The most summaries the page draws.
const size_t kHistoryBars = 30;
// The most bars that each have a label under them: a day's label is wider than its bar, and past
// this many at 1024 pixels the labels would touch. Past it, every second (third...) bar has one.
const size_t kLabelledBars = 15;
// Of how many bars one has its label, counted from the newest: 1 up to kLabelledBars bars.
size_t LabelStep(size_t bars);

// The page, in the system's code page, declared where a browser knows it by name (code page
// 932: Shift_JIS). Every text from a report, a file name or
// the list is escaped: none becomes markup.
std::string Page(const Summary& summary, const PageInput& input);

// The heights of a stacked bar's parts, in whole pixels, that add up to `height` exactly (to
// nothing where every part is 0): each in proportion to its count, the rounding given to the
// largest remainders.
std::vector<int> BarHeights(const std::vector<int>& parts, int height);

// What is written under each of the history's bars, of their times (YYYY/MM/DD HH:MM:SS, oldest
// first), its lines apart by '\n': the day (MM/DD); under it the time (HH:MM) where another bar
// is of the same day, so that two summaries of one day are told apart; above it the year where
// another bar is of the same day of another year. The bar's title holds the whole time.
std::vector<std::string> BarLabels(const std::vector<std::string>& times);

// The group bar's parts, in hundredths of a percent of the bar, that add up to all of it exactly
// (to nothing where every count is 0): a group with PCs at least 1%, that it shows; the others in
// proportion to their counts, the rounding given to the largest remainders.
std::vector<int> BarWidths(const std::vector<int>& counts);

// Text as HTML shows it literally: & < > " ' as entities, control characters as '?'.
std::string Escaped(const std::string& text);

}  // namespace fleet
