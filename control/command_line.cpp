// CLockDlg::RunCommandLine: /S: locks, /U: unlocks, /I: reports the state, /C: checks a password; anything else prints the usage.
#include <cstring>

#include "control/lock_dlg.h"
#include "platform/system.h"

namespace {

typedef CLockDlg::Operation Operation;

struct Prefix {
    const char* text;
    Operation operation;
};
// Compared in this order, exactly: case counts, and the slash and colon must be there. /C: is
// for scripts (the usage text, which people read, keeps its four lines).
const Prefix kPrefixes[] = {{"/S:", Operation::kLock},   {"/s:", Operation::kLock},   {"/U:", Operation::kUnlock},
                            {"/u:", Operation::kUnlock}, {"/I:", Operation::kStateCheck}, {"/i:", Operation::kStateCheck},
                            {"/C:", Operation::kPasswordCheck},  {"/c:", Operation::kPasswordCheck}};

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
    Operation operation = Operation::kUsage;
    for (const Prefix& p : kPrefixes) {
        if (std::strcmp(prefix, p.text) == 0) {
            operation = p.operation;
            break;
        }
    }

    if (operation == Operation::kLock || operation == Operation::kUnlock || operation == Operation::kPasswordCheck) {
        // What the store can't keep exactly (too long, or a character code page 932 can't
        // hold) is refused by the operation, after its state check, as in the dialog.
        const char* password = argv[1] + std::strlen(prefix);
        std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
        CopyBounded(m_szCmdPassword, password, sizeof m_szCmdPassword);
        m_bCmdPasswordExact = exact[1];
    }

    m_bCommandLine = true;
    switch (operation) {
    case Operation::kLock:
        OnLock();
        break;
    case Operation::kUnlock:
        OnUnlock();
        break;
    case Operation::kPasswordCheck:
        CheckPassword();
        break;
    case Operation::kStateCheck:
        if (CLockRegistry().GetUsbStorStart() == CLockRegistry::kLocked) {
            Print("Device is Locked\n");
            m_nExitCode = kExitLocked;
        } else {
            Print("Device is unLocked\n");
            m_nExitCode = kExitUnlocked;
        }
        break;
    case Operation::kUsage:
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
