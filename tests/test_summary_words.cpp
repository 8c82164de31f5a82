// The summary's words in both languages, word for word and each word's pair; its table of columns and groups; the history's bars to the pixel; the summary in Japanese as a Japanese Windows shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fleet/history.h"
#include "fleet/page.h"
#include "fleet/summary.h"
#include "fleet/summary_words.h"
#include "platform/system.h"
#include "platform/testing/system.h"

namespace {

using namespace fleet;

// The places (%1 to %4) a word holds.
std::set<char> Places(const std::string& word) {
    // Collects the digit after each '%' that is followed by 1 to 9; the loop stops one byte short
    // of the end, so a trailing '%' is never paired with a byte past the string. For example, "%1
    // %2台" gives {'1','2'}, and "100%" gives an empty set.
    std::set<char> places;
    for (size_t i = 0; i + 1 < word.size(); ++i)
        if (word[i] == '%' && word[i + 1] >= '1' && word[i + 1] <= '9') places.insert(word[i + 1]);
    return places;
}

// The fixture resets the sys::standin system both before and after each test, so a test that sets
// japanese or utcOffsetMinutes leaves nothing behind for the next test.
class SummaryWords : public ::testing::Test {
protected:
    // Running the reset in SetUp as well means each test starts from the same language and zone,
    // whatever ran before it.
    void SetUp() override { sys::standin::Reset(); }
    void TearDown() override { sys::standin::Reset(); }
};

// Every word has both texts, the English in ASCII, the Japanese in code page 932 exactly,
// with the same places to fill.
TEST_F(SummaryWords, EveryWordInBothLanguages) {
    // Walks every Word by casting the indices 0 to kWordCount-1. This relies on the enumerators
    // running from zero without gaps; SCOPED_TRACE tags each failure with the index it came from.
    for (int w = 0; w < static_cast<int>(Word::kWordCount); ++w) {
        SCOPED_TRACE(w);
        const std::string ja = WordIn(Language::kJapanese, static_cast<Word>(w));
        const std::string en = WordIn(Language::kEnglish, static_cast<Word>(w));
        EXPECT_FALSE(ja.empty());
        EXPECT_FALSE(en.empty());
        // Each English byte must be below 0x80; the text is streamed after the failure so the
        // offending word can be seen.
        for (char c : en) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << en;
        EXPECT_TRUE(sys::ExactAnsiText(ja.data(), ja.size())) << ja;
        // Comparing the two sets of places means each filler passed to PhraseWith lands somewhere
        // in both languages. The order may differ: kHistoryUnsound's Japanese names %2 before %1.
        EXPECT_EQ(Places(ja), Places(en)) << en;
    }
    // Asking for kWordCount itself, one past the last word, must give an empty string rather than
    // read beyond the table.
    EXPECT_STREQ(WordIn(Language::kJapanese, Word::kWordCount), "") << "past the table: nothing";
}

// One spelling for each word, as Windows XP's own Japanese screens spell it: フォルダ, ドライバ,
// コンピュータ, never their long forms.
TEST_F(SummaryWords, OneSpellingForEachWord) {
    // Every Japanese text is searched byte by byte for each long form; a hit reports the word's
    // index and the form found.
    for (int w = 0; w < static_cast<int>(Word::kWordCount); ++w) {
        const std::string ja = WordIn(Language::kJapanese, static_cast<Word>(w));
        for (const char* longForm : {"フォルダー", "ドライバー", "コンピューター"})
            EXPECT_EQ(ja.find(longForm), std::string::npos) << w << ": " << longForm;
    }
}

// Every word's two texts, as a person reads them; a text moved to another word's row, or the
// two languages of a row apart, fails here.
const struct {
    // The row's key. EachWordsJapaneseAndEnglish requires each Word exactly once across kTexts, so
    // a row can't be dropped or doubled unnoticed.
    Word word;
    // Compared with EXPECT_STREQ, so it must match byte for byte, including any trailing "\r\n"
    // and full-width punctuation.
    const char* japanese;
    // Also byte-exact. Its places must match the Japanese text's, as EveryWordInBothLanguages
    // checks separately.
    const char* english;
} kTexts[] = {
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

// Ties every word to the texts listed in kTexts, in both languages at once.
TEST_F(SummaryWords, EachWordsJapaneseAndEnglish) {
    // Holds the words met so far, as ints, to catch a row repeated in kTexts.
    std::set<int> seen;
    for (const auto& t : kTexts) {
        SCOPED_TRACE(static_cast<int>(t.word));
        // insert(...).second is false when the word is already in the set, so a second row for one
        // word fails here.
        EXPECT_TRUE(seen.insert(static_cast<int>(t.word)).second) << "each word once";
        EXPECT_STREQ(WordIn(Language::kJapanese, t.word), t.japanese);
        EXPECT_STREQ(WordIn(Language::kEnglish, t.word), t.english);
    }
    // With every row unique, a count equal to kWordCount means no word was left out of kTexts.
    EXPECT_EQ(seen.size(), static_cast<size_t>(Word::kWordCount)) << "every word";
}

// The language is the system's, as the events choose theirs.
TEST_F(SummaryWords, TheSystemsCodePageChoosesTheLanguage) {
    // SummaryLanguage is read again after each switch, so it follows the system's current setting
    // rather than a value fixed on first use.
    sys::standin::TheSystem().japanese = true;
    EXPECT_EQ(SummaryLanguage(), Language::kJapanese);
    // Phrase picks its text through SummaryLanguage, so the same word changes language with the
    // system.
    EXPECT_STREQ(Phrase(Word::kStateLocked), "ロック中");
    sys::standin::TheSystem().japanese = false;
    EXPECT_EQ(SummaryLanguage(), Language::kEnglish);
    EXPECT_STREQ(Phrase(Word::kStateLocked), "locked");
}

// What is put into a word is put in as it is: a place in it is never filled again.
TEST_F(SummaryWords, WhatIsPutInStaysAsItIs) {
    // English first, so the expected text below uses the English kNoFolder.
    sys::standin::TheSystem().japanese = false;
    // The argument's own "%1", "%2" and trailing "%" come out unchanged. Filling is one pass over
    // the word, not repeated over the text already put in.
    EXPECT_EQ(PhraseWith(Word::kNoFolder, "C:\\%1%2\\100%"), "No report folder C:\\%1%2\\100%.\r\n");
    // Three fillers into "unlocked by %1 %2, %3", each into its own place, in the order given.
    EXPECT_EQ(PhraseWith(Word::kNoteUnlockedBy, "A", "B", "C"), "unlocked by A B, C");
    // The Japanese kNoteUnlockedBy puts the three fillers in the order %1, %2, %3 around Japanese
    // particles.
    sys::standin::TheSystem().japanese = true;
    // ソ表能 end in the byte of '\\': never taken for anything else.
    EXPECT_EQ(PhraseWith(Word::kNoteUnlockedBy, "\x83\x5c\x95\x5c", "2026/12/12 14:03:00", "x"),
              "\x83\x5c\x95\x5c が 2026/12/12 14:03:00 に解除（x）");
}

// One table of the columns, in their order, and one of the groups, in theirs: each named once,
// no two alike, in either language.
TEST_F(SummaryWords, ColumnsAndGroupsEachNamedOnce) {
    // The sets are declared inside the loop, so uniqueness is checked within each language
    // separately.
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        std::set<std::string> headers, groups, classes;
        // kColumns[c].column must equal c, which lets code index kColumns directly by a Column
        // value.
        for (size_t c = 0; c < kColumnCount; ++c) {
            EXPECT_EQ(static_cast<size_t>(kColumns[c].column), c) << "in the order of Column";
            // No two column headers may read the same in one language.
            EXPECT_TRUE(headers.insert(WordIn(language, kColumns[c].header)).second) << c;
        }
        // The note column must close the table.
        EXPECT_EQ(kColumns[kColumnCount - 1].column, Column::kNote);
        // kGroupCount must equal one past Group::kLockedUnderScriptPassword, so that group is the
        // last one and kGroups covers every group from zero.
        EXPECT_EQ(kGroupCount, static_cast<size_t>(Group::kLockedUnderScriptPassword) + 1);
        for (size_t g = 0; g < kGroupCount; ++g) {
            // Group names must be distinct in each language, and so must the CSS classes below.
            // Both are stored as std::string, so they are compared by content.
            EXPECT_TRUE(groups.insert(WordIn(language, kGroups[g].name)).second) << g;
            // The class is the same in both languages, so this check repeats harmlessly on the
            // second pass.
            EXPECT_TRUE(classes.insert(kGroups[g].cssClass).second) << g;
        }
    }
}

// The parts of a bar add up to the bar, each within a pixel of its share: over every split of
// fleets of up to 40 PCs in three parts, and a table of fleets that double and halve.
TEST_F(SummaryWords, TheBarsPartsAddUpExactly) {
    // Every split of total into three non-negative parts, (total+1)(total+2)/2 of them per total;
    // 861 splits at 40 PCs.
    for (int total = 1; total <= 40; ++total)
        for (int a = 0; a <= total; ++a)
            for (int b = 0; a + b <= total; ++b) {
                // The third part takes what is left, so the three parts always sum to total.
                const std::vector<int> parts{a, b, total - a - b};
                // 80 is the bar's height in pixels.
                const std::vector<int> h = BarHeights(parts, 80);
                ASSERT_EQ(h.size(), 3u);
                // The heights must fill the bar exactly, with no pixel gained or lost to rounding.
                EXPECT_EQ(h[0] + h[1] + h[2], 80) << a << " " << b << " " << total;
                for (size_t i = 0; i < 3; ++i) {
                    // exact and drawn are a part's share and its height, each multiplied by total.
                    // A gap under total means the height is within one pixel of parts[i]*80/total.
                    // For example, {1,1,1} has an exact share of 26.67 each, so a 27-pixel part
                    // gives |80-81| = 1 < 3.
                    const long exact = parts[i] * 80L, drawn = h[i] * static_cast<long>(total);
                    // std::labs is used on the long values, so the products at 40 PCs and 80
                    // pixels stay exact.
                    EXPECT_LT(std::labs(exact - drawn), total) << a << " " << b << " " << total;
                    // An empty part gets no pixels, even when it could absorb a spare one.
                    if (parts[i] == 0) { EXPECT_EQ(h[i], 0); }
                }
            }
    // Zero PCs must give zero heights rather than a division by zero or a full bar.
    EXPECT_EQ(BarHeights({0, 0, 0}, 80), (std::vector<int>{0, 0, 0})) << "no PCs: no bar";
    // The heights a part had when each was rounded up alone: 25 + 2 + 3 of 31 made 84 pixels.
    EXPECT_EQ(BarHeights({25, 2, 2, 1, 1}, 80), (std::vector<int>{64, 5, 5, 3, 3}));
}

// The group bar's parts in hundredths of a percent: all of the bar, each in proportion to its
// count, a group under 1% drawn at 1% so that it shows, and one that this leaves under 1% too.
TEST_F(SummaryWords, TheGroupBarsPartsInProportionAndAtLeastOnePercent) {
    // Each case gives the counts, the expected widths in hundredths of a percent (10000 in all)
    // and a label printed on failure.
    const struct {
        std::vector<int> counts, widths;
        const char* what;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, "no PCs: no bar"},
        {{6, 1, 1, 1, 1, 1, 1, 1, 2}, {4000, 667, 667, 667, 667, 667, 666, 666, 1333}, "15 PCs: the spare hundredths to the largest remainders, the earlier first"},
        {{0, 4, 0, 1}, {0, 8000, 0, 2000}, "an empty group takes nothing"},
        {{1, 99}, {100, 9900}, "1% exactly: as it is"},
        {{1, 3, 37, 359}, {100, 100, 916, 8884}, "0.25% and 0.75% at 1%; 98% shared by 37 and 359"},
        {{1, 2, 197}, {100, 100, 9800}, "1% of 200 is 1% of the 99% left no more"},
        {{1, 1000000}, {100, 9900}, "one of a million"},
    };
    // Example for the 15-PC case: 6/15 is 4000, 1/15 is 666.67 and 2/15 is 1333.33. The floors sum
    // to 9995, and the five spare hundredths go to the first five groups whose remainder is 0.67.
    // In {1,3,37,359}, the shares of 25 and 75 rise to 100 each, and 9800 is split 916 and 8884 in
    // the ratio 37:359.
    for (const auto& c : cases) EXPECT_EQ(BarWidths(c.counts), c.widths) << c.what;
}

