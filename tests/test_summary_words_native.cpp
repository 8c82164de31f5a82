// The summary's words in both languages, word for word; its table of columns and groups; the history's bars to the pixel; the summary in Japanese as a Japanese Windows shows it.
#include <gtest/gtest.h>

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
    std::set<char> places;
    for (size_t i = 0; i + 1 < word.size(); ++i)
        if (word[i] == '%' && word[i + 1] >= '1' && word[i + 1] <= '9') places.insert(word[i + 1]);
    return places;
}

class SummaryWords : public ::testing::Test {
protected:
    void SetUp() override { sys::native::Reset(); }
    void TearDown() override { sys::native::Reset(); }
};

// Every word is in both tables, the English in ASCII, the Japanese in code page 932 exactly,
// with the same places to fill: a word added to one table only fails here.
TEST_F(SummaryWords, EveryWordInBothLanguages) {
    for (int w = 0; w < static_cast<int>(Word::kWordCount); ++w) {
        SCOPED_TRACE(w);
        const std::string ja = WordIn(Language::kJapanese, static_cast<Word>(w));
        const std::string en = WordIn(Language::kEnglish, static_cast<Word>(w));
        EXPECT_FALSE(ja.empty());
        EXPECT_FALSE(en.empty());
        for (char c : en) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << en;
        EXPECT_TRUE(sys::ExactAnsiText(ja.data(), ja.size())) << ja;
        EXPECT_EQ(Places(ja), Places(en)) << en;
    }
    EXPECT_STREQ(WordIn(Language::kJapanese, Word::kWordCount), "") << "past the table: nothing";
}

// The language is the system's, as the events choose theirs.
TEST_F(SummaryWords, TheSystemsCodePageChoosesTheLanguage) {
    sys::native::TheSystem().japanese = true;
    EXPECT_EQ(SummaryLanguage(), Language::kJapanese);
    EXPECT_STREQ(Phrase(Word::kStateLocked), "ロック中");
    sys::native::TheSystem().japanese = false;
    EXPECT_EQ(SummaryLanguage(), Language::kEnglish);
    EXPECT_STREQ(Phrase(Word::kStateLocked), "locked");
}

// What is put into a word is put in as it is: a place in it is never filled again.
TEST_F(SummaryWords, WhatIsPutInStaysAsItIs) {
    sys::native::TheSystem().japanese = false;
    EXPECT_EQ(PhraseWith(Word::kNoFolder, "C:\\%1%2\\100%"), "No report folder C:\\%1%2\\100%.\r\n");
    EXPECT_EQ(PhraseWith(Word::kNoteUnlockedBy, "A", "B", "C"), "unlocked by A B, C");
    sys::native::TheSystem().japanese = true;
    // ソ表能 end in the byte of '\\': never taken for anything else.
    EXPECT_EQ(PhraseWith(Word::kNoteUnlockedBy, "\x83\x5c\x95\x5c", "2026/12/12 14:03:00", "x"),
              "\x83\x5c\x95\x5c が 2026/12/12 14:03:00 に解除（x）");
}

// One table of the columns, in their order, and one of the groups, in theirs: each named once,
// no two alike, in either language.
TEST_F(SummaryWords, ColumnsAndGroupsEachNamedOnce) {
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
        std::set<std::string> headers, groups, classes;
        for (size_t c = 0; c < kColumnCount; ++c) {
            EXPECT_EQ(static_cast<size_t>(kColumns[c].column), c) << "in the order of Column";
            EXPECT_TRUE(headers.insert(WordIn(language, kColumns[c].header)).second) << c;
        }
        EXPECT_EQ(kColumns[kColumnCount - 1].column, Column::kNote);
        EXPECT_EQ(kGroupCount, static_cast<size_t>(Group::kLockedUnderScriptPassword) + 1);
        for (size_t g = 0; g < kGroupCount; ++g) {
            EXPECT_TRUE(groups.insert(WordIn(language, kGroups[g].name)).second) << g;
            EXPECT_TRUE(classes.insert(kGroups[g].cssClass).second) << g;
        }
    }
}

// The parts of a bar add up to the bar, each within a pixel of its share: over every split of
// fleets of up to 40 PCs in three parts, and a table of fleets that double and halve.
TEST_F(SummaryWords, TheBarsPartsAddUpExactly) {
    for (int total = 1; total <= 40; ++total)
        for (int a = 0; a <= total; ++a)
            for (int b = 0; a + b <= total; ++b) {
                const std::vector<int> parts{a, b, total - a - b};
                const std::vector<int> h = BarHeights(parts, 80);
                ASSERT_EQ(h.size(), 3u);
                EXPECT_EQ(h[0] + h[1] + h[2], 80) << a << " " << b << " " << total;
                for (size_t i = 0; i < 3; ++i) {
                    const long exact = parts[i] * 80L, drawn = h[i] * static_cast<long>(total);
                    EXPECT_LT(std::labs(exact - drawn), total) << a << " " << b << " " << total;
                    if (parts[i] == 0) { EXPECT_EQ(h[i], 0); }
                }
            }
    EXPECT_EQ(BarHeights({0, 0, 0}, 80), (std::vector<int>{0, 0, 0})) << "no PCs: no bar";
    // The heights a part had when each was rounded up alone: 25 + 2 + 3 of 31 made 84 pixels.
    EXPECT_EQ(BarHeights({25, 2, 2, 1, 1}, 80), (std::vector<int>{64, 5, 5, 3, 3}));
}

