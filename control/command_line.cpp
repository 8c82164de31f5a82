// CLockDlg::RunCommandLine: /S: locks, /U: unlocks, /I: reports the state, /C: checks a password, /E: the lock as it holds; anything else prints the usage.
#include <cstring>

#include "contract/kovalith.h"
#include "control/lock_dlg.h"
#include "platform/system.h"

namespace {

typedef CLockDlg::Operation Operation;

// The operation each run of the contract asks of the dialog.
Operation OperationOf(contract::Run run) {
    switch (run) {
    case contract::Run::kLock: return Operation::kLock;
    case contract::Run::kUnlock: return Operation::kUnlock;
    case contract::Run::kStateCheck: return Operation::kStateCheck;
    case contract::Run::kPasswordCheck: return Operation::kPasswordCheck;
    case contract::Run::kEffectiveCheck: return Operation::kEffectiveCheck;
    case contract::Run::kUnlockFor: return Operation::kUnlockFor;
    case contract::Run::kRelock: return Operation::kRelock;
    }
    return Operation::kUsage;
}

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

    contract::Run run = contract::Run::kStateCheck;
    Operation operation = contract::RunOf(argv[1], &run) ? OperationOf(run) : Operation::kUsage;
    const char* password = argv[1] + 3;  // past "/S:" and its kind
    // /T:'s minutes must be 1 to a day, and a password follow them.
    if (operation == Operation::kUnlockFor && !contract::UnlockForOf(argv[1], &m_nCmdMinutes, &password))
        operation = Operation::kUsage;

    if (operation == Operation::kLock || operation == Operation::kUnlock || operation == Operation::kPasswordCheck ||
        operation == Operation::kUnlockFor) {
        // What the store can't keep exactly (too long, or a character code page 932 can't
        // hold) is refused by the operation, after its state check, as in the dialog.
        std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
        CopyBounded(m_szCmdPassword, password, sizeof m_szCmdPassword);
        m_bCmdPasswordExact = exact[1];
    }

    m_bCommandLine = true;
    switch (operation) {
    case Operation::kLock: Report(Lock()); break;
    case Operation::kUnlock: Report(Unlock()); break;
    case Operation::kPasswordCheck: Report(PasswordCheck()); break;
    case Operation::kStateCheck: Report(StateCheck()); break;
    case Operation::kEffectiveCheck: Report(EffectiveCheck()); break;
    case Operation::kUnlockFor: Report(UnlockFor()); break;
    case Operation::kRelock: Report(Relock()); break;
    case Operation::kUsage:
        Print("Using...\n");
        Print(" /S:xxxx  ---> Lock USB\n");
        Print(" /U:xxxx  ---> Unlock USB\n");
        Print(" /I:      ---> Information Condition\n");
        Print("( xxxx:Password )\n ");
        Report(kExitUsage);
        break;
    }
    EndDialog(0);
    m_bCommandLine = false;
}