// The history's bars on the page: each as tall as the others whatever its fleet, a fleet that
// doubles and one that halves; under each its PCs to do and its PCs.
TEST_F(SummaryWords, EveryBarOfTheHistoryIsAsTall) {
    // English words, so the row headers searched for below are "to do" and "PCs".
    sys::standin::TheSystem().japanese = false;
    // The page's time, the report folder, the stale age in days, and no history yet; the history
    // is filled in by the loop.
    PageInput input{"2026/12/13 08:05:09", "C:\\reports", 7, {}};
    // Fleets that double and halve, down to one PC and up to a million. Each bar must still be 80
    // pixels tall.
    const int fleets[] = {31, 62, 124, 62, 31, 15, 7, 3, 1, 1000000};
    int day = 1;
    for (int pcs : fleets) {
        HistoryEntry e;
        // The day is zero-padded, so every time has the same width as the page's own.
        e.time = "2026/12/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 07:00:00";
        ++day;
        e.pcs = pcs;
        // The counts are integer shares of pcs. For 31 PCs: notLocked 4, noReport 1, unknown 2,
        // otherPassword 1, foundNotLocked 2. That makes to do 4+1+2 = 7, and for 62 PCs 8+2+4 =
        // 14, the first two cells checked below.
        e.notLocked = pcs / 7;
        e.noReport = pcs / 31;
        e.unknown = pcs / 13;
        e.otherPassword = pcs / 29;
        e.foundNotLocked = pcs / 11;
        input.history.push_back(e);
    }
    // An empty Summary, so the history is the only part of the page that draws bars.
    const std::string page = Page(Summary(), input);
    size_t bars = 0;
    // Each bar is a cell opened by '<td title="'. The loop steps from one to the next and counts
    // them in bars.
    for (size_t at = page.find("<td title=\""); at != std::string::npos; at = page.find("<td title=\"", at + 1), ++bars) {
        // Only the "height:" values before this bar's "</td>" belong to it.
        const size_t end = page.find("</td>", at);
        int height = 0;
        // std::stoi reads the integer that follows "height:" and stops at the first non-digit,
        // such as "px".
        for (size_t h = page.find("height:", at); h < end; h = page.find("height:", h + 1))
            height += std::stoi(page.substr(h + 7));
        // Every bar sums to the full 80 pixels, whatever its fleet size.
        EXPECT_EQ(height, 80) << page.substr(at, end - at);
    }
    // One bar per history entry: ten here.
    EXPECT_EQ(bars, sizeof fleets / sizeof fleets[0]);
    // The counts under the bars: to do (not locked, no report, unknown), then the PCs.
    EXPECT_NE(page.find("<tr><td>to do</td><td>7</td><td>14</td>"), std::string::npos);
    // The PCs row shows each summary's total, oldest first, in the order the entries were pushed.
    EXPECT_NE(page.find("<tr><td>PCs</td><td>31</td><td>62</td><td>124</td>"), std::string::npos);
}

