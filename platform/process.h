// Running another program as a child: an exact command line, a wait with a limit, its exit status.
#pragma once
#include <cstdint>
#include <string>

// Two implementations exist: win32/process.cpp calls CreateProcessW; testing/process.cpp hands
// the command line to a stand-in the tests set, in the same process.
namespace proc {

// The status a run reports when the program did not end within the limit and was ended.
const uint32_t kTimedOutStatus = 0xFFFFFFFF;

// Runs `program` (a full path) with `commandLine` as its whole command line, the program's own
// quoted name first, without a window of its own; waits for it up to `timeoutMs` and ends it
// after that. 0 with its exit status in *status, else Windows' error code (the program could not
// be started).
long Run(const std::string& program, const std::string& commandLine, uint32_t timeoutMs, uint32_t* status);

}  // namespace proc
