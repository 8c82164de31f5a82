// CLockDlg: the main control dialog, with the lock and unlock operations it hosts.
#pragma once
#include <cstddef>

#include "contract/kovalith.h"
#include "platform/dialog.h"
#include "platform/event_log.h"
#include "store/driver_use.h"
#include "store/lock_registry.h"

// Whether a lock or unlock (re)writes the event source's registration: when the source is
// missing, or names a file that is gone or is no Kovalith with messages at least this one's;
// never from a path that is not on a fixed disk, or that the value can't hold.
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
    // /T:'s minutes: how long an unlock with an end lasts.
    int m_nCmdMinutes = 0;
    // True in the relock run, which the relock's task starts as SYSTEM: silent, as the command line.
    bool m_bRelockRun = false;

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
    bool m_bAboutOpen = false;

    // The events of the audit trail (res/kovalith.mc): the message ids, severity bits included.
    static const uint32_t kEventLocked, kEventUnlocked, kEventWrongPassword, kEventPasswordRefused,
        kEventWriteFailed, kEventRelockNotArranged, kEventRelockFailed;

    // Why the relock of an unlock with an end could not be arranged (1005), or did not lock (1006).
    enum class RelockFault {
        kSchedulerNotRunning,  // the Task Scheduler's service is stopped or disabled
        kSchedulerUnusable,    // the Task Scheduler could not be reached
        kNoProtectedCopy,      // Kovalith.exe could not be placed where only administrators may change it
        kEndNotStored,         // the end could not be written to the lock's key
        kTaskNotSaved,         // the task could not be saved
        kNoLockPassword,       // no password of the lock's is kept in its key to lock under
        kStartNotWritten,      // start could not be written
    };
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
    // The value a lock or unlock could not write (1004).
    enum class StoredValue { kStart, kPass };
    // What became of the password when a lock or unlock was not completed (1004).
    enum class PasswordFate {
        kNewStored,    // a lock whose start failed: the new password is the lock's password now
        kNotStored,    // a lock whose Pass failed: the one stored before is unchanged, and read
        kNoneStored,   // a lock whose Pass failed, and none is stored now
        kLost,         // a lock whose Pass failed, and what an unlock reads now is not what it read before
        kWrittenOver,  // a lock whose Pass was written but reads back as another
        kUnchanged,    // an unlock: it never writes a password
    };

    // The audit trail (control/audit.cpp): each reports one outcome in the Application log,
    // after the registry work. Whatever the log does, the outcome, its boxes and its status
    // stay as they are.
    // `recorded`: 0 where the change's record was written, else the error that kept it out.
    // `use`: the driver's service as asked after the lock.
    void AuditLocked(const StartValue& before, long recorded, const DriverAnswer& use);
    // `until`: the end of an unlock with one, else null.
    void AuditUnlocked(const StartValue& before, const LockPassword& checked, long recorded, const uint64_t* until);
    // `what`: the path that stood in the way, where there is one.
    void AuditRelockFault(uint32_t id, RelockFault fault, long error, const CString& what = CString());
    void AuditWrongPassword(const StartValue& now, const LockPassword& checked);
    void AuditRefused(contract::Run run, int exitCode);
    void AuditWriteFailed(contract::Run run, StoredValue value, long error, PasswordFate fate);
    // What an unlock reads after a store that failed with `error` (0: written, but read back as
    // another), against what it read before.
    static PasswordFate FateAfter(long error, const LockPassword& before, const LockPassword& after);
    void LogEvent(uint32_t id, const char* const* strings, size_t count);
    // Registers the event source where ShouldRegisterEventSource says so: before each event,
    // and at a lock or unlock that finds the state asked already, which reports none.
    void EnsureEventSource();
    // Takes the password for an operation. False when it is refused: an empty password box
    // (its box, and kNoOutcome: nothing was asked), or a password the store can't keep exactly
    // (too long, or a character code page 932 can't hold: its status as the outcome, and for a
    // lock or unlock its event, and its box in dialog mode).
    bool TakePassword(CString& password, contract::Run run, int* outcome);
    void EndUnlessKeepRunning();
    // A message box of the string table's text and caption.
    int ShowBox(unsigned text, unsigned caption, unsigned type);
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
    // Arranges the relock at `end`: the copy that runs it, the end, the task. False with the fault
    // and Windows' error where a step failed: then no end is kept.
    bool ArrangeRelock(CLockRegistry& reg, uint64_t end, RelockFault* fault, long* error, CString* what);
    // Takes away the end and the task: a lock, or an unlock without an end, was made.
    static void ClearRelock(CLockRegistry& reg);
    // The same for the relock run, where the end is still the one it read.
    static void ClearRelockRead(CLockRegistry& reg, const RelockEnd& read);
};
