// Removing a file, and a file held by one process at a time, over kernel32 through "\\?\" paths, so that device names are files.
#include "platform/files.h"

#include <windows.h>

#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace files {
namespace {


// How long Open sleeps between its tries.
const DWORD kRetryMs = 50;

}  // namespace

long Remove(const std::string& path) {
    if (!DeleteFileW(LiteralPath(path).c_str())) return static_cast<long>(GetLastError());
    return 0;
}

long HeldFile::Open(const std::string& path, unsigned waitMs) {
    if (m_handle) return errors::kInvalidParameter;
    const std::wstring literal = LiteralPath(path);
    const DWORD start = GetTickCount();
    for (;;) {
        // Shared with nobody, and deleted with the last handle: a holder that ends in any way
        // lets go, and leaves nothing behind.
        HANDLE file = CreateFileW(literal.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_handle = file;
            return 0;
        }
        const DWORD error = GetLastError();
        // Another holder has it, or is letting it go (a file whose deletion is pending is refused
        // with 5 until its last handle closes).
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return static_cast<long>(error);
        if (GetTickCount() - start >= waitMs) return errors::kSharingViolation;
        Sleep(kRetryMs);
    }
}

HeldFile::~HeldFile() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
}

}  // namespace files
