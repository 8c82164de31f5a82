// The program's texts as the operator sees them, in code page 932 like the program's: what the tests expect, written once.
#pragma once
#include <string>

namespace texts {

// The message boxes of the lock (L) and the unlock (U), and their captions.
const std::string kL1 = "パスワードが未設定です。\n\rパスワードを入力し再設定して下さい。";
const std::string kL2 = "デバイスのブロックが出来ませんでした。";
const std::string kL3 = "USB大容量記憶装置デバイスのブロックしました。";
const std::string kU1 = "パスワードが空です。\n\rパスワードを入力し実行して下さい。";
const std::string kU2 = "パスワードが一致しません。\n\r 処理を終了します。";
const std::string kU3 = "デバイスのブロック解除が出来ませんでした。";
const std::string kU4 = "USB大容量記憶装置デバイスのブロックを解除しました。";
const std::string kStoreFailed = "パスワードを保存できませんでした。\r\nデバイスはブロックしていません。";
const std::string kTooLong = "パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。";
const std::string kNotShiftJis = "パスワードに使用できない文字が含まれています。\r\nシフトJISで表せる文字で入力して下さい。";
const std::string kDone = "処理完了", kFailed = "異常終了", kNoPassword = "パスワード未設定",
                  kPasswordError = "パスワードエラー";

// The status box.
const std::string kLocked = "ロック中", kUnlocked = "解除中";

}  // namespace texts
