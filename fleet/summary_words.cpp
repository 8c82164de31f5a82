// The summary's words, Japanese and English, one table each in the order of Word; the columns and the groups.
#include "fleet/summary_words.h"

#include "platform/system.h"

namespace fleet {
namespace {

const size_t kWords = static_cast<size_t>(Word::kWordCount);

// A word left out of either table is a null pointer there: the tests look for one.
const char* const kJapanese[kWords] = {
    "ja",
    "ロックされていない", "レポートなし", "/UNLOCK 後もロック中", "ロック中（使用中の装置あり）", "不明", "別のパスワードでロック", "起動時に解除されていた",
    "/UNLOCK で解除済み", "時間指定で解除中", "ロック中",
    "ロックされていない（読めないレポート、起動を拒否したものを含む）",
    "一覧にあるがレポートがない",
    "/UNLOCK を指定した起動の後もロックされている",
    "ロック中だが、ロック前から接続されているUSB記憶装置が使用中",
    "状態、またはロックのパスワードを確認できなかった",
    "スタートアップ スクリプトとは別のパスワードでロックされている",
    "起動時には解除されていたが、今はロック中",
    "/UNLOCK を指定した起動の後、指定どおり解除されている",
    "時間を指定して解除され、ロックに戻る時刻がまだ来ていない",
    "スタートアップ スクリプトのパスワードでロック中",
    "次の起動でスタートアップ スクリプトがロックします。すぐにロックするには、そのPCでロックしてください。備考に、だれが解除したか（拒否のときはその理由）があります。",
    "PCがあるか、電源が入っているか、スタートアップ スクリプトが実行されているか確認してください。",
    "ロックの終了コードとそのPCのイベントを確認し、解除が必要ならそのPCで解除してください。",
    "その装置は取り外すか再起動するまで使用できます。取り外してもらうか、PCを再起動してください。",
    "ロックと確認の終了コードを見てください。次の起動で再び確認します。",
    "ロックされていますが、スタートアップ スクリプトのパスワードでは解除できません。/CHANGE を使うか、そのPCで解除してください。",
    "再びロックしました。だれが解除していたかは備考にあります。",
    "/UNLOCK の指定どおりです。対応は不要です。",
    "備考の時刻になると、PCが自動でロックに戻ります。すぐにロックするには、そのPCでロックしてください。",
    "対応は不要です。",
    "PC", "グループ", "状態", "ロック", "確認", "起動時", "パスワード", "経過", "レポート日時", "PCの時計",
    "解除したアカウント", "解除日時", "解除方法", "ロック日時", "一覧", "備考",
    "ロック中", "解除中", "不明", "レポートなし", "読めない",
    "一致", "不一致", "読めない", "不明", "変更なし",
    "ダイアログ", "コマンドライン", "古い", "時刻ずれ", "あり", "なし",
    "拒否: パラメータを解釈できませんでした",
    "拒否: パラメータにコード ページ 932 で表せない文字があります",
    "拒否: パスワード ファイルのパスワードを使えませんでした（手で実行すると理由が表示されます）",
    "ロック中のまま: 起動時の /UNLOCK で解除されませんでした",
    "この起動時の /UNLOCK で解除",
    "%1 が %2 に解除（%3）",
    "%1 のロック以降、Kovalith による解除の記録なし",
    "解除の記録なし",
    "USB記憶装置が使用中: 取り外すか再起動するまで使用できます",
    "USB記憶装置が使用中かどうか不明",
    "一覧にない",
    "、",
    "この起動時の /UNLOCK",
    "%1 まで解除（%2 が %3 に解除）",
    "%1 にロックに戻る予定でしたが、その後のレポートがありません",
    "このレポートの時点で、ロックに戻る時刻（%1）を過ぎていました。再ロックのタスクが実行されていません",
    "%1 %2台", "、", "。古いレポート %1台", "、一覧にない %1台", "（計 %1台）", "。", "（うち時刻ずれ %1台）",
    "UTC%1",
    "USB大容量記憶装置 %1",
    "各PCのUSB大容量記憶装置",
    "%1 の集計（%2 のレポートから）。%3 日より古いレポートは「古い」と表示します。",
    "日時はすべてこのPCのタイム ゾーン（%1）で表示しています。",
    "まず対応すること",
    "%1台すべてがスタートアップ スクリプトのパスワードでロックされています。対応は不要です。",
    "%1: %2台。%3",
    "グループ",
    "PC一覧",
    "これまでの集計",
    "要対応",
    "全台数",
    "棒は1回の集計で、各部分の高さはその台数に比例します。下の数字は要対応（ロックされていない・レポートなし・/UNLOCK 後もロック中・使用中の装置あり・不明）の台数と全台数です。",
    "使い方: usb-report.bat レポートフォルダ [/DAYS:日数] [/CSV:ファイル] [/EXPECT:ファイル] [/HTML:ファイル] [/HISTORY:ファイル]\r\n",
    "KovalithFleet.exe: スタートアップ スクリプトの実行（lock-usb.bat）、またはレポートの集計（usb-report.bat）。\r\n",
    "使い方: lock-usb.bat [/UNLOCK] パスワード [レポートフォルダ]\r\n"
    "        lock-usb.bat /UNLOCK:分 パスワード [レポートフォルダ]\r\n"
    "          （1～1440 分間解除し、その後自動でロックに戻します）\r\n"
    "        lock-usb.bat /CHANGE 古いパスワード 新しいパスワード [レポートフォルダ]\r\n"
    "パスワードは /PASSFILE:ファイル でも指定できます（パスワードを1行で書いたファイル。ポリシーに書かずに済みます）。\r\n"
    "空白や & ^ ! ( ) < > | を含むパスワードはダブルクォートで囲みます。ダブルクォートを含むパスワードは使えません。\r\n"
    "コマンドラインでは、- / ? で始まるパスワードは使えません（全角の － ／ ？ や ー ・ で始まるものも同じです。/PASSFILE: のファイルなら使えます）。\r\n"
    "レポートフォルダはフル パスで指定します（例: \\\\server\\usb-report）。\r\n",
    "レポート フォルダ %1 がありません。\r\n",
    "%1 はフォルダではなくファイルです。\r\n",
    "フォルダ %1 の内容を取得できませんでした（エラー %2）。\r\n",
    "%1 にレポートがありません。\r\n",
    "一覧 %1 を読めませんでした。レポートのないPCは表示されません。\r\n",
    "%1 のPC名でない行を読み飛ばしました: 行番号 %2。\r\n",
    " ほか %1 行",
    "一覧 %1 にPC名がありません。「一覧にない」は表示しません。\r\n",
    "%1 を書き込めませんでした。\r\n",
    "履歴 %1 を書き込めませんでした。フォルダがありません。\r\n",
    "履歴 %1 を書き込めませんでした。別の集計が %2 秒間使用中でした。\r\n",
    "履歴 %1 を書き込めませんでした（エラー %2）。\r\n",
    "履歴 %1 を読めませんでした（エラー %2）。そのままにしています。\r\n",
    "履歴 %1 は履歴ファイルとしては大きすぎます。そのままにしています。\r\n",
    "履歴 %1 は履歴の見出し行で始まっていません。この集計の履歴ではないため、そのままにしています。\r\n",
    "履歴 %1 が %2 MiB を超えたため、古い %3 行を削除し、新しい %4 KiB を残しました。\r\n",
    "%2 の %1 行は履歴の形式ではないため、読んでいません。\r\n",
    // The start-up run's lines.
    "USB大容量記憶装置の状態は不明です（Kovalith の終了コード %1）。",
    "新しいパスワードが 127 バイトを超えるため、変更しませんでした（終了コード 6）。USB大容量記憶装置はロック中です。",
    "新しいパスワードが 127 バイトを超えるため、変更しませんでした（終了コード 6）。USB大容量記憶装置はロックされていません。",
    "新しいパスワードでのロックに失敗したため（Kovalith の終了コード %1）、古いパスワードでロックし直しました。",
    "新しいパスワードでのロックに失敗し（Kovalith の終了コード %1）、古いパスワードでの再ロックにも失敗しました（Kovalith の終了コード %2）。",
    "USB大容量記憶装置はロック中です。",
    "指定したパスワードでロックされているかどうかは確認できませんでした。",
    "指定したパスワードとは別のパスワードでロックされています。",
    "USB大容量記憶装置はロックされていません。",
    "USB大容量記憶装置のロックが解除されていません（終了コード %1）。",
    "USB大容量記憶装置は新しいパスワードでロック中です。",
    "USB大容量記憶装置はロック中ですが、保存されたパスワードを読み取れないため、変更しませんでした（終了コード 22）。",
    "USB大容量記憶装置は別のパスワードでロックされているため、変更しませんでした（終了コード 22）。",
    "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード %1）。",
    "USB大容量記憶装置はロックされていません（終了コード %1）。",
    "この Windows のバージョンでは Kovalith は動作しません。何もしませんでした（終了コード 21）。",
    "Kovalith は管理者でなければ実行できません。何もしませんでした（終了コード 8）。",
    "Kovalith.exe がないため、USB大容量記憶装置の状態は不明です（終了コード 20）。",
    "USB記憶装置が使用中です。取り外すかPCを再起動するまで使用できます。",
    "USB記憶装置が使用中かどうか確認できませんでした（Windows のエラー %1）。ロック前から接続されている装置があれば、取り外すまで使用できます。",
    "USB記憶装置が使用中かどうか確認できませんでした（サービスの状態 %1）。ロック前から接続されている装置があれば、取り外すまで使用できます。",
    "%1 を %2 にコピーできませんでした。代わりに %1 を実行します。",
    "Kovalith.exe が %1 にも %2 にも見つかりませんでした。",
    "%1 を削除できませんでした（キットが置いたものではありません）。",
    "レポート %1 を書き込めませんでした。",
    "%1 からパスワードを読み取れませんでした: %2。何もしませんでした（終了コード 5）。",
    "コード ページ 932 にない文字があります",
    "空か、2 行以上あります",
    "パスワードの先頭か末尾が空白です（空白は目に見えません）",
    "ダブルクォートがあります（コマンドラインでは Kovalith に渡せません）",
    "ファイルを読み取れません",
    "パスワード ファイルとしては大きすぎます",
    "%1 に自動でロックに戻ります（タスク スケジューラが実行します）。",
    "ロックに戻る時刻（%1）を過ぎていますが、ロックされていません（再ロックのタスクが実行されていません）。",
    "%1 はほかのアカウントが作ったフォルダーだったため、%2 に移して作り直しました。%2 は確認してから削除してください。",
};

const char* const kEnglish[kWords] = {
    "en",
    "not locked", "no report", "still locked after /UNLOCK", "locked with a USB storage device in use", "unknown",
    "under another password",
    "found not locked at the start", "unlocked by /UNLOCK", "unlocked until a set time", "locked",
    "not locked, an unreadable report, or a start refused",
    "on the list, without a report",
    "locked after a start that asked /UNLOCK",
    "locked, but a USB storage device plugged in before the lock is still in use",
    "the state, or the lock's password, could not be checked",
    "locked, under another password than the startup script's",
    "locked now, found not locked at the start",
    "not locked after a start that asked /UNLOCK, as asked",
    "unlocked by an administrator until a time still to come",
    "locked under the startup script's password",
    "Lock them: the startup script locks each at its next start; the note says who unlocked it.",
    "Check that the PC exists, is started and runs the startup script.",
    "See the Lock status and the PC's events; unlock it at the PC if it must be open.",
    "The device stays usable until it is removed or the PC restarts: have it removed, or restart the PC.",
    "See the Lock and Check statuses; the next start checks again.",
    "Locked, but the script's password does not unlock it: use /CHANGE, or unlock it at the PC.",
    "Locked again; the note says who had unlocked it.",
    "As /UNLOCK asked: nothing to do.",
    "Each PC locks itself again at the time in its note; to lock one now, lock it at the PC.",
    "Nothing to do.",
    "PC", "Group", "State", "Lock", "Check", "At start", "Password", "Age", "Reported", "PC clock",
    "Unlocked by", "Unlocked at", "Unlocked how", "Locked at", "Listed", "Note",
    "locked", "not locked", "unknown", "no report", "unreadable",
    "given", "other", "unreadable", "unknown", "not changed",
    "dialog", "command line", "stale", "future", "yes", "no",
    "refused: the parameters were not understood",
    "refused: a parameter holds a character outside code page 932",
    "refused: the password in its file was not taken (run it by hand to see why)",
    "still locked: the start's /UNLOCK did not open it",
    "unlocked by this start's /UNLOCK",
    "unlocked by %1 %2, %3",
    "not unlocked by Kovalith since its lock of %1",
    "no unlock recorded",
    "a USB storage device in use: usable until it is removed or the PC restarts",
    "whether a USB storage device is in use is unknown",
    "not in the list",
    "; ",
    "this start's /UNLOCK",
    "unlocked until %1 by %2 at %3",
    "was to lock again at %1; no report since",
    "its end (%1) had passed when it reported: the relock did not run",
    "%1 %2", ", ", "; stale %1", ", not in the list %1", " (PCs: %1)", ".", " (%1 of them dated ahead)",
    "UTC%1",
    "USB mass storage %1",
    "USB mass storage on the fleet's PCs",
    "Summary of %1, from the reports in %2; a report older than %3 days is stale.",
    "Every time is this PC's, %1.",
    "What to do first",
    "All %1 PCs are locked under the startup script's password: nothing to do.",
    "%1 (%2): %3",
    "Groups",
    "PCs",
    "The last summaries",
    "to do",
    "PCs",
    "Each bar is one summary, its parts in proportion to its PCs; under it, the PCs to do (not locked, no report, "
    "still locked after /UNLOCK, with a USB storage device in use, unknown) and all its PCs.",
    "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n",
    "KovalithFleet.exe: the startup script's run (lock-usb.bat), or the summary of the reports (usb-report.bat).\r\n",
    "usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]\r\n"
    "       lock-usb.bat /UNLOCK:MINUTES PASSWORD [REPORT_FOLDER]\r\n"
    "         (unlocks for 1 to 1440 minutes, then locks again by itself)\r\n"
    "       lock-usb.bat /CHANGE OLD_PASSWORD NEW_PASSWORD [REPORT_FOLDER]\r\n"
    "A password may be /PASSFILE:FILE, a file that holds it on one line, kept off the policy.\r\n"
    "A password holding blanks or any of & ^ ! ( ) < > | goes in double quotes; none can hold a double quote.\r\n"
    "A password on the command line can't begin with -, / or ?, nor with their Japanese forms (one in a /PASSFILE: file can).\r\n"
    "REPORT_FOLDER is a full path, for instance \\\\server\\usb-report.\r\n",
    "No report folder %1.\r\n",
    "%1 is a file, not a folder.\r\n",
    "Could not list %1 (error %2).\r\n",
    "No report in %1.\r\n",
    "Could not read the list %1: PCs without a report are not shown.\r\n",
    "Lines of %1 that name no PC, not read: line %2.\r\n",
    " and %1 more",
    "The list %1 names no PC: no report is marked as off the list.\r\n",
    "Could not write %1.\r\n",
    "Could not write the history %1: its folder does not exist.\r\n",
    "Could not write the history %1: another summary kept it busy for %2 s.\r\n",
    "Could not write the history %1 (error %2).\r\n",
    "Could not read the history %1 (error %2): left as it is.\r\n",
    "The history %1 is larger than any the summary keeps: left as it is.\r\n",
    "The history %1 does not start with the history's header: none of this summary's, left as it is.\r\n",
    "The history %1 grew past %2 MiB: its oldest %3 lines were dropped, and %4 KiB of the newest kept.\r\n",
    "%1 lines of %2 are not in the history's form: not read.\r\n",
    // The start-up run's lines.
    "The state of USB mass storage is unknown (Kovalith status %1).",
    "The new password is longer than 127 bytes: not changed (status 6); USB mass storage is locked.",
    "The new password is longer than 127 bytes: not changed (status 6); USB mass storage is NOT locked.",
    "The lock under the new password failed (Kovalith status %1); locked again under the old password.",
    "The lock under the new password failed (Kovalith status %1); locking again under the old password failed too "
    "(Kovalith status %2).",
    "USB mass storage is locked.",
    "Whether it is locked under the password given could not be checked.",
    "It is locked under another password than the one given.",
    "USB mass storage is not locked.",
    "USB mass storage is NOT found unlocked (Kovalith status %1).",
    "USB mass storage is locked under the new password.",
    "USB mass storage is locked, its stored password can't be read: not changed (status 22).",
    "USB mass storage is locked under another password: not changed (status 22).",
    "USB mass storage is locked, but NOT under the new password (status %1).",
    "USB mass storage is NOT locked (Kovalith status %1).",
    "Kovalith does not run on this version of Windows: nothing done (status 21).",
    "Kovalith runs for administrators only: nothing done (status 8).",
    "The state of USB mass storage is unknown (status 20: no Kovalith.exe).",
    "A USB storage device is in use: it stays usable until it is removed or the PC restarts.",
    "Whether a USB storage device is in use could not be found (Windows error %1): one plugged in before the lock stays "
    "usable until it is removed.",
    "Whether a USB storage device is in use could not be found (service state %1): one plugged in before the lock stays "
    "usable until it is removed.",
    "Could not copy %1 to %2: %1 runs instead.",
    "Kovalith.exe was found neither in %1 nor in %2.",
    "Could not remove %1, which the kit did not put there.",
    "Could not write the report %1.",
    "Could not read a password from %1: %2. Nothing done (status 5).",
    "it holds a character outside code page 932",
    "it is empty, or holds more than one line",
    "the password begins or ends with a blank, which no one sees",
    "it holds a double quote, which no command line passes on to Kovalith",
    "it can't be read",
    "it is larger than any password file",
    "It locks again at %1 (the Task Scheduler runs the relock).",
    "Its end (%1) has passed, but it is not locked: the relock did not run.",
    "%1 was a folder another account made: it was moved to %2 and made anew. Check %2, then delete it.",
};

}  // namespace

Language SummaryLanguage() { return sys::JapaneseCodePage() ? Language::kJapanese : Language::kEnglish; }

const char* WordIn(Language language, Word word) {
    const size_t i = static_cast<size_t>(word);
    const char* text = i < kWords ? (language == Language::kJapanese ? kJapanese : kEnglish)[i] : nullptr;
    return text ? text : "";
}

const char* Phrase(Word word) { return WordIn(SummaryLanguage(), word); }

std::string PhraseWith(Word word, const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4) {
    const std::string* args[] = {&a1, &a2, &a3, &a4};
    std::string out;
    // '%' and the digits are below 0x40: never the second byte of a double-byte character.
    for (const char* p = Phrase(word); *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '4') out += *args[*++p - '1'];
        else out += *p;
    }
    return out;
}

