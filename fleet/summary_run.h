// The summary as the administrator runs it: the report folder read as bytes, the table printed, a CSV on request.
#pragma once
#include <string>
#include <vector>

namespace fleet {

// The summary's usage text, in its language.
std::string SummaryUsage();

// The exit status where a file asked for (/CSV:, /HTML:, /HISTORY:) could not be written, or
// a history was found that is none of the summary's (the table was printed).
const int kSummaryFileNotWritten = 4;
// The exit status where the list of /EXPECT: could not be read, or held lines that name no PC:
// PCs may be missing that the summary can't show.
const int kSummaryListUnread = 7;
// The exit status where the folder could not be listed to its end: nothing was summed up.
const int kSummaryNotListed = 6;

// Arguments: REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE], in
// any order. The table goes to *output; returns the exit status: Summary's (0, 1, 3), 2 no
// folder or no report, 4 a file not written, 5 the arguments not understood, 6 the folder not
// listed to its end, 7 the list not read whole.
int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output);

}  // namespace fleet
