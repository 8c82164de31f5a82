// CLockDlg: the main control dialog, with the lock and unlock operations it hosts.
#pragma once
#include <cstddef>

#include "control/exit_codes.h"
#include "platform/dialog.h"
#include "platform/event_log.h"
#include "store/lock_registry.h"

// Whether a lock or unlock (re)writes the event source's registration before it reports: when
// the source is missing or names a file that no longer exists, and never from a network path.
bool ShouldRegisterEventSource(const evlog::Registration& now);

class CLockDlg : public CDialog {
public:
    explicit CLockDlg(CWnd* parent = nullptr);
    ~CLockDlg() override {}

    // The application icon: the window's big and small icon, painted when minimised.
    void* m_hIcon;

    // Silent mode: true only while the command line runs an operation. The operations then
    // take the password from m_szCmdPassword, show nothing, change no control and leave
    // ending the dialog to the command line.
    bool m_bCommandLine = false;
    // The command-line password: up to one byte more than the store's limit, so that a longer
    // one is still seen as too long, and a terminating zero.
    char m_szCmdPassword[CLockRegistry::kMaxPassword + 2];
    // False when the command-line password holds a character code page 932 can't hold exactly.
    bool m_bCmdPasswordExact = true;

    // What the process reports when it ends (control/exit_codes.h). Until the dialog exists,
    // that nothing could be done.
    int m_nExitCode = kExitNoWindow;

    void ShowLockStatus(int state);
    void OnLock();
    void OnUnlock();
    // With exactly one process argument: one operation in silent mode, or a text on the
    // console, and the end of the dialog. Otherwise nothing.
    void RunCommandLine();

    // The password box, bound by DoDataExchange.
    CEdit m_editPassword;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code) override;
    bool OnSysCommand(unsigned id, intptr_t param) override;
    bool OnPaint() override;
    void* OnQueryDragIcon() override;
    // F1 shows the About box: its description is the program's only help.
    bool OnHelp() override;
    bool m_bAboutOpen = false;

    // The events of the audit trail (res/kovalith.mc): the message ids, severity bits included.
    static const uint32_t kEventLocked, kEventUnlocked, kEventWrongPassword, kEventPasswordRefused,
        kEventWriteFailed;

private:
    // Whose password an unlock compared with: the running account's own; where it has none, the
    // computer's (stored by a lock run as SYSTEM); where neither holds one, none (the empty text).
    enum PasswordSource { kOwnPassword, kComputerPassword, kNoPassword };

    // The audit trail (control/audit.cpp): each reports one outcome in the Application log,
    // after the registry work. Whatever the log does, the outcome, its boxes and its status
    // stay as they are.
    // 1000 and 1001 (start before the change), 1002 (start now); the password checked, but for 1000.
    void AuditState(uint32_t id, int start, PasswordSource source);
    void AuditRefused(bool lock, int exitCode);
    // `pass`: the value not written is Pass, else start.
    void AuditWriteFailed(bool lock, bool pass, long error);
    void Report(uint32_t id, const char* const* strings, size_t count);
    // Takes the password for an operation. False when it is refused: an empty password box
    // (its box, the exit status unchanged: nothing was asked), or a password the store can't
    // keep exactly (too long, or a character code page 932 can't hold: its status, its event,
    // and its box in dialog mode).
    bool TakePassword(CString& password, bool lock, const char* emptyText, const char* emptyCaption);
    void EndUnlessKeepRunning();
    // Writes start, the last step of a lock or unlock, and reports how it went: its event, and
    // status 2 when the write failed. Returns the write's result.
    int WriteLockState(CLockRegistry& reg, int state, int startBefore, PasswordSource source);
};
