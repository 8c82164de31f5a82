// CLockDlg's lock and unlock operations and the status display.
#include "control/lock_dlg.h"

#include <cstdio>
#include <cstring>

#include "platform/errors.h"
#include "platform/system.h"
#include "res/resource.h"

namespace {

const char kCaptionDone[] = "処理完了";
const char kCaptionFailed[] = "異常終了";

const char kLockEmptyText[] = "パスワードが未設定です。\n\rパスワードを入力し再設定して下さい。";
const char kLockEmptyCaption[] = "パスワード未設定";
const char kLockFailedText[] = "デバイスのブロックが出来ませんでした。";
const char kLockDoneText[] = "USB大容量記憶装置デバイスのブロックしました。";
const char kUnlockEmptyText[] = "パスワードが空です。\n\rパスワードを入力し実行して下さい。";
const char kPasswordErrorCaption[] = "パスワードエラー";
const char kUnlockMismatchText[] = "パスワードが一致しません。\n\r 処理を終了します。";
const char kUnlockFailedText[] = "デバイスのブロック解除が出来ませんでした。";
const char kUnlockDoneText[] = "USB大容量記憶装置デバイスのブロックを解除しました。";
// After L3, where a device plugged in before the lock keeps its loaded driver: Windows applies
// start only to devices plugged in later.
const char kLockDoneInUseText[] =
    "USB大容量記憶装置デバイスのブロックしました。\r\n\r\n"
    "ロック前から接続されているUSB記憶装置が使用中です。\r\n"
    "取り外すか、PCを再起動するまで使用できます。\r\n"
    "これから接続するデバイスはブロックされます。";
const char kLockDoneUnknownText[] =
    "USB大容量記憶装置デバイスのブロックしました。\r\n\r\n"
    "USB記憶装置ドライバーの状態を確認できませんでした。\r\n"
    "ロック前から接続されているデバイスは、取り外すまで使用できることがあります。";
// A lock must never go ahead under a password that cannot be given back to unlock it.
const char kStoreFailedText[] = "パスワードを保存できませんでした。\r\nデバイスはブロックしていません。";
const char kTooLongText[] = "パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。";
// Windows would put a look-alike or "?" in place of such a character, and the password stored
// would be another than the one typed.
const char kNotShiftJisText[] = "パスワードに使用できない文字が含まれています。\r\nシフトJISで表せる文字で入力して下さい。";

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
        // The end is within a day: its time alone, and "tomorrow" where its day is not today's.
        sys::LocalTime at, now = sys::LocalTimeNow();
        if (sys::LocalTimeOf(end.time, &at)) {
            const bool today = at.year == now.year && at.month == now.month && at.day == now.day;
            char clock[8];
            std::snprintf(clock, sizeof clock, "%02u:%02u", at.hour % 100, at.minute % 100);
            // The table's text holds one "%s": '%' is never a byte of a double-byte character.
            const CString format = AfxLoadString(today ? IDS_UNLOCKED_UNTIL : IDS_UNLOCKED_UNTIL_TOMORROW);
            char shown[64];
            std::snprintf(shown, sizeof shown, format.GetString(), clock);
            text = CString(shown);
        }
    }
    SetDlgItemText(IDC_STATUS, text);
}

bool CLockDlg::TakePassword(CString& password, Operation operation, int* outcome) {
    *outcome = kNoOutcome;
    bool exact = true;
    if (m_bCommandLine) {
        password = CString(m_szCmdPassword);  // always terminated within the array
        exact = m_bCmdPasswordExact;
    } else {
        char buffer[kPasswordBoxCount + 1];
        int length = GetDlgItemText(IDC_PASSWORD, buffer, kPasswordBoxCount, &exact);
        if (length == 0) {
            if (operation == Operation::kLock) MessageBox(kLockEmptyText, kLockEmptyCaption, MB_OK | MB_ICONERROR);
            else MessageBox(kUnlockEmptyText, kPasswordErrorCaption, MB_OK | MB_ICONERROR);
            return false;
        }
        password = CString(buffer, static_cast<size_t>(length));
    }
    const char* refusal = nullptr;
    if (!exact) {
        *outcome = kExitPasswordNotShiftJis;
        refusal = kNotShiftJisText;
    } else if (password.GetLength() > CLockRegistry::kMaxPassword) {
        *outcome = kExitPasswordTooLong;
        refusal = kTooLongText;
    } else {
        return true;
    }
    // A check changes nothing and asks nothing of a person: it has no event to report.
    if (operation != Operation::kPasswordCheck) AuditRefused(operation, *outcome);
    if (!m_bCommandLine) MessageBox(refusal, kPasswordErrorCaption, MB_OK | MB_ICONERROR);
    return false;
}

