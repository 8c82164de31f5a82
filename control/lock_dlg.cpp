// CLockDlg's lock and unlock operations and the status display.
#include "control/lock_dlg.h"

#include <cstring>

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
// A lock must never go ahead under a password that cannot be given back to unlock it.
const char kStoreFailedText[] = "パスワードを保存できませんでした。\r\nデバイスはブロックしていません。";
const char kTooLongText[] = "パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。";
// Windows would put a look-alike or "?" in place of such a character, and the password stored
// would be another than the one typed.
const char kNotShiftJisText[] = "パスワードに使用できない文字が含まれています。\r\nシフトJISで表せる文字で入力して下さい。";

// The error an event reports when Pass was written but reads back as another password
// (ERROR_INVALID_DATA): no call failed, the stored text is not what was given.
const long kErrorReadBackDiffers = 13;

// The password box is read with this count: a longer entry is cut, and then refused as too long.
const int kPasswordBoxCount = 259;

}  // namespace

bool CLockDlg::OnCommand(unsigned id, unsigned code) {
    if (code != BN_CLICKED) return false;
    if (id == IDC_LOCK) OnLock();
    else if (id == IDC_UNLOCK) OnUnlock();
    else return false;
    return true;
}

void CLockDlg::ShowLockStatus(int state) {
    SetDlgItemText(IDC_STATUS, AfxLoadString(state == CLockRegistry::kLocked ? IDS_LOCKED : IDS_UNLOCKED));
}

bool CLockDlg::TakePassword(CString& password, bool lock, const char* emptyText,
                            const char* emptyCaption) {
    bool exact = true;
    if (m_bCommandLine) {
        password = CString(m_szCmdPassword);  // always terminated within the array
        exact = m_bCmdPasswordExact;
    } else {
        char buffer[kPasswordBoxCount + 1];
        int length = GetDlgItemText(IDC_PASSWORD, buffer, kPasswordBoxCount, &exact);
        if (length == 0) {
            MessageBox(emptyText, emptyCaption, MB_OK | MB_ICONERROR);
            return false;
        }
        password = CString(buffer, static_cast<size_t>(length));
    }
    const char* refusal = nullptr;
    if (!exact) {
        m_nExitCode = kExitPasswordNotShiftJis;
        refusal = kNotShiftJisText;
    } else if (password.GetLength() > CLockRegistry::kMaxPassword) {
        m_nExitCode = kExitPasswordTooLong;
        refusal = kTooLongText;
    } else {
        return true;
    }
    AuditRefused(lock, m_nExitCode);
    if (!m_bCommandLine) MessageBox(refusal, kPasswordErrorCaption, MB_OK | MB_ICONERROR);
    return false;
}

int CLockDlg::WriteLockState(CLockRegistry& reg, int state, int startBefore, PasswordSource source) {
    const bool lock = state == CLockRegistry::kLocked;
    long error = 0;
    int written = reg.SetUsbStorStart(static_cast<uint32_t>(state), &error);
    if (written != 0) {
        m_nExitCode = kExitRegistryFailed;
        AuditWriteFailed(lock, false, error);
    } else {
        AuditState(lock ? kEventLocked : kEventUnlocked, startBefore, source);
    }
    return written;
}

void CLockDlg::EndUnlessKeepRunning() {
    CLockRegistry reg;
    int32_t keepRunning = 0;
    reg.LoadKeepRunning(keepRunning);
    if (keepRunning != 1) EndDialog(0);
}

void CLockDlg::OnLock() {
    CLockRegistry reg;
    const int startBefore = reg.GetUsbStorStart();
    if (startBefore == CLockRegistry::kLocked) {
        m_nExitCode = kExitOk;
        return;
    }

    CString password;
    if (!TakePassword(password, true, kLockEmptyText, kLockEmptyCaption)) return;
    m_nExitCode = kExitOk;

    // Lock only under a password that reads back exactly as given. Date is a record of when it
    // was stored, not a condition: a failed Date write alone does not stop the lock.
    long error = 0;
    reg.SavePassword(password, &error);
    CString stored;
    if (reg.LoadPassword(stored) != 0 || stored != password) {
        m_nExitCode = kExitRegistryFailed;
        AuditWriteFailed(true, true, error ? error : kErrorReadBackDiffers);
        if (!m_bCommandLine) MessageBox(kStoreFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }

    int written = WriteLockState(reg, CLockRegistry::kLocked, startBefore, kOwnPassword);
    if (m_bCommandLine) return;
    if (written != 0) {
        MessageBox(kLockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }
    ShowLockStatus(CLockRegistry::kLocked);
    SetDlgItemText(IDC_PASSWORD, "");
    MessageBox(kLockDoneText, kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
}

void CLockDlg::OnUnlock() {
    CLockRegistry reg;
    const int startBefore = reg.GetUsbStorStart();
    if (startBefore == CLockRegistry::kUnlocked) {
        m_nExitCode = kExitOk;
        return;
    }

    CString password;
    if (!TakePassword(password, false, kUnlockEmptyText, kPasswordErrorCaption)) return;
    m_nExitCode = kExitOk;

    // The account's own password; where it has none, the computer's: a fleet locked by its
    // startup script (run as SYSTEM) unlocks with the fleet's password, not with the empty one.
    CString stored;  // stays empty when nothing can be loaded
    PasswordSource source = kOwnPassword;
    if (reg.LoadPassword(stored) != 0)
        source = reg.LoadComputerPassword(stored) == 0 ? kComputerPassword : kNoPassword;
    if (password != stored) {
        m_nExitCode = kExitWrongPassword;
        AuditState(kEventWrongPassword, startBefore, source);
        if (!m_bCommandLine) MessageBox(kUnlockMismatchText, kCaptionFailed, MB_OK | MB_ICONERROR);
        EndDialog(0);
        return;
    }

    int written = WriteLockState(reg, CLockRegistry::kUnlocked, startBefore, source);
    if (m_bCommandLine) return;
    if (written != 0) {
        MessageBox(kUnlockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }
    SetDlgItemText(IDC_PASSWORD, "");
    ShowLockStatus(CLockRegistry::kUnlocked);
    MessageBox(kUnlockDoneText, kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
}
