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
    "/UNLOCK で解除済み", "ロック中",
    "ロックされていない（読めないレポート、拒否された起動を含む）",
    "一覧にあるがレポートがない",
    "/UNLOCK を指定した起動の後もロックされている",
    "ロック中だが、ロック前から接続されているUSB記憶装置が使用中",
    "状態、またはロックのパスワードを確認できなかった",
    "スタートアップスクリプトとは別のパスワードでロックされている",
    "今はロック中、起動時には解除されていた",
    "/UNLOCK を指定した起動の後、指定どおりロックされていない",
    "スタートアップスクリプトのパスワードでロック中",
    "ロックしてください。次の起動でスタートアップスクリプトがロックします。誰が解除したかは備考を見てください。",
    "PCが存在し、起動され、スタートアップスクリプトが実行されているか確認してください。",
    "ロック結果の終了コードとPCのイベントを確認し、開ける必要があればPCで解除してください。",
    "その装置は取り外すか再起動するまで使用できます。取り外してもらうか、PCを再起動してください。",
    "ロック結果と確認結果を見てください。次の起動で再び確認します。",
    "ロックされていますが、スクリプトのパスワードでは解除できません。/CHANGE を使うか、PCで解除してください。",
    "再びロックしました。誰が解除していたかは備考にあります。",
    "/UNLOCK の指定どおりです。対応は不要です。",
    "対応は不要です。",
    "PC", "グループ", "状態", "ロック", "確認", "起動時", "パスワード", "経過", "報告時刻", "PCの時計",
    "解除した人", "解除時刻", "解除方法", "ロック時刻", "一覧", "備考",
    "ロック中", "解除中", "不明", "レポートなし", "読めない",
    "指定のもの", "別のもの", "読めない", "不明", "変更なし",
    "ダイアログ", "コマンドライン", "古い", "未来", "あり", "なし",
    "拒否: パラメータを解釈できませんでした",
    "拒否: パラメータにコードページ 932 で表せない文字があります",
    "拒否: パスワードファイルのパスワードを使えませんでした（起動時の出力を参照）",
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
    "%1 %2台", "、", "。古いレポート %1台", "、一覧にない %1台", "（計 %1台）", "。", "（うち時刻が未来のもの %1台）",
    "UTC%1",
    "USB大容量記憶装置 %1",
    "各PCのUSB大容量記憶装置",
    "%1 の集計（%2 のレポートから）。%3 日より古いレポートは「古い」と表示します。",
    "時刻はすべてこのPCの時刻（%1）です。",
    "まず対応すること",
    "%1 台すべてがスタートアップスクリプトのパスワードでロックされています。対応は不要です。",
    "%1: %2台。%3",
    "グループ",
    "PC一覧",
    "これまでの集計",
    "要対応",
    "台数",
    "棒は1回の集計で、各部分の高さはその台数に比例します。下の数字は要対応（ロックされていない・レポートなし・/UNLOCK 後もロック中・使用中の装置あり・不明）の台数と全台数です。",
    "使い方: usb-report.bat レポートフォルダ [/DAYS:日数] [/CSV:ファイル] [/EXPECT:ファイル] [/HTML:ファイル] [/HISTORY:ファイル]\r\n",
    "KovalithFleet.exe: スタートアップ スクリプトの実行（lock-usb.bat）、またはレポートの集計（usb-report.bat）。\r\n",
    "使い方: lock-usb.bat [/UNLOCK] パスワード [レポートフォルダ]\r\n"
    "        lock-usb.bat /CHANGE 古いパスワード 新しいパスワード [レポートフォルダ]\r\n"
    "パスワードは /PASSFILE:ファイル でも指定できます（パスワードを1行で書いたファイル。ポリシーに書かずに済みます）。\r\n"
    "空白や & ^ ! ( ) < > | を含むパスワードはダブルクォートで囲みます。ダブルクォートを含むパスワードは使えません。\r\n"
    "コマンドラインでは、- / ? で始まるパスワードは使えません（全角の － ／ ？ や ー ・ で始まるものも同じです。/PASSFILE: のファイルなら使えます）。\r\n"
    "レポートフォルダはフル パスで指定します（例: \\\\server\\usb-report）。\r\n",
    "レポートフォルダ %1 がありません。\r\n",
    "%1 の一覧を取得できませんでした（エラー %2）。\r\n",
    "%1 にレポートがありません。\r\n",
    "一覧 %1 を読めませんでした。レポートのないPCは表示されません。\r\n",
    "%1 のPC名でない行（読んでいません）: 行番号 %2。\r\n",
    " ほか %1 行",
    "一覧 %1 にPC名がありません。一覧にないレポートの印は付けていません。\r\n",
    "%1 を書き込めませんでした。\r\n",
    "履歴 %1 を書き込めませんでした。フォルダがありません。\r\n",
    "履歴 %1 を書き込めませんでした。別の集計が %2 秒間使用中でした。\r\n",
    "履歴 %1 を書き込めませんでした（エラー %2）。\r\n",
    "履歴 %1 を読めませんでした（エラー %2）。そのままにしています。\r\n",
    "履歴 %1 は集計が保つ大きさを超えています。そのままにしています。\r\n",
    "履歴 %1 は履歴の見出し行で始まっていません。この集計の履歴ではないため、そのままにしています。\r\n",
    "履歴 %1 が %2 MiB を超えたため、古い %3 行を削除し、新しい %4 KiB を残しました。\r\n",
    "%2 の %1 行は履歴の形式ではないため、読んでいません。\r\n",
};

