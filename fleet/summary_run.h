// The summary as the administrator runs it: the report folder read as bytes, the table printed, a CSV on request.
#pragma once
#include <string>
#include <vector>

namespace fleet {

extern const char kSummaryUsage[];

// The exit status where /CSV: named a file that could not be written (the table was printed).
const int kSummaryCsvNotWritten = 4;
// The exit status where the folder could not be listed to its end: nothing was summed up.
const int kSummaryNotListed = 6;

// Arguments: REPORT_FOLDER [/DAYS:N] [/CSV:FILE]. The table goes to *output; returns the exit
// status: Summary's (0, 1, 3), 2 no folder or no report, 4 the CSV not written, 5 the arguments
// not understood, 6 the folder not listed to its end.
int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output);

}  // namespace fleet
