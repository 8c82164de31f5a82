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
    const bool* exact = nullptr;
    sys::GetArgs(&argc, &argv, &exact);
    if (argc != 2) {
        m_bCommandLine = false;
        return;
    }

    char prefix[5] = {0, 0, 0, 0, 0};
    CopyBounded(prefix, argv[1], 4);
    Operation operation = kUsage;
    for (const Prefix& p : kPrefixes) {
        if (std::strcmp(prefix, p.text) == 0) {
            operation = p.operation;
            break;
        }
    }

    if (operation == kLock || operation == kUnlock) {
        // What the store can't keep exactly (too long, or a character code page 932 can't
        // hold) is refused by the operation, after its state check, as in the dialog.
        const char* password = argv[1] + std::strlen(prefix);
        std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
        CopyBounded(m_szCmdPassword, password, sizeof m_szCmdPassword);
        m_bCmdPasswordExact = exact[1];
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
        if (CLockRegistry().GetUsbStorStart() == CLockRegistry::kLocked) {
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