// The group bar's parts in hundredths of a percent: all of the bar, each in proportion to its
// count, a group under 1% drawn at 1% so that it shows, and one that this leaves under 1% too.
TEST_F(SummaryWords, TheGroupBarsPartsInProportionAndAtLeastOnePercent) {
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
    for (const auto& c : cases) EXPECT_EQ(BarWidths(c.counts), c.widths) << c.what;
}

// The history's bars on the page: each as tall as the others whatever its fleet, a fleet that
// doubles and one that halves; under each its PCs to do and its PCs.
TEST_F(SummaryWords, EveryBarOfTheHistoryIsAsTall) {
    sys::native::TheSystem().japanese = false;
    PageInput input{"2026/12/13 08:05:09", "C:\\reports", 7, {}};
    const int fleets[] = {31, 62, 124, 62, 31, 15, 7, 3, 1, 1000000};
    int day = 1;
    for (int pcs : fleets) {
        HistoryEntry e;
        e.time = "2026/12/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 07:00:00";
        ++day;
        e.pcs = pcs;
        e.notLocked = pcs / 7;
        e.noReport = pcs / 31;
        e.unknown = pcs / 13;
        e.otherPassword = pcs / 29;
        e.foundNotLocked = pcs / 11;
        input.history.push_back(e);
    }
    const std::string page = Page(Summary(), input);
    size_t bars = 0;
    for (size_t at = page.find("<td title=\""); at != std::string::npos; at = page.find("<td title=\"", at + 1), ++bars) {
        const size_t end = page.find("</td>", at);
        int height = 0;
        for (size_t h = page.find("height:", at); h < end; h = page.find("height:", h + 1))
            height += std::stoi(page.substr(h + 7));
        EXPECT_EQ(height, 80) << page.substr(at, end - at);
    }
    EXPECT_EQ(bars, sizeof fleets / sizeof fleets[0]);
    // The counts under the bars: to do (not locked, no report, unknown), then the PCs.
    EXPECT_NE(page.find("<tr><td>to do</td><td>7</td><td>14</td>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>PCs</td><td>31</td><td>62</td><td>124</td>"), std::string::npos);
}

// Under each bar its day, and as much more as tells it from the other bars drawn: the time where
// two summaries are of one day (its seconds where two are of one minute), the year where two are
// of one day of two years.
TEST_F(SummaryWords, EachBarsLabelTellsItFromTheOthers) {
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
    for (const auto& c : cases) EXPECT_EQ(BarLabels(c.times), c.labels) << c.what;

    // On the page: a line each, the year's and the time's apart.
    sys::native::TheSystem().japanese = false;
    PageInput input{"2026/12/13 08:05:09", "C:\\reports", 7, {}};
    for (const char* time : {"2025/12/13 07:00:00", "2026/12/13 07:00:00", "2026/12/13 08:05:09"}) {
        HistoryEntry e;
        e.time = time;
        e.pcs = 1;
        input.history.push_back(e);
    }
    EXPECT_NE(Page(Summary(), input).find("<tr class=\"labels\"><td></td><td>2025<br>12/13</td><td>2026<br>12/13<br>07:00</td>"
                                          "<td>2026<br>12/13<br>08:05</td></tr>"),
              std::string::npos);
}