const ColumnSpec kColumns[] = {
    {Column::kPc, Word::kColPc, 16, true, true},
    {Column::kGroup, Word::kColGroup, 4, true, true},
    {Column::kState, Word::kColState, 11, true, true},
    {Column::kLock, Word::kColLock, 5, true, true},
    {Column::kCheck, Word::kColCheck, 5, true, true},
    {Column::kAtStart, Word::kColAtStart, 11, true, true},
    {Column::kPassword, Word::kColPassword, 11, true, true},
    {Column::kAge, Word::kColAge, 5, true, true},
    {Column::kReported, Word::kColReported, 20, true, true},
    {Column::kPcClock, Word::kColPcClock, 0, true, false},
    {Column::kUnlockedBy, Word::kColUnlockedBy, 0, true, false},
    {Column::kUnlockedAt, Word::kColUnlockedAt, 0, true, false},
    {Column::kUnlockedHow, Word::kColUnlockedHow, 0, true, false},
    {Column::kLockedAt, Word::kColLockedAt, 0, true, false},
    {Column::kListed, Word::kColListed, 0, true, false},
    {Column::kNote, Word::kColNote, 1, false, true},
};
const size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

const GroupSpec kGroups[] = {
    {"notlocked", "#e8a09a", "#b03a2e", "X", Word::kGroupNotLocked, Word::kHoldsNotLocked, Word::kDoNotLocked, true},
    {"noreport", "#d9d9d9", "#555555", "-", Word::kGroupNoReport, Word::kHoldsNoReport, Word::kDoNoReport, true},
    {"stilllocked", "#e8a0d0", "#a03080", "!", Word::kGroupStillLocked, Word::kHoldsStillLocked, Word::kDoStillLocked, true},
    {"inuse", "#f0b27a", "#a0501a", "U", Word::kGroupDeviceInUse, Word::kHoldsDeviceInUse, Word::kDoDeviceInUse, true},
    {"unknown", "#f3c67a", "#b07010", "?", Word::kGroupUnknown, Word::kHoldsUnknown, Word::kDoUnknown, true},
    {"other", "#c4b2e0", "#6040a0", "*", Word::kGroupOtherPassword, Word::kHoldsOtherPassword, Word::kDoOtherPassword, false},
    {"found", "#f7e48c", "#a08c10", "+", Word::kGroupFoundNotLocked, Word::kHoldsFoundNotLocked, Word::kDoFoundNotLocked, false},
    {"unlocked", "#b5d3ea", "#2e6da4", "=", Word::kGroupUnlocked, Word::kHoldsUnlocked, Word::kDoUnlocked, false},
    {"until", "#a8e0d8", "#2a7a70", "~", Word::kGroupUnlockedUntil, Word::kHoldsUnlockedUntil, Word::kDoUnlockedUntil, false},
    {"locked", "#b7dba5", "#3c7a28", "o", Word::kGroupLocked, Word::kHoldsLocked, Word::kDoLocked, false},
};
const size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

}  // namespace fleet
