// The event log's path texts on Windows, apart so that the Windows tests can reach them.
#pragma once
#include <windows.h>

namespace evlog {

// The path that `path`, on a drive made by subst, stands for: `device` is QueryDosDevice's
// answer for the path's drive. False (and `out` untouched) when the drive is not subst's, or
// the result would not fit in `size` characters.
bool SubstitutedPath(const WCHAR* path, const WCHAR* device, WCHAR* out, size_t size);
// True when EventMessageFile can't hold the path as it is: it holds ';' or expands to another.
bool PathUnfit(const WCHAR* path);

}  // namespace evlog
