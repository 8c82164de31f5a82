// CLockDlg's unlock with an end (/T:) and the relock run (/R:) that the Task Scheduler starts at that end.
#include <cstdio>
#include <cstring>

#include "control/lock_dlg.h"
#include "platform/errors.h"
#include "platform/system.h"
#include "platform/tasks.h"
#include "store/environment.h"
#include "store/program_copy.h"

namespace {

const uint64_t kMinute = 60ull * 10000000;  // FILETIME counts a minute

// The end of an unlock of `minutes` from now, at the start of a whole minute: the Task Scheduler
// starts a task at second 0 of its minute, and the relock must find its end come then.
uint64_t EndAfter(int minutes) {
    const uint64_t end = sys::FileTimeNow() + static_cast<uint64_t>(minutes) * kMinute;
    return (end + kMinute - 1) / kMinute * kMinute;
}

}  // namespace

const char CLockDlg::kRelockTaskName[] = "Kovalith Relock";

CString CLockDlg::EndText(uint64_t time) {
    sys::LocalTime local;
    if (!sys::LocalTimeOf(time, &local)) return CString("?");
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", local.year, local.month, local.day, local.hour,
                  local.minute);
    return CString(text);
}

CLockDlg::RelockEnd CLockDlg::ReadRelockEnd(CLockRegistry& reg) {
    RelockEnd end;
    end.kept = reg.LoadRelockTime(&end.time);
    end.passed = end.kept && sys::FileTimeNow() >= end.time;
    return end;
}

void CLockDlg::ClearRelock(CLockRegistry& reg) {
    // What is left where either fails is harmless: a relock run with no end kept does nothing.
    reg.RemoveRelockTime();
    tasks::Delete(kRelockTaskName);
}

void CLockDlg::ClearRelockRead(CLockRegistry& reg, const RelockEnd& read) {
    // An unlock with an end made meanwhile (it runs beside this run, which takes no turn) keeps
    // its own end and task: only the end this run acted on is taken away.
    const RelockEnd now = ReadRelockEnd(reg);
    if (now.kept && now.time == read.time) ClearRelock(reg);
}

CLockDlg::EarlierRelock CLockDlg::ReadEarlierRelock(CLockRegistry& reg) {
    EarlierRelock earlier;
    earlier.end = ReadRelockEnd(reg);
    earlier.hadTask = tasks::Load(kRelockTaskName, &earlier.task) == 0;
    return earlier;
}

bool CLockDlg::PutBackRelock(CLockRegistry& reg, const EarlierRelock& earlier) {
    // The Task Scheduler's save takes the task of that name away before it writes the new one.
    const long endBack = earlier.end.kept ? reg.SaveRelockTime(earlier.end.time) : reg.RemoveRelockTime();
    const long taskBack = earlier.hadTask ? tasks::Save(kRelockTaskName, earlier.task) : tasks::Delete(kRelockTaskName);
    return endBack == 0 && taskBack == 0;
}

bool CLockDlg::ArrangeRelock(CLockRegistry& reg, uint64_t end, const EarlierRelock& earlier, RelockFault* fault,
                             long* error, CString* what) {
    *error = tasks::SchedulerRunning();
    if (*error) {
        *fault = *error == tasks::kNotRunning ? RelockFault::kSchedulerNotRunning : RelockFault::kSchedulerUnusable;
        return false;
    }
    // The task runs as SYSTEM: never this copy, which may stand where anyone can replace it (a
    // stick, a share, a desktop), but one in a folder only administrators and SYSTEM may change.
    const CString self = sys::ProgramPath();
    std::string failed;
    *error = errors::kFileNotFound;
    if (self.IsEmpty() ||
        program_copy::Place(std::string(self.GetString(), self.GetLength()), &failed, error) != program_copy::Placed::kDone) {
        *fault = RelockFault::kNoProtectedCopy;
        // The entry that stood in the way, or the folder: where an administrator looks.
        *what = CString(failed.c_str());
        return false;
    }
    tasks::Task task;
    task.program = program_copy::Program();
    task.parameters = contract::kRelockArgument;
    task.folder = program_copy::Folder();
    task.atStart = true;
    if (!sys::LocalTimeOf(end, &task.at)) {
        *fault = RelockFault::kTaskNotSaved;
        *error = errors::kInvalidParameter;
        return false;
    }
    task.at.second = 0;
    // The end first: a task that runs with no end kept does nothing, an end kept with no task
    // is locked at the next start by the fleet's run, and shows in every view.
    // A /T: that fails leaves the PC as it was: an earlier end and its task are put back.
    if ((*error = reg.SaveRelockTime(end)) != 0) {
        *fault = RelockFault::kEndNotStored;
        return false;
    }
    if ((*error = tasks::Save(kRelockTaskName, task)) != 0) {
        *fault = RelockFault::kTaskNotSaved;
        // Where the earlier task can't be saved again, its end stays kept: the fleet's run
        // locks at the next start, and every view shows the end; the event says so.
        if (!PutBackRelock(reg, earlier) && earlier.end.kept) *fault = RelockFault::kEarlierTaskLost;
        return false;
    }
    return true;
}

