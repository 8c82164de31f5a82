// The summary as the administrator runs it: the report folder read as bytes, the table printed, a CSV on request.
#pragma once
#include <string>
#include <vector>

namespace fleet {

// The summary's usage text, in its language.
std::string SummaryUsage();

// Arguments: REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE], in
// any order. The table goes to *output; returns the exit status (SummaryStatus, contract/fleet.h).
int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output);

}  // namespace fleet