// Under each bar its day, and as much more as tells it from the other bars drawn: the time where
// two summaries are of one day (its seconds where two are of one minute), the year where two are
// of one day of two years.
TEST_F(SummaryWords, EachBarsLabelTellsItFromTheOthers) {
    // Each case gives the summary times, the labels expected from BarLabels, and a description
    // printed on failure.
    const struct {
        std::vector<std::string> times, labels;
        const char* what;
    } cases[] = {
        {{}, {}, "no summary"},
        {{"2026/12/13 08:05:09"}, {"12/13"}, "one summary"},
        {{"2026/12/12 07:00:00", "2026/12/13 07:00:00"}, {"12/12", "12/13"}, "different days"},
        {{"2026/12/13 07:00:00", "2026/12/13 08:05:09"}, {"12/13\n07:00", "12/13\n08:05"}, "two summaries of one day"},
        {{"2026/12/12 07:00:00", "2026/12/13 07:00:00", "2026/12/13 17:30:00", "2026/12/14 07:00:00"},
         {"12/12", "12/13\n07:00", "12/13\n17:30", "12/14"},
         "two of one day among others: the others' days alone"},
        {{"2026/12/12 07:00:00", "2026/12/13 07:00:00", "2026/12/12 17:00:00"}, {"12/12\n07:00", "12/13", "12/12\n17:00"},
         "one day's two apart"},
        {{"2025/12/31 23:59:59", "2026/01/01 00:00:00"}, {"12/31", "01/01"}, "across a year: different days"},
        {{"2025/12/13 07:00:00", "2026/12/13 07:00:00"}, {"2025\n12/13", "2026\n12/13"}, "one day of two years"},
        {{"2025/12/13 07:00:00", "2026/12/13 07:00:00", "2026/12/13 08:00:00"},
         {"2025\n12/13", "2026\n12/13\n07:00", "2026\n12/13\n08:00"},
         "one day of two years, twice in the later"},
        {{"2026/12/13 08:05:00", "2026/12/13 08:05:59", "2026/12/13 09:00:00"},
         {"12/13\n08:05:00", "12/13\n08:05:59", "12/13\n09:00"}, "two of one minute: to the second"},
    };
    // Within a label, "\n" separates its lines: year, then day, then time.
    for (const auto& c : cases) EXPECT_EQ(BarLabels(c.times), c.labels) << c.what;

    // On the page: a line each, the year's and the time's apart.
    sys::standin::TheSystem().japanese = false;
    // The page's own time matches the newest entry, which still gets a bar and a label of its own.
    PageInput input{"2026/12/13 08:05:09", "C:\\reports", 7, {}};
    // Three summaries: one day in two years, and two of that day in the later year, so each label
    // needs the year and the last two need the time.
    for (const char* time : {"2025/12/13 07:00:00", "2026/12/13 07:00:00", "2026/12/13 08:05:09"}) {
        HistoryEntry e;
        e.time = time;
        e.pcs = 1;
        input.history.push_back(e);
    }
    // On the page each "\n" of a label becomes "<br>". The row opens with an empty cell under the
    // row headers' column.
    EXPECT_NE(Page(Summary(), input).find("<tr class=\"labels\"><td></td><td>2025<br>12/13</td><td>2026<br>12/13<br>07:00</td>"
                                          "<td>2026<br>12/13<br>08:05</td></tr>"),
              std::string::npos);
}

