// The startup script's run on one PC: copy Kovalith.exe to the PC, check, lock, unlock or change the password, check again, report.
#pragma once
#include <string>
#include <vector>

#include "fleet/arguments.h"
#include "fleet/report.h"

namespace fleet {

// The start-up run's usage, in the system's language as the summary's.
std::string StartUsage();

// The whole run; the lines it says go to *output (CR LF each). Returns the exit status: 0 when
// the last check finds the state asked (and, for /CHANGE, the new password the lock's); 5 where
// a password file gives none, with a report that says so.
int RunAtStart(const StartArguments& arguments, std::string* output);

// A start refused for its parameters (`why`): nothing is run, and where the last parameter is
// a report folder that exists, a report says the start was refused and why. Returns 5.
int RefuseAtStart(const std::vector<std::string>& args, Refusal why, std::string* output);

// How long one run of Kovalith.exe may take before it is ended: nothing at a start may wait for
// a person, and Kovalith never asks one where the kit starts it.
const unsigned kKovalithTimeoutMs = 60000;

}  // namespace fleet