int CLockDlg::WriteLockState(CLockRegistry& reg, CLockRegistry::LockState state, const StartValue& before,
                             const LockPassword* checked, const uint64_t* until) {
    const bool lock = state == CLockRegistry::kLocked;
    long error = 0;
    if (reg.SetUsbStorStart(state, &error) != 0) {
        AuditWriteFailed(lock ? Operation::kLock : Operation::kUnlock, StoredValue::kStart, error,
                         lock ? PasswordFate::kNewStored : PasswordFate::kUnchanged);
        return kExitRegistryFailed;
    }
    // Who did it, for the fleet's summary: the record follows the change, and its fate is told
    // in the event, never in the outcome.
    const long recorded = Record(reg, lock ? CLockRegistry::Change::kLock : CLockRegistry::Change::kUnlock);
    if (lock) {
        // What the lock leaves usable: a device whose driver is loaded already keeps it.
        m_driverUse = QueryUsbStorUse();
        AuditLocked(before, recorded, m_driverUse);
    } else {
        AuditUnlocked(before, *checked, recorded, until);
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
        EnsureEventSource();
        // Nothing to lock; but a lock an earlier version kept where others may reach it is moved
        // into the lock's own key, under the password it was locked with. Where that fails, the
        // event says what an unlock reads now, and a script hears it; the PC stays locked.
        const LockPassword readBefore = reg.LoadLockPassword();
        const long kept = reg.KeepEarlierLock();
        if (kept != 0) {
            AuditWriteFailed(Operation::kLock, StoredValue::kPass, kept, FateAfter(kept, readBefore, reg.LoadLockPassword()));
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
    if (!TakePassword(password, Operation::kLock, &outcome)) return outcome;

    // Lock only under a password that an unlock will read back exactly as given: the lock's
    // own, in HKLM. Date is a record of when it was stored, not a condition: a failed Date
    // write alone does not stop the lock.
    // Where the store fails, the event says what an unlock reads now, as read after the attempt.
    const LockPassword readBefore = reg.LoadLockPassword();
    long error = 0;
    reg.SaveMachinePassword(password, &error);
    const LockPassword stored = reg.LoadLockPassword();
    if (error != 0 || stored.source != CLockRegistry::PasswordSource::kMachine || !stored.Matches(password)) {
        AuditWriteFailed(Operation::kLock, StoredValue::kPass, error ? error : errors::kInvalidData,
                         FateAfter(error, readBefore, stored));
        if (!m_bCommandLine) MessageBox(kStoreFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return kExitRegistryFailed;
    }
    // The account's copy, where earlier versions look for it; this version reads the lock's.
    reg.SavePassword(password);

    const int written = WriteLockState(reg, CLockRegistry::kLocked, before, nullptr);
    // Locked now: an end kept from an unlock before has nothing left to end.
    if (written == kExitOk) ClearRelock(reg);
    if (m_bCommandLine) return written;
    if (written != kExitOk) {
        MessageBox(kLockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return written;
    }
    // The driver as the event reports it: the status and the message say the same.
    ShowStatus(CLockRegistry::kLocked, m_driverUse.use);
    SetDlgItemText(IDC_PASSWORD, "");
    MessageBox(m_driverUse.use == DriverUse::kInUse     ? kLockDoneInUseText
               : m_driverUse.use == DriverUse::kUnknown ? kLockDoneUnknownText
                                                        : kLockDoneText,
               kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
    return kExitOk;
}

int CLockDlg::Unlock() {
    CLockRegistry reg;
    const StartValue before = reg.ReadUsbStorStart();
    // Unlocked already, for good: nothing to do. Unlocked until an end: an unlock without one
    // takes that end away, under the lock's password, as an unlock of the locked PC would be.
    if (before.Is(CLockRegistry::kUnlocked) && !ReadRelockEnd(reg).kept) {
        EnsureEventSource();
        return kExitOk;
    }

    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, Operation::kUnlock, &outcome)) return outcome;

    // The password the PC was locked with, whoever locked it; for a lock of an earlier version,
    // the account's own, else the computer's (see LoadLockPassword).
    const LockPassword lock = reg.LoadLockPassword();
    if (!lock.Matches(password)) {
        AuditWrongPassword(before, lock);
        if (!m_bCommandLine) MessageBox(kUnlockMismatchText, kCaptionFailed, MB_OK | MB_ICONERROR);
        EndDialog(0);
        return kExitWrongPassword;
    }

    const int written = WriteLockState(reg, CLockRegistry::kUnlocked, before, &lock);
    if (written == kExitOk) ClearRelock(reg);
    if (m_bCommandLine) return written;
    if (written != kExitOk) {
        MessageBox(kUnlockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return written;
    }
    SetDlgItemText(IDC_PASSWORD, "");
    ShowLockStatus(CLockRegistry::kUnlocked);
    MessageBox(kUnlockDoneText, kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
    return kExitOk;
}

int CLockDlg::PasswordCheck() {
    CString password;
    int outcome = kNoOutcome;
    if (!TakePassword(password, Operation::kPasswordCheck, &outcome)) return outcome;
    const LockPassword lock = CLockRegistry().LoadLockPassword();
    return !lock.readable ? kExitStoredPasswordUnreadable : lock.Matches(password) ? kExitOk : kExitWrongPassword;
}

int CLockDlg::EffectiveCheck() {
    // /I:'s texts where they say all there is: not locked, or locked for every device.
    const bool locked = CLockRegistry().GetUsbStorStart() == CLockRegistry::kLocked;
    const DriverUse use = locked ? QueryUsbStorUse().use : DriverUse::kNotInUse;
    const char* text = !locked                      ? "Device is unLocked\n"
                       : use == DriverUse::kInUse   ? "Device is Locked, but a USB storage device in use stays usable until it is removed\n"
                       : use == DriverUse::kUnknown ? "Device is Locked, whether a USB storage device is in use is unknown\n"
                                                    : "Device is Locked\n";
    if (!locked) {
        const RelockEnd end = PrintUnlockedUntil();
        if (end.kept) return end.passed ? kExitUnlockOverdue : kExitUnlockedUntil;
    }
    sys::ConsoleWrite(text, std::strlen(text));
    if (!locked) return kExitUnlocked;
    return use == DriverUse::kInUse ? kExitLockedDeviceInUse : use == DriverUse::kUnknown ? kExitLockedUseUnknown : kExitLocked;
}

int CLockDlg::StateCheck() {
    const bool locked = CLockRegistry().GetUsbStorStart() == CLockRegistry::kLocked;
    if (!locked && PrintUnlockedUntil().kept) return kExitUnlocked;
    const char* text = locked ? "Device is Locked\n" : "Device is unLocked\n";
    sys::ConsoleWrite(text, std::strlen(text));
    return locked ? kExitLocked : kExitUnlocked;
}

CLockDlg::RelockEnd CLockDlg::PrintUnlockedUntil() {
    CLockRegistry reg;
    const RelockEnd end = ReadRelockEnd(reg);
    if (!end.kept) return end;
    char line[80];
    const int n = end.passed ? std::snprintf(line, sizeof line, "Device is unLocked, and the end of its unlock has passed\n")
                             : std::snprintf(line, sizeof line, "Device is unLocked until %s\n", EndText(end.time).GetString());
    sys::ConsoleWrite(line, static_cast<size_t>(n));
    return end;
}
