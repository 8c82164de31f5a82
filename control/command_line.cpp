// CLockDlg::RunCommandLine: /S: locks, /U: unlocks, /I: reports the state; anything else prints the usage.
#include <cstring>

#include "control/lock_dlg.h"
#include "platform/system.h"

namespace {

enum Operation { kLock, kUnlock, kReport, kUsage };

struct Prefix {
    const char* text;
    Operation operation;
};
// Compared in this order, exactly: case counts, and the slash and colon must be there.
const Prefix kPrefixes[] = {{"/S:", kLock},   {"/s:", kLock},   {"/U:", kUnlock},
                            {"/u:", kUnlock}, {"/I:", kReport}, {"/i:", kReport}};

void Print(const char* text) { sys::ConsoleWrite(text, std::strlen(text)); }

}  // namespace

void CLockDlg::RunCommandLine() {
    int argc = 0;
    char** argv = nullptr;
    sys::GetArgs(&argc, &argv);
    if (argc != 2) {
        m_bCommandLine = false;
        return;
    }

    char argument[260];
    CopyBounded(argument, argv[1], 259);
    char prefix[5] = {0, 0, 0, 0, 0};
    CopyBounded(prefix, argument, 4);
    Operation operation = kUsage;
    for (const Prefix& p : kPrefixes) {
        if (std::strcmp(prefix, p.text) == 0) {
            operation = p.operation;
            break;
        }
    }

    const char* password = argument + std::strlen(prefix);
    if (operation == kLock || operation == kUnlock) {
        std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
        // The same limit as the dialog's: a password cut here could never be matched there.
        if (std::strlen(password) > CLockRegistry::kMaxPassword) {
            m_nExitCode = kExitPasswordTooLong;
            EndDialog(0);
            return;
        }
        CopyBounded(m_szCmdPassword, password, sizeof m_szCmdPassword);
    }

    m_bCommandLine = true;
    switch (operation) {
    case kLock:
        OnLock();
        break;
    case kUnlock:
        OnUnlock();
        break;
    case kReport:
        if (CLockRegistry().GetUsbStorStart() == 4) {
            Print("Device is Locked\n");
            m_nExitCode = kExitLocked;
        } else {
            Print("Device is unLocked\n");
            m_nExitCode = kExitUnlocked;
        }
        break;
    case kUsage:
        Print("Using...\n");
        Print(" /S:xxxx  ---> Lock USB\n");
        Print(" /U:xxxx  ---> Unlock USB\n");
        Print(" /I:      ---> Information Condition\n");
        Print("( xxxx:Password )\n ");
        m_nExitCode = kExitUsage;
        break;
    }
    EndDialog(0);
    m_bCommandLine = false;
}