// The summary on a Japanese Windows: the table, the counts and the page in Japanese, the
// columns as wide as their code page 932 bytes (the state's as "レポートなし" and a blank); an
// unlock two seconds after a lock told to the second.
TEST_F(SummaryWords, TheSummaryInJapanese) {
    sys::native::TheSystem().japanese = true;
    const uint64_t now = 134415903090000000ull;  // 2026/12/13 08:05:09 in Japan
    std::vector<Item> items(2);
    std::string reason;
    items[0].fileName = "PC-A.txt";
    items[0].time = now - 10000000;
    items[0].readable = Parse("PC-A.txt", "PC-A;2026/12/13 08:05:08;not locked;2;3;not locked;-;lock;local;"
                                          "OFFICE\\tanaka;2026/12/12 22:56:37;dialog;2026/12/12 22:56:35;1.0.0.8\r\n",
                              &items[0].report, &reason);
    items[1].fileName = "PC-B.txt";
    items[1].time = now - 20000000;
    items[1].readable = Parse("PC-B.txt", "PC-B;2026/12/13 08:05:07;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8\r\n",
                              &items[1].report, &reason);
    ASSERT_TRUE(items[0].readable && items[1].readable) << reason;
    const std::vector<std::string> list{"PC-A", "PC-B", "PC-C"};
    const Summary s = Summarize(items, now, 7, &list);
    EXPECT_EQ(Table(s),
              "日時はすべてこのPCのタイム ゾーン（UTC+09:00）で表示しています。\r\n"
              "PC                  状態         ロック 確認 起動時     パスワード 経過 レポート日時        備考\r\n"
              "PC-A            [X] 解除中       2      3    解除中     -          -    2026/12/13 08:05:08 "
              "OFFICE\\tanaka が 2026/12/13 07:56:37 に解除（ダイアログ）\r\n"
              "PC-C            [-] レポートなし -      -    -          -          -    -\r\n"
              "PC-B            [o] ロック中     0      4    ロック中   一致       -    2026/12/13 08:05:07\r\n"
              "[X] ロックされていない 1台、[-] レポートなし 1台、[!] /UNLOCK 後もロック中 0台、[U] ロック中（使用中の装置あり） 0台、"
              "[?] 不明 0台、[*] 別のパスワードでロック 0台、[+] 起動時に解除されていた 0台、[=] /UNLOCK で解除済み 0台、[~] 時間指定で解除中 0台、"
              "[o] ロック中 1台（計 3台）。古いレポート 0台、一覧にない 0台。\r\n");
    const std::string page = Page(s, PageInput{"2026/12/13 08:05:09", "C:\\reports", 7, {}});
    EXPECT_NE(page.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(page.find("content=\"text/html; charset=Shift_JIS\""), std::string::npos);
    EXPECT_NE(page.find("<title>USB大容量記憶装置 2026/12/13 08:05:09 (UTC+09:00)</title>"), std::string::npos);
    EXPECT_NE(page.find("日時はすべてこのPCのタイム ゾーン（UTC+09:00）で表示しています。"), std::string::npos);
    EXPECT_NE(page.find("<li class=\"notlocked\"><span class=\"mark\">[X]</span> ロックされていない: 1台。次の起動でスタートアップ スクリプトがロックします。"), std::string::npos)
        << "what to do first, at the top";
}

// The history keeps each group's count as the legend and the last line give it: a refused start
// among the not locked; a PC still locked after /UNLOCK, and one locked with a device in use, to
// do as the not locked are (and among the locked in the column of every PC locked); a PC /UNLOCK
// opened as asked in no column of what to do.
TEST_F(SummaryWords, TheHistoryCountsTheGroups) {
    std::vector<Item> items(5);
    const char* const lines[] = {
        "A;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;arguments;1.0.0.8\r\n",
        "B;2026/12/13 08:05:09;locked;24;4;locked;given;unlock;local;-;-;-;-;1.0.0.8\r\n",
        "C;2026/12/13 08:05:09;unknown;20;-;unknown;-;lock;local;-;-;-;-;1.0.0.8\r\n",
        "D;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;in use;-;1.0.0.9\r\n",
        "E;2026/12/13 08:05:09;not locked;0;3;locked;-;unlock;local;-;-;-;-;1.0.0.8\r\n"};
    std::string reason;
    for (size_t i = 0; i < 5; ++i) {
        items[i].fileName = std::string(1, static_cast<char>('A' + i)) + ".txt";
        items[i].readable = Parse(items[i].fileName, lines[i], &items[i].report, &reason);
        ASSERT_TRUE(items[i].readable) << reason;
    }
    const HistoryEntry e = EntryOf(Summarize(items, 0, 7), "2026/12/13 08:05:09");
    EXPECT_EQ(e.pcs, 5);
    EXPECT_EQ(e.notLocked, 3);
    EXPECT_EQ(e.noReport + e.foundNotLocked + e.otherPassword, 0);
    EXPECT_EQ(e.unknown, 1);
    EXPECT_EQ(e.locked, 2);
}

// A time in another zone than the summary's (summer time begun or ended since) says its own.
TEST_F(SummaryWords, ATimeInAnotherZoneSaysIt) {
    sys::native::TheSystem().japanese = false;
    const uint64_t now = 134415903090000000ull;
    EXPECT_EQ(ZoneText(now), "UTC+09:00");
    EXPECT_EQ(TimeShown(now, now), "2026/12/13 08:05:09");
    sys::native::TheSystem().utcOffsetMinutes = -330;
    EXPECT_EQ(ZoneText(now), "UTC-05:30");
    EXPECT_EQ(TimeShown(now - 10000000, now), "2026/12/12 17:35:08");
}

}  // namespace
