// CLockDlg's operations: the lock, the unlock, the password check and the state checks, with the status box and the console lines they show.
#include "control/lock_dlg.h"

#include <cstdio>
#include <cstring>

#include "platform/errors.h"
#include "platform/system.h"
#include "res/resource.h"

namespace {

// The password box is read with this count: a longer entry is cut, and then refused as too long.
const int kPasswordBoxCount = 259;

}  // namespace

bool CLockDlg::OnCommand(unsigned id, unsigned code) {
    if (code != BN_CLICKED) return false;
    if (id == IDC_LOCK) Report(Lock());
    else if (id == IDC_UNLOCK) Report(Unlock());
    else return false;
    return true;
}

int CLockDlg::ShowBox(BoxText text, BoxText caption, unsigned type) {
    return MessageBox(MessageBoxText(text), MessageBoxText(caption), type);
}

void CLockDlg::Report(int outcome) {
    if (outcome != kNoOutcome) m_nExitCode = outcome;
}

void CLockDlg::ShowLockStatus(int state) {
    ShowStatus(state, state == CLockRegistry::kLocked ? QueryUsbStorUse().use : DriverUse::kNotInUse);
}

void CLockDlg::ShowStatus(int state, DriverUse use) {
    unsigned id = IDS_UNLOCKED;
    if (state == CLockRegistry::kLocked)
        id = use == DriverUse::kInUse ? IDS_LOCKED_IN_USE : use == DriverUse::kUnknown ? IDS_LOCKED_USE_UNKNOWN : IDS_LOCKED;
    CString text = AfxLoadString(id);
    CLockRegistry reg;
    const RelockEnd end = state == CLockRegistry::kLocked ? RelockEnd() : ReadRelockEnd(reg);
    if (end.kept && end.passed) {
        text = AfxLoadString(IDS_UNLOCKED_OVERDUE);
    } else if (end.kept) {
        // Its time alone where its day is today's, "tomorrow" and its time where it is the next
        // day's; else its date and time (a clock set back leaves an end days or a year away).
        const uint64_t kDay = 24ull * 60 * 60 * 10000000;
        const uint64_t now = sys::FileTimeNow();
        sys::LocalTime at, today, tomorrow;
        if (sys::LocalTimeOf(end.time, &at) && sys::LocalTimeOf(now, &today) && sys::LocalTimeOf(now + kDay, &tomorrow)) {
            auto sameDay = [&at](const sys::LocalTime& day) {
                return at.year == day.year && at.month == day.month && at.day == day.day;
            };
            const bool isToday = sameDay(today), isTomorrow = sameDay(tomorrow);
            char clock[8];
            std::snprintf(clock, sizeof clock, "%02u:%02u", at.hour % 100, at.minute % 100);
            const CString date = isToday || isTomorrow ? CString(clock) : EndText(end.time);
            // The table's text holds one "%s": '%' is never a byte of a double-byte character.
            const CString format = AfxLoadString(isTomorrow ? IDS_UNLOCKED_UNTIL_TOMORROW : IDS_UNLOCKED_UNTIL);
            char shown[64];
            std::snprintf(shown, sizeof shown, format.GetString(), date.GetString());
            text = CString(shown);
        }
    }
    SetDlgItemText(IDC_STATUS, text);
}

bool CLockDlg::TakePassword(CString& password, contract::Run run, int* outcome) {
    *outcome = kNoOutcome;
    bool exact = true;
    if (m_bCommandLine) {
        password = CString(m_szCmdPassword);  // always terminated within the array
        exact = m_bCmdPasswordExact;
    } else {
        char buffer[kPasswordBoxCount + 1];
        int length = GetDlgItemText(IDC_PASSWORD, buffer, kPasswordBoxCount, &exact);
        if (length == 0) {
            if (run == contract::Run::kLock) ShowBox(kBoxLockEmpty, kBoxLockEmptyCaption, MB_OK | MB_ICONERROR);
            else ShowBox(kBoxUnlockEmpty, kBoxPasswordErrorCaption, MB_OK | MB_ICONERROR);
            return false;
        }
        password = CString(buffer, static_cast<size_t>(length));
    }
    BoxText refusal = kBoxPasswordTooLong;
    if (!exact) {
        *outcome = kExitPasswordNotShiftJis;
        refusal = kBoxPasswordNotShiftJis;
    } else if (password.GetLength() > CLockRegistry::kMaxPassword) {
        *outcome = kExitPasswordTooLong;
        refusal = kBoxPasswordTooLong;
    } else {
        return true;
    }
    // A check changes nothing and asks nothing of a person: it has no event to report.
    if (run != contract::Run::kPasswordCheck) m_audit.Refused(run, *outcome);
    if (!m_bCommandLine) ShowBox(refusal, kBoxPasswordErrorCaption, MB_OK | MB_ICONERROR);
    return false;
}

