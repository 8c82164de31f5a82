// CLockDlg::RunCommandLine: the one argument's run, silently, with its status as the process's; for anything else, the usage text.
#include <cstring>

#include "contract/kovalith.h"
#include "control/lock_dlg.h"
#include "platform/system.h"

void CLockDlg::RunCommandLine() {
    int argc = 0;
    char** argv = nullptr;
    const bool* exact = nullptr;
    sys::GetArgs(&argc, &argv, &exact);
    if (argc != 2) {
        m_bCommandLine = false;
        return;
    }

    contract::Asked asked;
    const bool understood = contract::ArgumentOf(argv[1], &asked);
    if (understood && asked.password) {
        // What the store can't keep exactly (too long, or a character code page 932 can't
        // hold) is refused by the operation, after its state check, as in the dialog.
        std::memset(m_szCmdPassword, 0, sizeof m_szCmdPassword);
        CopyBounded(m_szCmdPassword, asked.password, sizeof m_szCmdPassword);
        m_bCmdPasswordExact = exact[1];
        m_nCmdMinutes = asked.minutes;
    }

    m_bCommandLine = true;
    if (!understood) {
        sys::ConsoleWrite(contract::kUsage, std::strlen(contract::kUsage));
        Report(kExitUsage);
    } else {
        switch (asked.run) {
        case contract::Run::kLock: Report(Lock()); break;
        case contract::Run::kUnlock: Report(Unlock()); break;
        case contract::Run::kPasswordCheck: Report(PasswordCheck()); break;
        case contract::Run::kStateCheck: Report(StateCheck()); break;
        case contract::Run::kEffectiveCheck: Report(EffectiveCheck()); break;
        case contract::Run::kUnlockFor: Report(UnlockFor()); break;
        case contract::Run::kRelock: Report(Relock()); break;
        }
    }
    EndDialog(0);
    m_bCommandLine = false;
}
