// The summary as the administrator runs it: the report folder read as bytes, the table printed, a CSV on request.
#pragma once
#include <string>
#include <vector>

namespace fleet {

extern const char kSummaryUsage[];

// Arguments: REPORT_FOLDER [/DAYS:N] [/CSV:FILE]. The table goes to *output; returns the exit
// status: Summary's (0, 1, 3), 2 no folder or no report, 5 the arguments not understood.
int RunSummary(const std::vector<std::string>& args, uint64_t now, std::string* output);

}  // namespace fleet
