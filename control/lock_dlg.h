// CLockDlg: the main control dialog, with the lock and unlock operations it hosts.
#pragma once
#include <cstddef>

#include "contract/kovalith.h"
#include "control/audit.h"
#include "platform/dialog.h"
#include "platform/tasks.h"
#include "res/message_boxes.h"
#include "store/driver_use.h"
#include "store/lock_registry.h"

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
    // /T:'s minutes: how long an unlock with an end lasts.
    int m_nCmdMinutes = 0;
    // True in the relock run, which the relock's task starts as SYSTEM: silent, as the command line.
    bool m_bRelockRun = false;
    // Its events name the way in as the two flags above say it.
    AuditTrail m_audit{m_bCommandLine, m_bRelockRun};

    // What the process reports when it ends (contract/kovalith.h). Until the dialog exists,
    // that nothing could be done.
    int m_nExitCode = kExitNoWindow;

    // The status box: "ロック中" or "解除中" by start; locked, also whether a USB storage
    // device is still in use (the driver's service asked anew).
    void ShowLockStatus(int state);
    // The operations, each of which answers its outcome, a status of the contract, which
    // Report makes the run's: the one place an operation's status is set. kNoOutcome where
    // nothing was asked (a box left empty): the run keeps the outcome of the one before.
    static const int kNoOutcome = -1;
    int Lock();
    int Unlock();
    // /C: whether the command-line password is the one an unlock would accept now; changes
    // nothing and reports no event (a script may ask at every start).
    int PasswordCheck();
    // /I: the state, on the console.
    int StateCheck();
    // /E: the lock as it holds now: the state, and, locked, whether a device is still in use.
    int EffectiveCheck();
    // /T: an unlock as Unlock does it, with an end: first the relock is arranged (the end in the
    // lock's key, the task that runs the relock run then and at every start), and only then is
    // start written. Where the relock can't be arranged, nothing is unlocked (16).
    int UnlockFor();
    // /R: the relock run: where the lock's key holds an end that has come and the PC is not
    // locked, locks under the password the PC was locked with, which stays stored; then the end
    // and the task go. Nothing else: an end to come, none kept, a PC locked already.
    int Relock();
    // The relock run as the process's whole run: before the sockets, the single-instance rule
    // and any window (it runs beside an open dialog, and as SYSTEM with nobody logged on), with
    // the gates as silent as the command line's.
    int RunRelock();
    // Whether the process was started for the relock run: "/R:" its one argument, or its whole
    // command line (a task runner that passes no program name).
    static bool IsRelockRun();
    void Report(int outcome);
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
    // The status box read again each time the window is activated: a relock that ran meanwhile,
    // or another run's change, shows the moment the person comes back to the dialog (no timer).
    void OnActivate() override;
    void OnTimer(unsigned id) override;
    bool m_bAboutOpen = false;

    typedef AuditTrail::RelockFault RelockFault;
    // The relock's task: one of this name.
    static const char kRelockTaskName[];
    // Where an unlock with an end stands now.
    struct RelockEnd {
        bool kept = false;   // the lock's key holds an end
        bool passed = false;  // it has come
        uint64_t time = 0;   // UTC, a FILETIME count
    };
    static RelockEnd ReadRelockEnd(CLockRegistry& reg);
    // A time as this PC's clock shows it, as the texts give an end: "2026/12/14 11:00".
    static CString EndText(uint64_t time);
    // How /I: and /E: find the lock (/E: asks the driver's use too), and their console line.
    // The end as read, where one is kept.
    contract::Holding FindHolding(bool askUse, RelockEnd* end);
    static void PrintHolding(contract::Holding holding, const RelockEnd& end);

private:
    typedef CLockRegistry::StartValue StartValue;
    typedef CLockRegistry::LockPassword LockPassword;
    typedef AuditTrail::StoredValue StoredValue;
    typedef AuditTrail::PasswordFate PasswordFate;
    // What an unlock reads after a store that failed with `error` (0: written, but read back as
    // another), against what it read before.
    static PasswordFate FateAfter(long error, const LockPassword& before, const LockPassword& after);
    // Takes the password for an operation. False when it is refused: an empty password box
    // (its box, and kNoOutcome: nothing was asked), or a password the store can't keep exactly
    // (too long, or a character code page 932 can't hold: its status as the outcome, and for a
    // lock or unlock its event, and its box in dialog mode).
    bool TakePassword(CString& password, contract::Run run, int* outcome);
    void EndUnlessKeepRunning();
    // A message box of res/message_boxes.inc's text and caption.
    int ShowBox(BoxText text, BoxText caption, unsigned type);
    void ShowStatus(int state, DriverUse use);
    // The driver's service as the last lock found it, for its event, status and message.
    DriverAnswer m_driverUse{DriverUse::kNotInUse, {0, 1}};
    // Writes who made this change, when and how (the store's record of it); 0, or the error.
    long Record(CLockRegistry& reg, CLockRegistry::Change change);
    // Writes start, the last step of a lock or unlock, and reports how it went in its event.
    // `checked` is the password an unlock compared with. The outcome: kExitOk, or
    // kExitRegistryFailed where start could not be written.
    int WriteLockState(CLockRegistry& reg, CLockRegistry::LockState state, const StartValue& before,
                       const LockPassword* checked, const uint64_t* until = nullptr);
    // An unlock's end and its task as they were before a /T: replaced them.
    struct EarlierRelock {
        RelockEnd end;
        bool hadTask = false;
        tasks::Task task;
    };
    static EarlierRelock ReadEarlierRelock(CLockRegistry& reg);
    // Puts them back (no end where there was none); false where the end or the task can't be.
    static bool PutBackRelock(CLockRegistry& reg, const EarlierRelock& earlier);
    // Arranges the relock at `end`: the copy that runs it, the end, the task. False with the fault
    // and Windows' error where a step failed: then the end and the task are as in `earlier`.
    bool ArrangeRelock(CLockRegistry& reg, uint64_t end, const EarlierRelock& earlier, RelockFault* fault, long* error,
                       CString* what);
    // Takes away the end and the task: a lock, or an unlock without an end, was made.
    static void ClearRelock(CLockRegistry& reg);
    // The same for the relock run, where the end is still the one it read.
    static void ClearRelockRead(CLockRegistry& reg, const RelockEnd& read);
};