const char* const kEnglish[kWords] = {
    "en",
    "not locked", "no report", "still locked after /UNLOCK", "locked with a USB storage device in use", "unknown",
    "under another password",
    "found not locked at the start", "unlocked by /UNLOCK", "locked",
    "not locked, an unreadable report, or a start refused",
    "on the list, without a report",
    "locked after a start that asked /UNLOCK",
    "locked, but a USB storage device plugged in before the lock is still in use",
    "the state, or the lock's password, could not be checked",
    "locked, under another password than the startup script's",
    "locked now, found not locked at the start",
    "not locked after a start that asked /UNLOCK, as asked",
    "locked under the startup script's password",
    "Lock them: the startup script locks each at its next start; the note says who unlocked it.",
    "Check that the PC exists, is started and runs the startup script.",
    "See the Lock status and the PC's events; unlock it at the PC if it must be open.",
    "The device stays usable until it is removed or the PC restarts: have it removed, or restart the PC.",
    "See the Lock and Check statuses; the next start checks again.",
    "Locked, but the script's password does not unlock it: use /CHANGE, or unlock it at the PC.",
    "Locked again; the note says who had unlocked it.",
    "As /UNLOCK asked: nothing to do.",
    "Nothing to do.",
    "PC", "Group", "State", "Lock", "Check", "At start", "Password", "Age", "Reported", "PC clock",
    "Unlocked by", "Unlocked at", "Unlocked how", "Locked at", "Listed", "Note",
    "locked", "not locked", "unknown", "no report", "unreadable",
    "given", "other", "unreadable", "unknown", "not changed",
    "dialog", "command line", "stale", "future", "yes", "no",
    "refused: the parameters were not understood",
    "refused: a parameter holds a character outside code page 932",
    "refused: the password in its file was not taken (see the start's output)",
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
    "       lock-usb.bat /CHANGE OLD_PASSWORD NEW_PASSWORD [REPORT_FOLDER]\r\n"
    "A password may be /PASSFILE:FILE, a file that holds it on one line, kept off the policy.\r\n"
    "A password holding blanks or any of & ^ ! ( ) < > | goes in double quotes; none can hold a double quote.\r\n"
    "A password on the command line can't begin with -, / or ?, nor with their Japanese forms (one in a /PASSFILE: file can).\r\n"
    "REPORT_FOLDER is a full path, for instance \\\\server\\usb-report.\r\n",
    "No report folder %1.\r\n",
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
};

}  // namespace

Language SummaryLanguage() { return sys::JapaneseCodePage() ? Language::kJapanese : Language::kEnglish; }

const char* WordIn(Language language, Word word) {
    const size_t i = static_cast<size_t>(word);
    const char* text = i < kWords ? (language == Language::kJapanese ? kJapanese : kEnglish)[i] : nullptr;
    return text ? text : "";
}

const char* W(Word word) { return WordIn(SummaryLanguage(), word); }

std::string Said(Word word, const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4) {
    const std::string* args[] = {&a1, &a2, &a3, &a4};
    std::string out;
    // '%' and the digits are below 0x40: never the second byte of a double-byte character.
    for (const char* p = W(word); *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '4') out += *args[*++p - '1'];
        else out += *p;
    }
    return out;
}

const ColumnSpec kColumns[] = {
    {Column::kPc, Word::kColPc, 16, true, true},
    {Column::kGroup, Word::kColGroup, 0, true, true},
    {Column::kState, Word::kColState, 12, true, true},
    {Column::kLock, Word::kColLock, 5, true, true},
    {Column::kCheck, Word::kColCheck, 6, true, true},
    {Column::kAtStart, Word::kColAtStart, 11, true, true},
    {Column::kPassword, Word::kColPassword, 12, true, true},
    {Column::kAge, Word::kColAge, 6, true, true},
    {Column::kReported, Word::kColReported, 21, true, true},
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
    {"locked", "#b7dba5", "#3c7a28", "o", Word::kGroupLocked, Word::kHoldsLocked, Word::kDoLocked, false},
};
const size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

}  // namespace fleet