// The history's bars in time order whatever the file's; the stale under each; at most
// kLabelledBars labels, the newest always among them, so that at 1024 pixels none touch.
TEST_F(SummaryWords, TheHistorysBarsInTimeOrderTheirLabelsApart) {
    // English words, so the stale row is found by "<tr><td>stale</td>".
    sys::standin::TheSystem().japanese = false;
    // History sizes from one summary up to 45, both under and past the number of bars the page
    // draws.
    for (size_t n : {1u, 2u, 15u, 16u, 29u, 30u, 45u}) {
        // Each failure is tagged with the history size being tested.
        SCOPED_TRACE(n);
        std::vector<HistoryEntry> entries;
        // The file's order: newest first, then the rest; each a day apart, its stale its day.
        for (size_t i = 0; i < n; ++i) {
            HistoryEntry e;
            // Gives day 1 to the first entry and then n, n-1, down to 2; for n = 3 the days are 1,
            // 3, 2. The file's order is therefore not time order.
            const size_t day = (n - i) % n + 1;
            // Days up to 31 fall in the first month and later ones in the second; day 45 becomes
            // day 14 of the second month.
            e.time = "2026/" + std::string(day <= 31 ? "01/" : "02/") + (((day - 1) % 31 + 1) < 10 ? "0" : "") +
                     std::to_string((day - 1) % 31 + 1) + " 07:00:00";
            // Every summary has 100 PCs, 90 of them locked, so bar size never differs between
            // summaries.
            e.pcs = 100;
            e.locked = 90;
            // Each entry's stale count equals its day, so a bar's stale cell shows which summary
            // it came from.
            e.stale = static_cast<int>(day);
            entries.push_back(e);
        }
        // The page's time is later than every entry's.
        const std::string page = Page(Summary(), PageInput{"2026/03/01 07:00:00", "C:\\reports", 7, entries});
        std::vector<std::string> titles;
        // 11 is the length of '<td title="', and 19 is the width of a time as the entries write
        // it, so each title is the bar's summary time.
        for (size_t at = page.find("<td title=\""); at != std::string::npos; at = page.find("<td title=\"", at + 1))
            titles.push_back(page.substr(at + 11, 19));
        // The page draws at most kHistoryBars bars, even when the history holds more summaries.
        ASSERT_EQ(titles.size(), std::min<size_t>(n, kHistoryBars));
        // The times are fixed-width and zero-padded, so string order is time order.
        EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end()));
        // The newest summary, day n, must be drawn last.
        EXPECT_EQ(titles.back(), n <= 31 ? "2026/01/" + std::string(n < 10 ? "0" : "") + std::to_string(n) + " 07:00:00"
                                         : "2026/02/" + std::string(n - 31 < 10 ? "0" : "") + std::to_string(n - 31) + " 07:00:00");
        // The stale row: each bar's own count, the newest's last.
        const size_t stale = page.find("<tr><td>stale</td>");
        // The stale row must exist for the checks below.
        ASSERT_NE(stale, std::string::npos);
        // The row runs from its header cell to its own "</tr>".
        const std::string row = page.substr(stale, page.find("</tr>", stale) - stale);
        // The last cell of the stale row must hold n, the newest entry's stale count.
        EXPECT_EQ(row.substr(row.rfind("<td>")), "<td>" + std::to_string(n) + "</td>");
        // Labels: at most kLabelledBars, the newest's among them, never two side by side past it.
        const std::string head = "<tr class=\"labels\"><td></td>";
        // The label cells start right after the row's empty leading cell.
        const size_t at = page.find(head) + head.size();
        // Only this row's cells, up to its "</tr>".
        const std::string labels = page.substr(at, page.find("</tr>", at) - at);
        // shown counts labelled cells and empty counts unlabelled ones.
        size_t shown = 0, empty = 0;
        // "<td>" also matches the start of each "<td></td>", so every cell is counted here.
        for (size_t p = labels.find("<td>"); p != std::string::npos; p = labels.find("<td>", p + 1)) ++shown;
        // The unlabelled cells are counted separately, to be taken off the total.
        for (size_t p = labels.find("<td></td>"); p != std::string::npos; p = labels.find("<td></td>", p + 1)) ++empty;
        // What is left is the number of cells that carry a label.
        shown -= empty;
        // Labelled cells must not exceed kLabelledBars.
        EXPECT_LE(shown, kLabelledBars);
        // Exactly one label cell per bar, labelled or not.
        EXPECT_EQ(shown + empty, titles.size());
        // The row's last cell, the newest bar's, must not be empty. In the loop below, a label
        // that starts with '0' and follows "</td>" must follow an empty cell, whose last byte
        // before "</td>" is '>'.
        EXPECT_EQ(labels.substr(labels.size() - 9) == "<td></td>", false) << "the newest's label shown";
        // Past kLabelledBars, no label has another in the cell beside it.
        for (size_t p = labels.find("</td><td>0"); titles.size() > kLabelledBars && p != std::string::npos;
             p = labels.find("</td><td>0", p + 1))
            EXPECT_EQ(labels[p - 1], '>') << labels;
    }
}

