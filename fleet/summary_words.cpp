// The summary's words, a row of Japanese and English for each; the columns and the groups.
#include "fleet/summary_words.h"

#include "platform/system.h"

namespace fleet {
namespace {

// Each word's texts side by side: Japanese and English, so that a row never pairs one word's
// text with another's. In the order of Word, which the lookup indexes.
struct WordRow {
    // The row's own Word, kept beside its texts only so that EveryWordInItsPlace can check it
    // against the row's index. WordIn never reads it: it finds the row by index alone. So a row
    // moved, added twice or left out would otherwise hand one word's text to another.
    Word word;
    // The Japanese text, inserted as written. It may hold %1 to %4, which PhraseWith fills in.
    // Texts meant as whole console lines end in "\r\n". Table cells and note parts do not, because
    // their callers join them.
    const char* japanese;
    // The English text. It takes the same arguments as the Japanese text, though not always in the
    // same order. For kHistoryUnsound, the Japanese reads "%2 の %1 行" and the English reads "%1
    // lines of %2". Both take the count as %1 and the file as %2, so a caller passes them once for
    // either language.
    const char* english;
};
// One row for each Word, at the index of that Word's value. The table is constexpr so that the
// static_assert below can walk it while compiling. The table is not used in any other way: each
// lookup is a plain index into it. A new word needs its row here, placed where its enumerator sits
// in Word. Otherwise the build stops.
constexpr WordRow kWordRows[] = {
    {Word::kLang, "ja", "en"},
    {Word::kGroupNotLocked, "ロックされていない", "not locked"},
    {Word::kGroupNoReport, "レポートなし", "no report"},
    {Word::kGroupStillLocked, "/UNLOCK 後もロック中", "still locked after /UNLOCK"},
    {Word::kGroupDeviceInUse, "ロック中（使用中の装置あり）", "locked with a USB storage device in use"},
    {Word::kGroupUnknown, "不明", "unknown"},
    {Word::kGroupOtherPassword, "別のパスワードでロック", "under another password"},
    {Word::kGroupFoundNotLocked, "起動時に解除されていた", "found not locked at the start"},
    {Word::kGroupUnlocked, "/UNLOCK で解除済み", "unlocked by /UNLOCK"},
    {Word::kGroupUnlockedUntil, "時間指定で解除中", "unlocked until a set time"},
    {Word::kGroupLocked, "ロック中", "locked"},
    {Word::kHoldsNotLocked,
     "ロックされていない（読めないレポート、起動を拒否したものを含む）",
     "not locked, an unreadable report, or a start refused"},
    {Word::kHoldsNoReport, "一覧にあるがレポートがない", "on the list, without a report"},
    {Word::kHoldsStillLocked,
     "/UNLOCK を指定した起動の後もロックされている",
     "locked after a start that asked /UNLOCK"},
    {Word::kHoldsDeviceInUse,
     "ロック中だが、ロック前から接続されているUSB記憶装置が使用中",
     "locked, but a USB storage device plugged in before the lock is still in use"},
    {Word::kHoldsUnknown,
     "状態、またはロックのパスワードを確認できなかった",
     "the state, or the lock's password, could not be checked"},
    {Word::kHoldsOtherPassword,
     "スタートアップ スクリプトとは別のパスワードでロックされている",
     "locked, under another password than the startup script's"},
    {Word::kHoldsFoundNotLocked,
     "起動時には解除されていたが、今はロック中",
     "locked now, found not locked at the start"},
    {Word::kHoldsUnlocked,
     "/UNLOCK を指定した起動の後、指定どおり解除されている",
     "not locked after a start that asked /UNLOCK, as asked"},
    {Word::kHoldsUnlockedUntil,
     "時間を指定して解除され、ロックに戻る時刻がまだ来ていない",
     "unlocked by an administrator until a time still to come"},
    {Word::kHoldsLocked,
     "スタートアップ スクリプトのパスワードでロック中",
     "locked under the startup script's password"},
    {Word::kDoNotLocked,
     "次の起動でスタートアップ スクリプトがロックします。すぐにロックするには、そのPCでロックしてください。備考に、だれが解除したか（拒否のときはその理由）があります。",
     "Lock them: the startup script locks each at its next start; the note says who unlocked it."},
    {Word::kDoNoReport,
     "PCがあるか、電源が入っているか、スタートアップ スクリプトが実行されているか確認してください。",
     "Check that the PC exists, is started and runs the startup script."},
    {Word::kDoStillLocked,
     "ロックの終了コードとそのPCのイベントを確認し、解除が必要ならそのPCで解除してください。",
     "See the Lock status and the PC's events; unlock it at the PC if it must be open."},
    {Word::kDoDeviceInUse,
     "その装置は取り外すか再起動するまで使用できます。取り外してもらうか、PCを再起動してください。",
     "The device stays usable until it is removed or the PC restarts: have it removed, or restart the PC."},
    {Word::kDoUnknown,
     "ロックと確認の終了コードを見てください。次の起動で再び確認します。",
     "See the Lock and Check statuses; the next start checks again."},
    {Word::kDoOtherPassword,
     "ロックされていますが、スタートアップ スクリプトのパスワードでは解除できません。/CHANGE を使うか、そのPCで解除してください。",
     "Locked, but the script's password does not unlock it: use /CHANGE, or unlock it at the PC."},
    {Word::kDoFoundNotLocked,
     "再びロックしました。だれが解除していたかは備考にあります。",
     "Locked again; the note says who had unlocked it."},
    {Word::kDoUnlocked, "/UNLOCK の指定どおりです。対応は不要です。", "As /UNLOCK asked: nothing to do."},
    {Word::kDoUnlockedUntil,
     "備考の時刻になると、PCが自動でロックに戻ります。すぐにロックするには、そのPCでロックしてください。",
     "Each PC locks itself again at the time in its note; to lock one now, lock it at the PC."},
    {Word::kDoLocked, "対応は不要です。", "Nothing to do."},
    {Word::kColPc, "PC", "PC"},
    {Word::kColGroup, "グループ", "Group"},
    {Word::kColState, "状態", "State"},
    {Word::kColLock, "ロック", "Lock"},
    {Word::kColCheck, "確認", "Check"},
    {Word::kColAtStart, "起動時", "At start"},
    {Word::kColPassword, "パスワード", "Password"},
    {Word::kColAge, "経過", "Age"},
    {Word::kColReported, "レポート日時", "Reported"},
    {Word::kColPcClock, "PCの時計", "PC clock"},
    {Word::kColUnlockedBy, "解除したアカウント", "Unlocked by"},
    {Word::kColUnlockedAt, "解除日時", "Unlocked at"},
    {Word::kColUnlockedHow, "解除方法", "Unlocked how"},
    {Word::kColLockedAt, "ロック日時", "Locked at"},
    {Word::kColListed, "一覧", "Listed"},
    {Word::kColNote, "備考", "Note"},
    {Word::kStateLocked, "ロック中", "locked"},
    {Word::kStateNotLocked, "解除中", "not locked"},
    {Word::kStateUnknown, "不明", "unknown"},
    {Word::kStateNoReport, "レポートなし", "no report"},
    {Word::kStateUnreadable, "読めない", "unreadable"},
    {Word::kPasswordGiven, "一致", "given"},
    {Word::kPasswordOther, "不一致", "other"},
    {Word::kPasswordUnreadable, "読めない", "unreadable"},
    {Word::kPasswordUnknown, "不明", "unknown"},
    {Word::kPasswordNotChanged, "変更なし", "not changed"},
    {Word::kWayDialog, "ダイアログ", "dialog"},
    {Word::kWayCommandLine, "コマンドライン", "command line"},
    {Word::kAgeStale, "古い", "stale"},
    {Word::kAgeFuture, "時刻ずれ", "future"},
    {Word::kListedYes, "あり", "yes"},
    {Word::kListedNo, "なし", "no"},
    {Word::kRefusedArguments, "拒否: パラメータを解釈できませんでした", "refused: the parameters were not understood"},
    {Word::kRefusedCodePage,
     "拒否: パラメータにコード ページ 932 で表せない文字があります",
     "refused: a parameter holds a character outside code page 932"},
    {Word::kRefusedPasswordFile,
     "拒否: パスワード ファイルのパスワードを使えませんでした（手で実行すると理由が表示されます）",
     "refused: the password in its file was not taken (run it by hand to see why)"},
    {Word::kNoteStillLocked,
     "ロック中のまま: 起動時の /UNLOCK で解除されませんでした",
     "still locked: the start's /UNLOCK did not open it"},
    {Word::kNoteOwnUnlock, "この起動時の /UNLOCK で解除", "unlocked by this start's /UNLOCK"},
    {Word::kNoteUnlockedBy, "%1 が %2 に解除（%3）", "unlocked by %1 %2, %3"},
    {Word::kNoteNotUnlockedSince,
     "%1 のロック以降、Kovalith による解除の記録なし",
     "not unlocked by Kovalith since its lock of %1"},
    {Word::kNoteNoUnlock, "解除の記録なし", "no unlock recorded"},
    {Word::kNoteDeviceInUse,
     "USB記憶装置が使用中: 取り外すか再起動するまで使用できます",
     "a USB storage device in use: usable until it is removed or the PC restarts"},
    {Word::kNoteDeviceUnknown, "USB記憶装置が使用中かどうか不明", "whether a USB storage device is in use is unknown"},
    {Word::kNoteNotListed, "一覧にない", "not in the list"},
    {Word::kNoteSeparator, "、", "; "},
    {Word::kOwnUnlockBy, "この起動時の /UNLOCK", "this start's /UNLOCK"},
    {Word::kNoteUnlockedUntil, "%1 まで解除（%2 が %3 に解除）", "unlocked until %1 by %2 at %3"},
    {Word::kNoteUntilPassed,
     "%1 にロックに戻る予定でしたが、その後のレポートがありません",
     "was to lock again at %1; no report since"},
    {Word::kNoteUntilMissed,
     "このレポートの時点で、ロックに戻る時刻（%1）を過ぎていました。再ロックのタスクが実行されていません",
     "its end (%1) had passed when it reported: the relock did not run"},
    {Word::kNoteUntilNoKit,
     "ロックに戻る時刻として %1 が書かれていますが、キットが書くのはレポートの時刻から1日以内の時刻です。自動でロックに戻るとは限りません",
     "its end reads %1, more than a day after its report, which no kit writes: it may never lock again by itself"},
    {Word::kCount, "%1 %2台", "%1 %2"},
    {Word::kCountSeparator, "、", ", "},
    {Word::kCountStale, "。古いレポート %1台", "; stale %1"},
    {Word::kCountNotListed, "、一覧にない %1台", ", not in the list %1"},
    {Word::kCountPcs, "（計 %1台）", " (PCs: %1)"},
    {Word::kCountEnd, "。", "."},
    {Word::kCountFuture, "（うち時刻ずれ %1台）", " (%1 of them dated ahead)"},
    {Word::kZone, "UTC%1", "UTC%1"},
    {Word::kTitle, "USB大容量記憶装置 %1", "USB mass storage %1"},
    {Word::kHeading, "各PCのUSB大容量記憶装置", "USB mass storage on the fleet's PCs"},
    {Word::kIntro,
     "%1 の集計（%2 のレポートから）。%3 日より古いレポートは「古い」と表示します。",
     "Summary of %1, from the reports in %2; a report older than %3 days is stale."},
    {Word::kTimesIn, "日時はすべてこのPCのタイム ゾーン（%1）で表示しています。", "Every time is this PC's, %1."},
    {Word::kFirstHeading, "まず対応すること", "What to do first"},
    {Word::kAllLocked,
     "%1台すべてがスタートアップ スクリプトのパスワードでロックされています。対応は不要です。",
     "All %1 PCs are locked under the startup script's password: nothing to do."},
    {Word::kFirstItem, "%1: %2台。%3", "%1 (%2): %3"},
    {Word::kFirstStale,
     "古いレポート: %1台（%2）。%3 日を超えてレポートがありません。PCがあるか、起動しているか、スタートアップ スクリプトが実行されているか確認してください。",
     "Stale reports (%1: %2): none for more than %3 days. Check that each PC exists, is started and runs the startup script."},
    {Word::kFirstFuture,
     "時刻が先のレポート: %1台（%2）。レポートの時刻がこのPCの時計より先のため、いつの状態かわかりません。そのPCとこのPCの時計を確認してください。",
     "Reports dated ahead (%1: %2): their time is ahead of this PC's clock, so when their state held is not known. "
     "Check that PC's clock and this one's."},
    {Word::kFirstMore, "ほか %1台", "and %1 more"},
    {Word::kGroupsHeading, "グループ", "Groups"},
    {Word::kPcsHeading, "PC一覧", "PCs"},
    {Word::kHistoryHeading, "これまでの集計", "The last summaries"},
    {Word::kHistoryToDo, "要対応", "to do"},
    {Word::kHistoryStale, "古い", "stale"},
    {Word::kHistoryPcs, "全台数", "PCs"},
    {Word::kHistoryNote,
     "棒は1回の集計で、古いものから順に並び、各部分の高さはその台数に比例します。下の数字は要対応（ロックされていない・レポートなし・/UNLOCK 後もロック中・使用中の装置あり・不明）の台数、古いレポート（時刻ずれを含む）の台数、全台数です。",
     "Each bar is one summary, the oldest first, its parts in proportion to its PCs; under it, the PCs to do (not locked, "
     "no report, still locked after /UNLOCK, with a USB storage device in use, unknown), the stale reports (those dated "
     "ahead among them) and all its PCs."},
    {Word::kUsage,
     "使い方: usb-report.bat レポートフォルダ [/DAYS:日数] [/CSV:ファイル] [/EXPECT:ファイル] [/HTML:ファイル] [/HISTORY:ファイル]\r\n",
     "usage: usb-report.bat REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]\r\n"},
    {Word::kNotUnderstood, "引数 %1 を解釈できませんでした。\r\n", "Not understood: \"%1\".\r\n"},
    {Word::kFleetUsage,
     "KovalithFleet.exe: スタートアップ スクリプトの実行（lock-usb.bat）、またはレポートの集計（usb-report.bat）。\r\n",
     "KovalithFleet.exe: the startup script's run (lock-usb.bat), or the summary of the reports (usb-report.bat).\r\n"},
    {Word::kStartUsage,
     "使い方: lock-usb.bat [/UNLOCK] パスワード [レポートフォルダ]\r\n"
     "        lock-usb.bat /UNLOCK:分 パスワード [レポートフォルダ]\r\n"
     "          （1～1440 分間解除し、その後自動でロックに戻します）\r\n"
     "        lock-usb.bat /CHANGE 古いパスワード 新しいパスワード [レポートフォルダ]\r\n"
     "パスワードは /PASSFILE:ファイル でも指定できます（パスワードを1行で書いたファイル。ポリシーに書かずに済みます）。\r\n"
     "空白や & ^ ! ( ) < > | を含むパスワードはダブルクォートで囲みます。ダブルクォートを含むパスワードは使えません。\r\n"
     "コマンドラインでは、- / ? で始まるパスワードは使えません（全角の － ／ ？ や ー ・ で始まるものも同じです。/PASSFILE: のファイルなら使えます）。\r\n"
     "レポートフォルダはフル パスで指定します（例: \\\\server\\usb-report）。\r\n"
     "スタートアップ スクリプト（SYSTEM）としてではなく手動で実行するときは、最初に /BYHAND を付けます（/UNLOCK:分 には不要です）。\r\n",
     "usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]\r\n"
     "       lock-usb.bat /UNLOCK:MINUTES PASSWORD [REPORT_FOLDER]\r\n"
     "         (unlocks for 1 to 1440 minutes, then locks again by itself)\r\n"
     "       lock-usb.bat /CHANGE OLD_PASSWORD NEW_PASSWORD [REPORT_FOLDER]\r\n"
     "A password may be /PASSFILE:FILE, a file that holds it on one line, kept off the policy.\r\n"
     "A password holding blanks or any of & ^ ! ( ) < > | goes in double quotes; none can hold a double quote.\r\n"
     "A password on the command line can't begin with -, / or ?, nor with their Japanese forms (one in a /PASSFILE: file can).\r\n"
     "REPORT_FOLDER is a full path, for instance \\\\server\\usb-report.\r\n"
     "Run by hand, not as a startup script (SYSTEM): put /BYHAND first (/UNLOCK:MINUTES needs none).\r\n"},
    {Word::kNoFolder, "レポート フォルダ %1 がありません。\r\n", "No report folder %1.\r\n"},
    {Word::kNotAFolder, "%1 はフォルダではなくファイルです。\r\n", "%1 is a file, not a folder.\r\n"},
    {Word::kNotListed,
     "フォルダ %1 の内容を取得できませんでした（エラー %2）。\r\n",
     "Could not list %1 (error %2).\r\n"},
    {Word::kNoReportIn, "%1 にレポートがありません。\r\n", "No report in %1.\r\n"},
    {Word::kListUnread,
     "一覧 %1 を読めませんでした。レポートのないPCは表示されません。\r\n",
     "Could not read the list %1: PCs without a report are not shown.\r\n"},
    {Word::kListBadLines,
     "%1 のPC名でない行を読み飛ばしました: 行番号 %2。\r\n",
     "Lines of %1 that name no PC, not read: line %2.\r\n"},
    {Word::kListMore, " ほか %1 行", " and %1 more"},
    {Word::kListEmpty,
     "一覧 %1 にPC名がありません。「一覧にない」は表示しません。\r\n",
     "The list %1 names no PC: no report is marked as off the list.\r\n"},
    {Word::kNotWritten, "%1 を書き込めませんでした。\r\n", "Could not write %1.\r\n"},
    {Word::kHistoryNoFolder,
     "履歴 %1 を書き込めませんでした。フォルダがありません。\r\n",
     "Could not write the history %1: its folder does not exist.\r\n"},
    {Word::kHistoryBusy,
     "履歴 %1 を書き込めませんでした。別の集計が %2 秒間使用中でした。\r\n",
     "Could not write the history %1: another summary kept it busy for %2 s.\r\n"},
    {Word::kHistoryError,
     "履歴 %1 を書き込めませんでした（エラー %2）。\r\n",
     "Could not write the history %1 (error %2).\r\n"},
    {Word::kHistoryUnread,
     "履歴 %1 を読めませんでした（エラー %2）。そのままにしています。\r\n",
     "Could not read the history %1 (error %2): left as it is.\r\n"},
    {Word::kHistoryTooLarge,
     "履歴 %1 は履歴ファイルとしては大きすぎます。そのままにしています。\r\n",
     "The history %1 is larger than any the summary keeps: left as it is.\r\n"},
    {Word::kHistoryNotOurs,
     "履歴 %1 は履歴の見出し行で始まっていません。この集計の履歴ではないため、そのままにしています。\r\n",
     "The history %1 does not start with the history's header: none of this summary's, left as it is.\r\n"},
    {Word::kHistoryTrimmed,
     "履歴 %1 が %2 MiB を超えたため、古い %3 行を削除し、新しい %4 KiB を残しました。\r\n",
     "The history %1 grew past %2 MiB: its oldest %3 lines were dropped, and %4 KiB of the newest kept.\r\n"},
    {Word::kHistoryUnsound,
     "%2 の %1 行は履歴の形式ではないため、読んでいません。\r\n",
     "%1 lines of %2 are not in the history's form: not read.\r\n"},
    // The start-up run's lines.
    {Word::kSayStateUnknown,
     "USB大容量記憶装置の状態は不明です（Kovalith の終了コード %1）。",
     "The state of USB mass storage is unknown (Kovalith status %1)."},
    {Word::kSayTooLongLocked,
     "新しいパスワードが 127 バイトを超えるため、変更しませんでした（終了コード 6）。USB大容量記憶装置はロック中です。",
     "The new password is longer than 127 bytes: not changed (status 6); USB mass storage is locked."},
    {Word::kSayTooLongNotLocked,
     "新しいパスワードが 127 バイトを超えるため、変更しませんでした（終了コード 6）。USB大容量記憶装置はロックされていません。",
     "The new password is longer than 127 bytes: not changed (status 6); USB mass storage is NOT locked."},
    {Word::kSayLockedAgain,
     "新しいパスワードでのロックに失敗したため（Kovalith の終了コード %1）、古いパスワードでロックし直しました。",
     "The lock under the new password failed (Kovalith status %1); locked again under the old password."},
    {Word::kSayNotLockedAgain,
     "新しいパスワードでのロックに失敗し（Kovalith の終了コード %1）、古いパスワードでの再ロックにも失敗しました（Kovalith の終了コード %2）。",
     "The lock under the new password failed (Kovalith status %1); locking again under the old password failed too "
     "(Kovalith status %2)."},
    {Word::kSayLocked, "USB大容量記憶装置はロック中です。", "USB mass storage is locked."},
    {Word::kSayGivenUnknown,
     "指定したパスワードでロックされているかどうかは確認できませんでした。",
     "Whether it is locked under the password given could not be checked."},
    {Word::kSayGivenOther,
     "指定したパスワードとは別のパスワードでロックされています。",
     "It is locked under another password than the one given."},
    {Word::kSayUnlocked, "USB大容量記憶装置はロックされていません。", "USB mass storage is not locked."},
    {Word::kSayNotUnlocked,
     "USB大容量記憶装置のロックが解除されていません（終了コード %1）。",
     "USB mass storage is NOT found unlocked (Kovalith status %1)."},
    {Word::kSayChanged,
     "USB大容量記憶装置は新しいパスワードでロック中です。",
     "USB mass storage is locked under the new password."},
    {Word::kSayChangeUnreadable,
     "USB大容量記憶装置はロック中ですが、保存されたパスワードを読み取れないため、変更しませんでした（終了コード 22）。",
     "USB mass storage is locked, its stored password can't be read: not changed (status 22)."},
    {Word::kSayChangeOther,
     "USB大容量記憶装置は別のパスワードでロックされているため、変更しませんでした（終了コード 22）。",
     "USB mass storage is locked under another password: not changed (status 22)."},
    {Word::kSayNotChanged,
     "USB大容量記憶装置はロック中ですが、新しいパスワードではロックされていません（終了コード %1）。",
     "USB mass storage is locked, but NOT under the new password (status %1)."},
    {Word::kSayNotLocked,
     "USB大容量記憶装置はロックされていません（終了コード %1）。",
     "USB mass storage is NOT locked (Kovalith status %1)."},
    {Word::kSayUnsupportedWindows,
     "この Windows のバージョンでは Kovalith は動作しません。何もしませんでした（終了コード 21）。",
     "Kovalith does not run on this version of Windows: nothing done (status 21)."},
    {Word::kSayNotAdministrator,
     "Kovalith は管理者でなければ実行できません。何もしませんでした（終了コード 8）。",
     "Kovalith runs for administrators only: nothing done (status 8)."},
    {Word::kSayNoProgram,
     "Kovalith.exe がないため、USB大容量記憶装置の状態は不明です（終了コード 20）。",
     "The state of USB mass storage is unknown (status 20: no Kovalith.exe)."},
    {Word::kSayDeviceInUse,
     "USB記憶装置が使用中です。取り外すかPCを再起動するまで使用できます。",
     "A USB storage device is in use: it stays usable until it is removed or the PC restarts."},
    {Word::kSayDeviceErrorUnknown,
     "USB記憶装置が使用中かどうか確認できませんでした（Windows のエラー %1）。ロック前から接続されている装置があれば、取り外すまで使用できます。",
     "Whether a USB storage device is in use could not be found (Windows error %1): one plugged in before the lock stays "
     "usable until it is removed."},
    {Word::kSayDeviceStateUnknown,
     "USB記憶装置が使用中かどうか確認できませんでした（サービスの状態 %1）。ロック前から接続されている装置があれば、取り外すまで使用できます。",
     "Whether a USB storage device is in use could not be found (service state %1): one plugged in before the lock stays "
     "usable until it is removed."},
    {Word::kSayNotCopied,
     "%1 を %2 にコピーできませんでした。代わりに %1 を実行します。",
     "Could not copy %1 to %2: %1 runs instead."},
    {Word::kSayNoKovalith,
     "Kovalith.exe が %1 にも %2 にも見つかりませんでした。",
     "Kovalith.exe was found neither in %1 nor in %2."},
    {Word::kSayNotRemoved,
     "%1 を削除できませんでした（キットが置いたものではありません）。",
     "Could not remove %1, which the kit did not put there."},
    {Word::kSayReportNotWritten, "レポート %1 を書き込めませんでした。", "Could not write the report %1."},
    {Word::kSayPasswordFile,
     "%1 からパスワードを読み取れませんでした: %2。何もしませんでした（終了コード 5）。",
     "Could not read a password from %1: %2. Nothing done (status 5)."},
    {Word::kFileCodePage, "コード ページ 932 にない文字があります", "it holds a character outside code page 932"},
    {Word::kFileLines, "空か、2 行以上あります", "it is empty, or holds more than one line"},
    {Word::kFileBlank,
     "パスワードの先頭か末尾が空白です（空白は目に見えません）",
     "the password begins or ends with a blank, which no one sees"},
    {Word::kFileQuote,
     "ダブルクォートがあります（コマンドラインでは Kovalith に渡せません）",
     "it holds a double quote, which no command line passes on to Kovalith"},
    {Word::kFileUnread, "ファイルを読み取れません", "it can't be read"},
    {Word::kFileTooLarge, "パスワード ファイルとしては大きすぎます", "it is larger than any password file"},
    {Word::kSayUntil,
     "%1 に自動でロックに戻ります（タスク スケジューラが実行します）。",
     "It locks again at %1 (the Task Scheduler runs the relock)."},
    {Word::kSayUntilPassed,
     "ロックに戻る時刻（%1）を過ぎていますが、ロックされていません（再ロックのタスクが実行されていません）。",
     "Its end (%1) has passed, but it is not locked: the relock did not run."},
    {Word::kSayMovedAside,
     "%1 は管理者だけが変更できるフォルダではなかったため、%2 に移して作り直しました。%2 は確認してから削除してください。",
     "%1 was not a folder only administrators can change: it was moved to %2 and made anew. Check %2, then delete it."},
    {Word::kSayStartOnly,
     "ロック、/UNLOCK、/CHANGE は、コンピュータのスタートアップ スクリプト（SYSTEM アカウント）として実行したときだけ行います。\r\n"
     "1 台で手動で試すときは、最初に /BYHAND を付けます（例: lock-usb.bat /BYHAND パスワード \\\\server\\usb-report）。"
     "何もしませんでした（終了コード 5）。\r\n",
     "A lock, /UNLOCK and /CHANGE run only as a computer's startup script runs them (as SYSTEM).\r\n"
     "To try the kit by hand on one PC, put /BYHAND first (lock-usb.bat /BYHAND PASSWORD \\\\server\\usb-report). "
     "Nothing done (status 5).\r\n"},
    {Word::kSayNotUnlockedFor,
     "USB大容量記憶装置はロックされていませんが、時間を決めた解除はできませんでした（終了コード %1）。",
     "USB mass storage is not locked, but the unlock for a while was NOT made (Kovalith status %1)."},
    {Word::kSayBlankAtEnd,
     "%1: 値の先頭か末尾に空白があります（全角の空白を含みます）。\r\n",
     "%1: its value begins or ends with a blank (a full-width one too).\r\n"},
    {Word::kNoteSentenceSeparator, "。", "; "},
};
// The number of rows, taken from the array itself. Adding or removing a row changes it with no
// other edit. Both WordIn's bound and the check against Word::kWordCount rest on it.
constexpr size_t kWords = sizeof kWordRows / sizeof kWordRows[0];

// Proves the table matches Word in two ways. Each row's word must equal its index, and there must
// be exactly as many rows as Word has words before kWordCount. Example: a row inserted after kLang
// puts a word other than kGroupNotLocked at index 1, and the check returns false there.
constexpr bool EveryWordInItsPlace() {
    // The first mismatch ends the loop. A duplicated or missing row in the middle shifts every
    // later row, so it is caught at the first shifted index.
    for (size_t i = 0; i < kWords; ++i)
        if (static_cast<size_t>(kWordRows[i].word) != i) return false;
    // The index loop cannot see a word added at the end of Word without a row, because the table
    // simply stops early. This count catches that case. It also catches rows beyond kWordCount.
    return kWords == static_cast<size_t>(Word::kWordCount);
}
// Turns a misplaced row into a compile error, rather than a phrase or column heading in the wrong
// words at run time.
static_assert(EveryWordInItsPlace(), "a row for each Word, in the order of Word");

}  // namespace

// Japanese when sys::JapaneseCodePage() says so, English otherwise. Nothing caches the answer:
// Phrase asks again for each word. A run therefore prints in whatever language this reports while
// it runs.
Language SummaryLanguage() { return sys::JapaneseCodePage() ? Language::kJapanese : Language::kEnglish; }

// Looks a word up by the numeric value of its enumerator. The static_assert above guarantees that
// kWordRows[i] is that word's row for every value below kWords.
const char* WordIn(Language language, Word word) {
    // The enumerator's value is the row's index.
    const size_t i = static_cast<size_t>(word);
    // A value at or past the end gives an empty text rather than a read past the table. kWordCount
    // itself is one such value, as is a number cast to Word. PhraseWith then returns an empty
    // string.
    if (i >= kWords) return "";
    // Any Language other than kJapanese gets the English text.
    return language == Language::kJapanese ? kWordRows[i].japanese : kWordRows[i].english;
}

// The word's text in the language SummaryLanguage picks for this run, with its placeholders left
// as they are. Callers use it for words that take no arguments, or for separators they join
// themselves.
const char* Phrase(Word word) { return WordIn(SummaryLanguage(), word); }

// Copies the phrase byte by byte, replacing each %1 to %4 with the matching argument. Example:
// kHistoryBusy in English, with "h.csv" and "30", gives "Could not write the history h.csv:
// another summary kept it busy for 30 s.\r\n". An argument the phrase never names is not used.
std::string PhraseWith(Word word, const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4) {
    // Pointers, so that the digit after '%' picks an argument without copying any of them. Digit
    // '1' picks index 0, and so on up to '4' at index 3.
    const std::string* args[] = {&a1, &a2, &a3, &a4};
    std::string out;
    // '%' and the digits are below 0x40: never the second byte of a double-byte character.
    for (const char* p = Phrase(word); *p; ++p) {
        // p[1] is read only after p[0] is known not to be the terminator. At worst it is the
        // closing NUL, which fails the digit test. A '%' followed by anything else, such as "%5"
        // or "%%", is copied as it stands. An argument is appended without being scanned, so a
        // "%1" inside a file name stays literal. The ++p skips the digit, and the loop's own ++p
        // then moves past it.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '4') out += *args[*++p - '1'];
        else out += *p;
    }
    // Returns an empty string when the phrase is empty, such as a word out of range.
    return out;
}

// The summary's columns, each with the Word of its heading, so that headings follow
// SummaryLanguage like the rest of the output. What the number and the two flags in each row mean
// is ColumnSpec's to say.
const ColumnSpec kColumns[] = {
    {Column::kPc, Word::kColPc, 16, true, true},
    {Column::kGroup, Word::kColGroup, 4, true, true},
    {Column::kState, Word::kColState, 11, true, true},
    {Column::kLock, Word::kColLock, 5, true, true},
    {Column::kCheck, Word::kColCheck, 5, true, true},
    {Column::kAtStart, Word::kColAtStart, 0, true, true},
    {Column::kPassword, Word::kColPassword, 0, true, true},
    {Column::kAge, Word::kColAge, 5, true, true},
    {Column::kReported, Word::kColReported, 20, true, true},
    {Column::kPcClock, Word::kColPcClock, 0, true, false},
    {Column::kUnlockedBy, Word::kColUnlockedBy, 0, true, false},
    {Column::kUnlockedAt, Word::kColUnlockedAt, 0, true, false},
    {Column::kUnlockedHow, Word::kColUnlockedHow, 0, true, false},
    {Column::kLockedAt, Word::kColLockedAt, 0, true, false},
    {Column::kListed, Word::kColListed, 0, true, false},
    {Column::kNote, Word::kColNote, 1, true, true},
};
// Taken from the array, like kWords, so that adding or removing a column needs no other count
// changed.
const size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

// A PC unlocked until an end is to do too: it is not locked, even if on purpose.
const GroupSpec kGroups[] = {
    {"notlocked", "#e8a09a", "#b03a2e", "X", Word::kGroupNotLocked, Word::kHoldsNotLocked, Word::kDoNotLocked, true, true},
    {"noreport", "#d9d9d9", "#555555", "-", Word::kGroupNoReport, Word::kHoldsNoReport, Word::kDoNoReport, true, true},
    {"stilllocked", "#e8a0d0", "#a03080", "!", Word::kGroupStillLocked, Word::kHoldsStillLocked, Word::kDoStillLocked, true, true},
    {"inuse", "#f0b27a", "#a0501a", "U", Word::kGroupDeviceInUse, Word::kHoldsDeviceInUse, Word::kDoDeviceInUse, true, true},
    {"unknown", "#f3c67a", "#b07010", "?", Word::kGroupUnknown, Word::kHoldsUnknown, Word::kDoUnknown, true, true},
    {"other", "#c4b2e0", "#6040a0", "*", Word::kGroupOtherPassword, Word::kHoldsOtherPassword, Word::kDoOtherPassword, false, false},
    {"found", "#f7e48c", "#a08c10", "+", Word::kGroupFoundNotLocked, Word::kHoldsFoundNotLocked, Word::kDoFoundNotLocked, false, false},
    {"unlocked", "#b5d3ea", "#2e6da4", "=", Word::kGroupUnlocked, Word::kHoldsUnlocked, Word::kDoUnlocked, false, false},
    {"until", "#a8e0d8", "#2a7a70", "~", Word::kGroupUnlockedUntil, Word::kHoldsUnlockedUntil, Word::kDoUnlockedUntil, false, true},
    {"locked", "#b7dba5", "#3c7a28", "o", Word::kGroupLocked, Word::kHoldsLocked, Word::kDoLocked, false, false},
};
// Follows the group table's size, ten rows as it stands. Each group's name, what it holds and what
// to do are Words, looked up through the same kWordRows table as every other text.
const size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

}  // namespace fleet
