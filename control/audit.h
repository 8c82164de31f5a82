// AuditTrail: the events of the Application log that the lock's operations report, one for each lock or unlock carried out or refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "contract/kovalith.h"
#include "platform/cstring.h"
#include "platform/event_log.h"
#include "store/driver_use.h"
#include "store/lock_registry.h"

// Whether a lock or unlock (re)writes the event source's registration: when the source is
// missing, or names a file that is gone or is no Kovalith with messages at least this one's;
// never from a path that is not on a fixed disk, or that the value can't hold.
bool ShouldRegisterEventSource(const evlog::Registration& now);

class AuditTrail {
public:
    // The way in each event names, as the run's two flags say it at the time of the event: the
    // command line, else the dialog; the relock's task where the event has a word for it.
    AuditTrail(const bool& commandLine, const bool& relockRun) : m_commandLine(commandLine), m_relockRun(relockRun) {}

    // The events (res/kovalith.mc): the message ids, severity bits included.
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
        kEarlierTaskLost,      // the task could not be saved, nor the earlier unlock's task saved again
    };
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

    // Each reports one outcome, after the registry work. Whatever the log does, the outcome, its
    // boxes and its status stay as they are.
    // `recorded`: 0 where the change's record was written, else the error that kept it out.
    // `use`: the driver's service as asked after the lock.
    void Locked(const CLockRegistry::StartValue& before, long recorded, const DriverAnswer& use);
    // `until`: the end of an unlock with one as the PC's clock shows it, else null.
    void Unlocked(const CLockRegistry::StartValue& before, const CLockRegistry::LockPassword& checked, long recorded,
                  const char* until);
    // `what`: the path that stood in the way, where there is one.
    void RelockNotDone(uint32_t id, RelockFault fault, long error, const CString& what = CString());
    void WrongPassword(const CLockRegistry::StartValue& now, const CLockRegistry::LockPassword& checked);
    void Refused(contract::Run run, int exitCode);
    void WriteFailed(contract::Run run, StoredValue value, long error, PasswordFate fate);
    // Registers the event source where ShouldRegisterEventSource says so: before each event,
    // and at a lock or unlock that finds the state asked already, which reports none.
    static void EnsureEventSource();

private:
    static void Log(uint32_t id, const char* const* strings, size_t count);
    const bool& m_commandLine;
    const bool& m_relockRun;
};
