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
    SetDlgItemText(IDC_STATUS, AfxLoadString(state == 4 ? IDS_LOCKED : IDS_UNLOCKED));
}

bool CLockDlg::TakePassword(CString& password, const char* emptyText, const char* emptyCaption) {
    if (m_bCommandLine) {
        password = CString(m_szCmdPassword);  // always terminated within the array
        return true;
    }
    char buffer[kPasswordBoxCount + 1];
    int length = GetDlgItemText(IDC_PASSWORD, buffer, kPasswordBoxCount);
    if (length == 0) {
        MessageBox(emptyText, emptyCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    password = CString(buffer, static_cast<size_t>(length));
    return true;
}

void CLockDlg::EndUnlessKeepRunning() {
    CLockRegistry reg;
    int32_t keepRunning = 0;
    reg.LoadKeepRunning(keepRunning);
    if (keepRunning != 1) EndDialog(0);
}

void CLockDlg::OnLock() {
    CLockRegistry reg;
    m_nExitCode = kExitOk;
    if (reg.GetUsbStorStart() == 4) return;

    CString password;
    if (!TakePassword(password, kLockEmptyText, kLockEmptyCaption)) return;
    if (password.GetLength() > CLockRegistry::kMaxPassword) {
        m_nExitCode = kExitPasswordTooLong;
        if (!m_bCommandLine) MessageBox(kTooLongText, kPasswordErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }

    // Lock only under a password that reads back exactly as given.
    CString stored;
    if (reg.SavePassword(password) != 0 || reg.LoadPassword(stored) != 0 || stored != password) {
        m_nExitCode = kExitRegistryFailed;
        if (!m_bCommandLine) MessageBox(kStoreFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }

    int written = reg.SetUsbStorStart(4);
    if (written != 0) m_nExitCode = kExitRegistryFailed;
    if (m_bCommandLine) return;
    if (written != 0) {
        MessageBox(kLockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }
    ShowLockStatus(4);
    SetDlgItemText(IDC_PASSWORD, "");
    MessageBox(kLockDoneText, kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
}

void CLockDlg::OnUnlock() {
    CLockRegistry reg;
    m_nExitCode = kExitOk;
    if (reg.GetUsbStorStart() == 3) return;

    CString password;
    if (!TakePassword(password, kUnlockEmptyText, kPasswordErrorCaption)) return;

    CString stored;  // stays empty when nothing can be loaded
    reg.LoadPassword(stored);
    if (password != stored) {
        m_nExitCode = kExitWrongPassword;
        if (!m_bCommandLine) MessageBox(kUnlockMismatchText, kCaptionFailed, MB_OK | MB_ICONERROR);
        EndDialog(0);
        return;
    }

    int written = reg.SetUsbStorStart(3);
    if (written != 0) m_nExitCode = kExitRegistryFailed;
    if (m_bCommandLine) return;
    if (written != 0) {
        MessageBox(kUnlockFailedText, kCaptionFailed, MB_OK | MB_ICONERROR);
        return;
    }
    SetDlgItemText(IDC_PASSWORD, "");
    ShowLockStatus(3);
    MessageBox(kUnlockDoneText, kCaptionDone, MB_OK | MB_ICONINFORMATION);
    EndUnlessKeepRunning();
}
