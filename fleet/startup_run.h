// The startup script's run on one PC: copy Kovalith.exe to the PC, check, lock, unlock or change the password, check again, report.
#pragma once
#include <string>
#include <vector>

#include "fleet/report.h"
#include "fleet/start_plan.h"

namespace fleet {

// What the plan takes (the mode and the passwords), and where they and the report come from.
struct StartArguments : PlanInput {
    // Where a password is read from a file (/PASSFILE:FILE): that file; empty: given as it is.
    std::string passwordFile, newPasswordFile;
    std::string folder;       // the report folder, resolved; empty: no report
};

// The parameters the startup script gives: PASSWORD [REPORT_FOLDER], /UNLOCK PASSWORD
// [REPORT_FOLDER], /CHANGE OLD NEW [REPORT_FOLDER], where each password may be
// /PASSFILE:FILE instead. False (usage) for any other count; an empty password; one that begins
// with "/" but is no /PASSFILE: (a switch mistyped) or that is a full path (a folder given
// without a password); a report folder that is not a full path ("X:\..." or
// "\\server\share..."): a password that cmd.exe split must never lock under a part of it.
bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out);
// The start-up run's usage, in the system's language as the summary's.
std::string StartUsage();

// A password file's content: one line (a line end after it or none), not empty, in the code
// page, or Unicode with its byte order mark (UTF-16 or UTF-8, as Notepad saves it), that the
// code page holds exactly, with no blank at its start or end (a space, a tab, the ideographic
// space: nobody sees one) and no double quote (no command line could give it to Kovalith
// again). False where it is anything else, and in *why (where given) the reason, in words.
bool PasswordFromFile(const std::string& bytes, std::string* password, const char** why = nullptr);
// The largest password file read: a password and its line end, with room to spare.
const size_t kMaxPasswordFileBytes = 1024;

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
