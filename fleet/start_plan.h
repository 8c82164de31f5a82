// The start-up run's decisions: from the mode and Kovalith's answers so far, the next run of Kovalith, or the finished report, status and lines.
#pragma once
#include <string>
#include <vector>

#include "fleet/report.h"

namespace fleet {

struct PlanInput {
    Mode mode = Mode::kLock;
    std::string password;     // /CHANGE: the old one
    std::string newPassword;  // /CHANGE only
    int minutes = 0;          // /UNLOCK:minutes only: how long the unlock lasts
};

// Where `finished` is false, the argument of the next run of Kovalith; else what the run ends
// with: the report's fields but its name, time and version, the exit status and the lines said.
struct PlanStep {
    bool finished = false;
    std::string argument;
    Report report;
    int status = 0;
    std::vector<std::string> lines;
};

// Pure: the same answers give the same step. An answer is Kovalith's exit status, or the kit's
// own for a run that could not start (20), did not end (23) or ended with a status Kovalith
// never gives (24). The first run is always the state check (/I:).
PlanStep NextStep(const PlanInput& input, const std::vector<int>& answers);

}  // namespace fleet
