// Running a child program over kernel32: CreateProcessW with the command line as given, a bounded wait, its exit status.
#include "platform/process.h"

#include <windows.h>

#include "platform/win32/scoped.h"
#include "platform/win32/wide.h"

namespace proc {
namespace {

// The argument quoted in UTF-16, where a backslash is only ever the character itself.
std::wstring Quoted(const std::string& text) {
    const std::wstring wide = WideFromAnsi(text);
    const std::u16string quoted = QuotedArgument(std::u16string(wide.begin(), wide.end()));
    return std::wstring(quoted.begin(), quoted.end());
}

}  // namespace

long Run(const std::string& program, const std::vector<std::string>& arguments, uint32_t timeoutMs, uint32_t* status) {
    // CreateProcessW may write into the command line: a buffer of its own, terminated.
    std::wstring application = WideFromAnsi(program), line = Quoted(program);
    for (const std::string& argument : arguments) line += L" " + Quoted(argument);
    // The child's texts (Kovalith's "Device is ...") go to NUL: the caller hears of its runs
    // from this program alone.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    win::ScopedHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      OPEN_EXISTING, 0, nullptr));
    if (!nul) return static_cast<long>(GetLastError());
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    if (!CreateProcessW(application.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        return static_cast<long>(GetLastError());
    win::ScopedHandle process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
        // Nothing the fleet runs may wait for a person: a child that does not end is ended.
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5000);
        return kTimedOut;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return static_cast<long>(GetLastError());
    *status = code;
    return 0;
}

}  // namespace proc