int CLockDlg::WriteLockState(CLockRegistry& reg, CLockRegistry::LockState state, const StartValue& before,
                             const LockPassword* checked, const uint64_t* until) {
    const bool lock = state == CLockRegistry::kLocked;
    long error = 0;
    if (reg.SetUsbStorStart(state, &error) != 0) {
        m_audit.WriteFailed(lock ? contract::Run::kLock : contract::Run::kUnlock, StoredValue::kStart, error,
                         lock ? PasswordFate::kNewStored : PasswordFate::kUnchanged);
        return kExitRegistryFailed;
    }
    // Who did it, for the fleet's summary: the record follows the change, and its fate is told
    // in the event, never in the outcome.
    const long recorded = Record(reg, lock ? CLockRegistry::Change::kLock : CLockRegistry::Change::kUnlock);
    if (lock) {
        // What the lock leaves usable: a device whose driver is loaded already keeps it.
        m_driverUse = QueryUsbStorUse();
        m_audit.Locked(before, recorded, m_driverUse);
    } else {
        const CString end = until ? EndText(*until) : CString();
        m_audit.Unlocked(before, *checked, recorded, until ? end.GetString() : nullptr);
    }
    return kExitOk;
}

long CLockDlg::Record(CLockRegistry& reg, CLockRegistry::Change change) {
    CLockRegistry::ChangeRecord record;
    record.time = sys::FileTimeNow();
    record.way = m_bCommandLine ? CLockRegistry::Way::kCommandLine : CLockRegistry::Way::kDialog;
    if (!sys::AccountName(&record.account)) return errors::kInvalidData;
    return reg.SaveRecord(change, record);
}

void CLockDlg::EndUnlessKeepRunning() {
    CLockRegistry reg;
    int32_t keepRunning = 0;
    reg.LoadKeepRunning(keepRunning);
    if (keepRunning != 1) EndDialog(0);
}


CLockDlg::PasswordFate CLockDlg::FateAfter(long error, const LockPassword& before, const LockPassword& after) {
    return !error                                                   ? PasswordFate::kWrittenOver
           : after.source == CLockRegistry::PasswordSource::kNone ? PasswordFate::kNoneStored
           : after.SameAs(before)                                   ? PasswordFate::kNotStored
                                                                    : PasswordFate::kLost;
}

int CLockDlg::Lock() {
    CLockRegistry reg;
    const StartValue before = reg.ReadUsbStorStart();
    if (before.Is(CLockRegistry::kLocked)) {
        AuditTrail::EnsureEventSource();
        // Nothing to lock; but a lock an earlier version kept where others may reach it is moved
        // into the lock's own key, under the password it was locked with. Where that fails, the
        // event says what an unlock reads now, and a script hears it; the PC stays locked.
        const LockPassword readBefore = reg.LoadLockPassword();
        const long kept = reg.KeepEarlierLock();
        if (kept != 0) {
            m_audit.WriteFailed(contract::Run::kLock, StoredValue::kPass, kept, FateAfter(kept, readBefore, reg.LoadLockPassword()));
            if (m_bCommandLine) return kExitRegistryFailed;
        }
        // A lock asked for ends any unlock with an end that a run stopped part-way left behind.
        ClearRelock(reg);
        // And a device may have been removed since the status was shown.
        if (!m_bCommandLine) ShowLockStatus(CLockRegistry::kLocked);
        return kExitOk;
    }

    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, contract::Run::kLock, &outcome)) return outcome;

    // Lock only under a password that an unlock will read back exactly as given: the lock's
    // own, in HKLM. Date is a record of when it was stored, not a condition: a failed Date
    // write alone does not stop the lock.
    // Where the store fails, the event says what an unlock reads now, as read after the attempt.
    const LockPassword readBefore = reg.LoadLockPassword();
    long error = 0;
    reg.SaveMachinePassword(password, &error);
    const LockPassword stored = reg.LoadLockPassword();
    if (error != 0 || stored.source != CLockRegistry::PasswordSource::kMachine || !stored.Matches(password)) {
        m_audit.WriteFailed(contract::Run::kLock, StoredValue::kPass, error ? error : errors::kInvalidData,
                         FateAfter(error, readBefore, stored));
        if (!m_bCommandLine) ShowBox(kBoxPasswordNotStored, kBoxCaptionFailed, MB_OK | MB_ICONERROR);
        return kExitRegistryFailed;
    }
    // The account's copy, where earlier versions look for it; this version reads the lock's.
    reg.SavePassword(password);

    const int written = WriteLockState(reg, CLockRegistry::kLocked, before, nullptr);
    // Locked now: an end kept from an unlock before has nothing left to end.
    if (written == kExitOk) ClearRelock(reg);
    if (m_bCommandLine) return written;
    if (written != kExitOk) {
        ShowBox(kBoxLockFailed, kBoxCaptionFailed, MB_OK | MB_ICONERROR);
        return written;
    }
    // The driver as the event reports it: the status and the message say the same.
    ShowStatus(CLockRegistry::kLocked, m_driverUse.use);
    SetDlgItemText(IDC_PASSWORD, "");
    ShowBox(m_driverUse.use == DriverUse::kInUse     ? kBoxLockDoneInUse
            : m_driverUse.use == DriverUse::kUnknown ? kBoxLockDoneUseUnknown
                                                     : kBoxLockDone,
            kBoxCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
    return kExitOk;
}

