// Running another program as a child: each argument given exactly, a wait with a limit, its exit status.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Two implementations exist: win32/process.cpp calls CreateProcessW; testing/files.cpp hands
// the arguments to a stand-in the tests set, in the same process.
namespace proc {

// What Run returns where the program did not end within the limit and was ended (ERROR_TIMEOUT):
// apart from every exit status, so that a program that ends with -1 is never taken for one ended.
const long kTimedOut = 1460;

// Runs `program` (a full path) with these arguments, without a window of its own; waits for it
// up to `timeoutMs` and ends it after that. The arguments are text of the ANSI code page that it
// holds exactly; each reaches the program's C runtime as it stands: the command line is built in
// UTF-16, where the only backslash is the character itself (in code page 932 its byte is also
// the second byte of kanji and kana such as 表 and ソ). 0 with its exit status in *status;
// kTimedOut where it was ended; else Windows' error code (the program could not be started).
long Run(const std::string& program, const std::vector<std::string>& arguments, uint32_t timeoutMs, uint32_t* status);

// One argument as the C runtime's splitting gives it back exactly: in double quotes, with each
// run of backslashes before a quote (and at the end) doubled and each quote escaped.
std::u16string QuotedArgument(const std::u16string& text);

}  // namespace proc