int CLockDlg::UnlockFor() {
    CLockRegistry reg;
    const StartValue before = reg.ReadUsbStorStart();
    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, contract::Run::kUnlockFor, &outcome)) return outcome;

    // The relock locks under the password kept in the lock's key. A lock an earlier version left
    // elsewhere stays where it is (its kit's next lock must be read right): there is nothing to
    // return to until this version locks (16).
    const LockPassword lock = reg.LoadLockPassword();
    if (!lock.Matches(password)) {
        m_audit.WrongPassword(before, lock);
        return kExitWrongPassword;
    }
    if (lock.source != CLockRegistry::PasswordSource::kMachine || !reg.LockKeyDecides()) {
        m_audit.RelockNotDone(AuditTrail::kEventRelockNotArranged, RelockFault::kNoLockPassword, 0);
        return kExitRelockNotArranged;
    }
    const uint64_t end = EndAfter(m_nCmdMinutes);
    RelockFault fault = RelockFault::kTaskNotSaved;
    long error = 0;
    CString what;
    const EarlierRelock earlier = ReadEarlierRelock(reg);
    if (!ArrangeRelock(reg, end, earlier, &fault, &error, &what)) {
        m_audit.RelockNotDone(AuditTrail::kEventRelockNotArranged, fault, error, what);
        return kExitRelockNotArranged;
    }
    const int written = WriteLockState(reg, CLockRegistry::kUnlocked, before, &lock, &end);
    // A PC left as it was keeps the end it had (none where it was locked: its relock would have
    // nothing to do).
    if (written != kExitOk) PutBackRelock(reg, earlier);
    return written;
}

int CLockDlg::Relock() {
    m_bCommandLine = true;
    m_bRelockRun = true;
    CLockRegistry reg;
    const StartValue before = reg.ReadUsbStorStart();
    const bool locked = before.Is(CLockRegistry::kLocked);
    RelockEnd end = ReadRelockEnd(reg);
    // The task starts at second 0 of its minute, by a clock that may run a little ahead of the
    // system time: a run within the minute before the end is the run for it.
    end.passed = end.kept && sys::FileTimeNow() + kMinute > end.time;
    if (!end.kept) {
        // A task left by a run that stopped part-way: it has nothing to do, now or later.
        tasks::Delete(kRelockTaskName);
        return locked ? kExitLocked : kExitUnlocked;
    }
    if (!end.passed) return locked ? kExitLocked : kExitUnlockedUntil;
    if (locked) {
        ClearRelockRead(reg, end);
        return kExitLocked;
    }
    // Only under the lock's own password, readable in its key: a lock under none would shut
    // out every password.
    const LockPassword lock = reg.LoadLockPassword();
    if (lock.source != CLockRegistry::PasswordSource::kMachine || !lock.Matches(lock.text)) {
        m_audit.RelockNotDone(AuditTrail::kEventRelockFailed, RelockFault::kNoLockPassword, 0);
        return kExitRegistryFailed;
    }
    long error = 0;
    if (reg.SetUsbStorStart(CLockRegistry::kLocked, &error) != 0) {
        m_audit.RelockNotDone(AuditTrail::kEventRelockFailed, RelockFault::kStartNotWritten, error);
        return kExitRegistryFailed;
    }
    const long recorded = Record(reg, CLockRegistry::Change::kLock);
    m_driverUse = QueryUsbStorUse();
    m_audit.Locked(before, recorded, m_driverUse);
    ClearRelockRead(reg, end);
    return kExitLocked;
}

bool CLockDlg::IsRelockRun() {
    int argc = 0;
    char** argv = nullptr;
    const bool* exact = nullptr;
    sys::GetArgs(&argc, &argv, &exact);
    contract::Run run = contract::Run::kLock;
    // As the task gives it: nothing follows it ("/R:anything" is no relock run).
    const char* argument = argc == 2 ? argv[1] : argc == 1 ? argv[0] : nullptr;
    // (With one argument the task runner gave the parameters alone: the whole command line.)
    return argument && contract::RunOf(argument, &run) && run == contract::Run::kRelock && argument[3] == '\0';
}

int CLockDlg::RunRelock() {
    if (static_cast<unsigned>(CurrentOsVersionCode()) < static_cast<unsigned>(kFirstSupportedOs)) return kExitUnsupportedOs;
    if (IsAdministrator() == 0) return kExitNotAdministrator;
    return Relock();
}