int CLockDlg::Unlock() {
    CLockRegistry reg;
    const StartValue before = reg.ReadUsbStorStart();
    // Unlocked already, for good: nothing to do. Unlocked until an end: an unlock without one
    // takes that end away, under the lock's password, as an unlock of the locked PC would be.
    if (before.Is(CLockRegistry::kUnlocked) && !ReadRelockEnd(reg).kept) {
        AuditTrail::EnsureEventSource();
        return kExitOk;
    }

    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, contract::Run::kUnlock, &outcome)) return outcome;

    // The password the PC was locked with, whoever locked it; for a lock of an earlier version,
    // the account's own, else the computer's (see LoadLockPassword).
    const LockPassword lock = reg.LoadLockPassword();
    if (!lock.Matches(password)) {
        m_audit.WrongPassword(before, lock);
        if (!m_bCommandLine) ShowBox(kBoxUnlockMismatch, kBoxCaptionFailed, MB_OK | MB_ICONERROR);
        EndDialog(0);
        return kExitWrongPassword;
    }

    const int written = WriteLockState(reg, CLockRegistry::kUnlocked, before, &lock);
    if (written == kExitOk) ClearRelock(reg);
    if (m_bCommandLine) return written;
    if (written != kExitOk) {
        ShowBox(kBoxUnlockFailed, kBoxCaptionFailed, MB_OK | MB_ICONERROR);
        return written;
    }
    SetDlgItemText(IDC_PASSWORD, "");
    ShowLockStatus(CLockRegistry::kUnlocked);
    ShowBox(kBoxUnlockDone, kBoxCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
    return kExitOk;
}

int CLockDlg::PasswordCheck() {
    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, contract::Run::kPasswordCheck, &outcome)) return outcome;
    const LockPassword lock = CLockRegistry().LoadLockPassword();
    return !lock.readable ? kExitStoredPasswordUnreadable : lock.Matches(password) ? kExitOk : kExitWrongPassword;
}

int CLockDlg::EffectiveCheck() {
    RelockEnd end;
    const contract::Holding holding = FindHolding(true, &end);
    PrintHolding(holding, end);
    return contract::EffectiveStatus(holding);
}

int CLockDlg::StateCheck() {
    RelockEnd end;
    const contract::Holding holding = FindHolding(false, &end);
    PrintHolding(holding, end);
    return contract::StateStatus(holding);
}

contract::Holding CLockDlg::FindHolding(bool askUse, RelockEnd* end) {
    typedef contract::Holding Holding;
    CLockRegistry reg;
    if (reg.GetUsbStorStart() != CLockRegistry::kLocked) {
        *end = ReadRelockEnd(reg);
        return !end->kept ? Holding::kNotLocked : end->passed ? Holding::kUnlockOverdue : Holding::kUnlockedUntil;
    }
    const DriverUse use = askUse ? QueryUsbStorUse().use : DriverUse::kNotInUse;
    return use == DriverUse::kInUse     ? Holding::kLockedDeviceInUse
           : use == DriverUse::kUnknown ? Holding::kLockedUseUnknown
                                        : Holding::kLocked;
}

void CLockDlg::PrintHolding(contract::Holding holding, const RelockEnd& end) {
    char line[160];
    int n = 0;
    if (holding == contract::Holding::kUnlockedUntil) {
        n = std::snprintf(line, sizeof line, contract::ConsoleLine(holding), EndText(end.time).GetString());
    } else {
        n = std::snprintf(line, sizeof line, "%s", contract::ConsoleLine(holding));
    }
    if (n > 0) sys::ConsoleWrite(line, std::strlen(line));
}
