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
extern const char kStartUsage[];

// A password file's content: one line (a line end after it or none), not empty, in the code
// page, or Unicode with its byte order mark (UTF-16 or UTF-8, as Notepad saves it), that the
// code page holds exactly. False where it is anything else.
bool PasswordFromFile(const std::string& bytes, std::string* password);
// The largest password file read: a password and its line end, with room to spare.
const size_t kMaxPasswordFileBytes = 1024;

// The whole run; the lines it says go to *output (CR LF each). Returns the exit status: 0 when
// the last check finds the state asked (and, for /CHANGE, the new password the lock's).
int RunAtStart(const StartArguments& arguments, std::string* output);

// How long one run of Kovalith.exe may take before it is ended: nothing at a start may wait for
// a person, and Kovalith never asks one where the kit starts it.
const unsigned kKovalithTimeoutMs = 60000;

}  // namespace fleet