// The summary on a Japanese Windows: the table, the counts and the page in Japanese, the
// columns as wide as their code page 932 bytes (the state's as "レポートなし" and a blank); an
// unlock two seconds after a lock told to the second.
TEST_F(SummaryWords, TheSummaryInJapanese) {
    // The Japanese system sets the table, the page and the zone text below.
    sys::standin::TheSystem().japanese = true;
    // Times are counted in 10,000,000 units per second. Subtracting 10000000 is one second, which
    // matches the report times one and two seconds before the page's time.
    const uint64_t now = 134415903090000000ull;  // 2026/12/13 08:05:09 in Japan
    std::vector<Item> items(2);
    // reason receives why Parse refused a line, and is streamed if either parse fails.
    std::string reason;
    items[0].fileName = "PC-A.txt";
    items[0].time = now - 10000000;
    // Fields are split by ';'. Parse returns whether the line could be read and fills report. The
    // unlock fields, nine hours behind the shown zone, come out in the note shifted to UTC+09:00.
    items[0].readable = Parse("PC-A.txt", "PC-A;2026/12/13 08:05:08;not locked;2;3;not locked;-;lock;local;"
                                          "OFFICE\\tanaka;2026/12/12 22:56:37;dialog;2026/12/12 22:56:35;1.0.0.8\r\n",
                              &items[0].report, &reason);
    // PC-B reported two seconds before now and is locked under the given password.
    items[1].fileName = "PC-B.txt";
    items[1].time = now - 20000000;
    items[1].readable = Parse("PC-B.txt", "PC-B;2026/12/13 08:05:07;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8\r\n",
                              &items[1].report, &reason);
    // Both reports must parse, or the expected table below would not apply.
    ASSERT_TRUE(items[0].readable && items[1].readable) << reason;
    // PC-C is listed but has no report, so it appears as a "no report" row.
    const std::vector<std::string> list{"PC-A", "PC-B", "PC-C"};
    // 7 is the stale age in days. Both reports are seconds old, so the stale count is 0.
    const Summary s = Summarize(items, now, 7, &list);
    // Rows run in group order: not locked, then no report, then locked. "レポートなし" is six
    // double-byte characters (12 bytes), and with a blank the state column is 13 bytes wide; "状態"
    // (4 bytes) is padded with 9 blanks to match.
    EXPECT_EQ(Table(s),
              "日時はすべてこのPCのタイム ゾーン（UTC+09:00）で表示しています。\r\n"
              "PC                  状態         ロック 確認 経過 レポート日時\r\n"
              "PC-A            [X] 解除中       2      3    -    2026/12/13 08:05:08\r\n"
              "    OFFICE\\tanaka が 2026/12/13 07:56:37 に解除（ダイアログ）\r\n"
              "PC-C            [-] レポートなし -      -    -    -\r\n"
              "PC-B            [o] ロック中     0      4    -    2026/12/13 08:05:07\r\n"
              "[X] ロックされていない 1台、[-] レポートなし 1台、\r\n"
              "    [!] /UNLOCK 後もロック中 0台、[U] ロック中（使用中の装置あり） 0台、\r\n"
              "    [?] 不明 0台、[*] 別のパスワードでロック 0台、\r\n"
              "    [+] 起動時に解除されていた 0台、[=] /UNLOCK で解除済み 0台、\r\n"
              "    [~] 時間指定で解除中 0台、[o] ロック中 1台（計 3台）。古いレポート 0台、\r\n"
              "    一覧にない 0台。\r\n");
    // An empty history, so the page has no history bars.
    const std::string page = Page(s, PageInput{"2026/12/13 08:05:09", "C:\\reports", 7, {}});
    // The page declares Japanese and Shift_JIS, matching the code page 932 text it holds.
    EXPECT_NE(page.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(page.find("content=\"text/html; charset=Shift_JIS\""), std::string::npos);
    EXPECT_NE(page.find("<title>USB大容量記憶装置 2026/12/13 08:05:09 (UTC+09:00)</title>"), std::string::npos);
    EXPECT_NE(page.find("日時はすべてこのPCのタイム ゾーン（UTC+09:00）で表示しています。"), std::string::npos);
    // What to do first, at the top, broken as a sentence is: at blanks and after 。 and 、.
    EXPECT_NE(page.find("<li class=\"notlocked\"><span class=\"mark\">[X]</span> <span class=\"nw\">ロックされていない:</span> "
                        "<span class=\"nw\">1台。</span><span class=\"nw\">次の起動でスタートアップ</span> "
                        "<span class=\"nw\">スクリプトがロックします。</span>"),
              std::string::npos)
        << "what to do first, at the top\n" << page;
    // The note on a row of its own under its PC's, its Japanese runs whole, breaking at blanks.
    EXPECT_NE(page.find("<tr class=\"notlocked note\"><td></td><td colspan=\"8\" class=\"note gnotlocked\">OFFICE\\tanaka "
                        "<span class=\"nw\">が</span> 2026/12/13 07:56:37 <span class=\"nw\">に解除（ダイアログ）</span></td></tr>"),
              std::string::npos) << page;
    // The note is given a row of its own, so the table has no note header cell.
    EXPECT_EQ(page.find("<th>備考</th>"), std::string::npos) << "no column of its own";
}

// The history keeps each group's count as the legend and the last line give it: a refused start
// among the not locked; a PC still locked after /UNLOCK, and one locked with a device in use, to
// do as the not locked are (and among the locked in the column of every PC locked); a PC /UNLOCK
// opened as asked in no column of what to do.
TEST_F(SummaryWords, TheHistoryCountsTheGroups) {
    // One PC per case: a refused start, a still-locked /UNLOCK, an unknown state, a device in use,
    // and an unlock done as asked.
    std::vector<Item> items(5);
    const char* const lines[] = {
        "A;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;arguments;1.0.0.8\r\n",
        "B;2026/12/13 08:05:09;locked;24;4;locked;given;unlock;local;-;-;-;-;1.0.0.8\r\n",
        "C;2026/12/13 08:05:09;unknown;20;-;unknown;-;lock;local;-;-;-;-;1.0.0.8\r\n",
        "D;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;in use;-;1.0.0.9\r\n",
        "E;2026/12/13 08:05:09;not locked;0;3;locked;-;unlock;local;-;-;-;-;1.0.0.8\r\n"};
    // reason receives why Parse refused a line, and is streamed if a parse fails.
    std::string reason;
    // File names run A.txt to E.txt, matching each line's PC.
    for (size_t i = 0; i < 5; ++i) {
        items[i].fileName = std::string(1, static_cast<char>('A' + i)) + ".txt";
        items[i].readable = Parse(items[i].fileName, lines[i], &items[i].report, &reason);
        ASSERT_TRUE(items[i].readable) << reason;
    }
    // A time of 0 is passed as now to Summarize, and the entry is stamped with the given text
    // time.
    const HistoryEntry e = EntryOf(Summarize(items, 0, 7), "2026/12/13 08:05:09");
    // All five PCs count toward the total, whatever their group.
    EXPECT_EQ(e.pcs, 5);
    // A, B and D: the refused start, the PC still locked after /UNLOCK and the one with a device
    // in use are all counted with the not locked.
    EXPECT_EQ(e.notLocked, 3);
    // None of the five falls in these three groups.
    EXPECT_EQ(e.noReport + e.foundNotLocked + e.otherPassword, 0);
    // C alone, whose state is unknown.
    EXPECT_EQ(e.unknown, 1);
    // B and D, locked despite being counted as to do. E, unlocked as asked, appears in none of the
    // checked counts.
    EXPECT_EQ(e.locked, 2);
}

// A time in another zone than the summary's (summer time begun or ended since) says its own.
TEST_F(SummaryWords, ATimeInAnotherZoneSaysIt) {
    // English words, so the zone text is checked in its English form.
    sys::standin::TheSystem().japanese = false;
    const uint64_t now = 134415903090000000ull;
    // After the reset, the system's offset gives "UTC+09:00".
    EXPECT_EQ(ZoneText(now), "UTC+09:00");
    // A time in the summary's own zone is shown without a zone.
    EXPECT_EQ(TimeShown(now, now), "2026/12/13 08:05:09");
    // An offset of -330 minutes, which ZoneText shows as "UTC-05:30".
    sys::standin::TheSystem().utcOffsetMinutes = -330;
    EXPECT_EQ(ZoneText(now), "UTC-05:30");
    // Example: 08:05:09 at +09:00 is 23:05:09 UTC the day before. Five and a half hours less gives
    // 17:35:09, and the second taken off gives 17:35:08.
    EXPECT_EQ(TimeShown(now - 10000000, now), "2026/12/12 17:35:08");
}

}  // namespace
