// The summary's other files: the list of PCs that should report as dsquery and net view write it, the history as the summary writes and reads it, the page's escaping, and the three through RunSummary.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fleet/expected.h"
#include "fleet/history.h"
#include "fleet/page.h"
#include "fleet/summary.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"

namespace {

using namespace fleet;

struct ListCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
    std::vector<size_t> bad;
};

TEST(ExpectedList, EveryLineByItsOwnForm) {
    const ListCase cases[] = {
        {"dsquery_rdn", "\"PC01\"\r\n\"PC02\"\r\n", {"PC01", "PC02"}, {}},
        {"dsquery_samid", "\"PC01$\"\r\n\"PC02$\"\r\n", {"PC01", "PC02"}, {}},
        {"plain_with_blanks_and_blank_lines", "  PC01 \r\n\r\n\tPC02\t\r\n\r\n", {"PC01", "PC02"}, {}},
        {"lf_only_no_last_end", "PC01\nPC02", {"PC01", "PC02"}, {}},
        {"each_once_in_any_case", "PC01\r\npc01\r\n\"Pc01$\"\r\n", {"PC01"}, {}},
        // ソ and 表 end in the byte of '\': a name, not a path, and not the same as ソ表 in another case.
        {"kanji", "\"\x83\x5c\x95\x5c\"\r\n", {"\x83\x5c\x95\x5c"}, {}},
        {"net_view",
         "Server Name            Remark\r\n\r\n-------------------------------------------------------------------------------\r\n"
         "\\\\PC01                  Tanaka's PC\r\n\\\\PC02\r\n\\\\\x83\x5c\x95\x5c\t\r\nThe command completed successfully.\r\n\r\n",
         {"PC01", "PC02", "\x83\x5c\x95\x5c"}, {}},
        {"net_view_japanese",
         "\x83\x54\x81\x5b\x83\x6f\x81\x5b\x96\xbc            \x92\x8d\x8e\xdf\r\n\r\n---------\r\n\\\\PC01\r\n"
         "\x83\x52\x83\x7d\x83\x93\x83\x68\x82\xcd\x90\xb3\x8f\xed\x82\xc9\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n",
         {"PC01"}, {}},
        // Lines that name no computer Windows allows: said by number, never read as one.
        {"not_names", "PC01\r\nCN=PC02,OU=Tokyo,DC=example,DC=jp\r\n\"PC03\r\nA-NAME-OF-SIXTEEN\r\nPC|04\r\n",
         {"PC01", "PC02"}, {3, 4, 5}},
        // dsquery's default output, a distinguished name, in quotes or not, however short.
        {"dsquery_dn", "\"CN=PC01,OU=Tokyo,DC=example,DC=jp\"\r\nCN=X,DC=a\r\ncn=\x83\x5c\x95\x5c,CN=Computers,DC=a\r\n",
         {"PC01", "X", "\x83\x5c\x95\x5c"}, {}},
        {"a_dn_whose_name_is_none", "CN=A-NAME-OF-SIXTEEN,DC=a\r\nCN=,DC=a\r\nCN=PC01\r\n", {"PC01"}, {1, 2}},
        // Lines of several tools in one list, or one added by hand: each read by its own form.
        {"a_net_view_line_added_to_dsquery", "\"PC01\"\r\n\"PC02$\"\r\n\\\\PC03\r\n\"CN=PC04,DC=a\"\r\n",
         {"PC01", "PC02", "PC03", "PC04"}, {}},
        {"a_name_added_to_net_view",
         "Server Name            Remark\r\n-------------\r\n\\\\PC01     remark\r\nThe command completed successfully.\r\n"
         "PC02\r\n\"PC03$\"\r\n",
         {"PC01", "PC02", "PC03"}, {}},
        // Beside net view's lines, a word that is no computer's name is said by number: only net
        // view's own texts (words with blanks, a closing sentence) are passed over.
        {"names_none_beside_net_view",
         "\\\\PCWIN\r\nVERYLONGCOMPUTERNAME123\r\nPC;01\r\n<script>\r\nPC01.office.local\r\nPCLONG\r\n"
         "The command completed successfully.\r\n",
         {"PCWIN", "PCLONG"}, {2, 3, 4, 5}},
        // A name with a note after it (PC001 総務部), in quotes or a distinguished name too, and a
        // comment: no PC, said by number; the PC named before the note is not taken either.
        {"a_name_with_a_note", "PC001 \x91\x8d\x96\xb1\x95\x94\r\nPC002\r\n", {"PC002"}, {1}},
        {"blanks_inside_a_name", "\"PC 01\"\r\nPC\t02\r\nCN=PC 03,DC=a\r\n\"PC 04$\"\r\nPC05\r\n", {"PC05"}, {1, 2, 3, 4}},
        // Comments, '#' or ';' first past the blanks: skipped, no line to say; inside a name, a
        // character of it.
        {"comments", "# PC list\r\n#PC01\r\n  # indented\r\nPC02\r\nPC#03\r\n; net view, 12/13\r\n\t;PC04\r\n",
         {"PC02", "PC#03"}, {}},
        // The same typed with the input method on: its blank inside a name a note's, around it
        // no part of it as an ASCII one is not (a line of it alone is empty); its ＃ and ；
        // (comments too); ァ (0x83 0x40) no blank.
        {"full_width_forms",
         "PC02\x81\x40\x91\x8d\x96\xb1\x95\x94\r\n\x81\x94PC list\r\n\x81\x40PC03\r\nPC\x83\x40\r\n\x81\x47PC05\r\n"
         "PC06\x81\x40\r\n\x81\x40\r\n \x81\x40\t\r\n",
         {"PC03", "PC\x83\x40", "PC06"}, {1}},
        // Full-width letters, digits and hyphen: the computer of the same half-width name, once.
        {"full_width_names",
         "\x82\x6f\x82\x62\x82\x4f\x82\x56\r\nPC07\r\n\x82\x90\x82\x83\x81\x7c\x82\x4f\x82\x57\r\n"
         "\"\x82\x6f\x82\x62\x82\x4f\x82\x58$\"\r\nCN=\x82\x6f\x82\x62\x82\x50\x82\x4f,DC=a\r\n",
         {"PC07", "pc-08", "PC09", "PC10"}, {}},
        // Full-width, a name too long or with a note after it, as its half-width one would be.
        {"full_width_names_refused",
         "\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64\x82\x65\x82\x66\x82\x67\x82\x68\x82\x69\x82\x6a\x82\x6b"
         "\x82\x6c\x82\x6d\x82\x6e\x82\x6f\r\n\x82\x6f\x82\x62\x82\x4f\x82\x56 \x91\x8d\x96\xb1\r\nPC01\r\n",
         {"PC01"}, {1, 2}},
        // Beside net view's lines, words with blanks are its own texts, as they always were.
        {"a_note_beside_net_view", "\\\\PC01\r\nPC002 \x91\x8d\x96\xb1\x95\x94\r\n", {"PC01"}, {}},
        {"a_net_view_line_that_names_none", "\\\\PC01\r\n\\\\\r\n\\\\A-NAME-OF-SIXTEEN x\r\n", {"PC01"}, {2, 3}},
        {"utf16_as_powershell_writes", std::string("\xFF\xFE" "P\0C\0" "0\0" "1\0\r\0\n\0" "\xBD\x30\r\0\n\0", 20),
         {"PC01", "\x83\x5c"}, {}},
        {"utf8_with_its_mark", "\xEF\xBB\xBFPC01\r\n\xE3\x82\xBD\r\n", {"PC01", "\x83\x5c"}, {}},
        {"empty", "", {}, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        std::vector<size_t> bad;
        ASSERT_TRUE(ReadExpected(c.bytes, &names, &bad));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(bad, c.bad);
    }
    std::vector<std::string> names;
    std::vector<size_t> bad;
    EXPECT_FALSE(ReadExpected("PC01\r\n\x83\r\n", &names, &bad)) << "a lead byte alone: no text of the code page";
    EXPECT_FALSE(ReadExpected(std::string("\xFF\xFE\x00\xD8", 4), &names, &bad)) << "a lone surrogate";
}

// Every history the summary can write reads back whole, line for line.
TEST(History, ReadsBackEveryLineItWrites) {
    std::string bytes;
    std::vector<HistoryEntry> written;
    for (int i = 0; i < 40; ++i) {
        HistoryEntry e;
        e.time = "2026/12/" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + " 07:00:00";
        // Counts a summary can have: its groups within its PCs, those locked among the locked.
        e.pcs = i == 39 ? 9999999 : 60 + i;
        e.locked = i % 20;
        e.foundNotLocked = e.locked / 3;
        e.otherPassword = e.locked / 2;
        e.notLocked = i * 7 % 13;
        e.noReport = i % 4;
        e.unknown = i % 2;
        e.stale = i * 5 % 11;
        size_t dropped = 0;
        bytes = HistoryAppended(bytes, e, &dropped);
        EXPECT_EQ(dropped, 0u);
        written.push_back(e);
    }
    EXPECT_EQ(bytes.compare(0, 80, std::string(kHistoryHeader) + "\r\n" + "2026/12/01 07:00:00,60,0,0,0,0,0,0,0\r\n", 0, 80), 0);
    const History h = ReadHistory(bytes);
    EXPECT_TRUE(h.ours);
    EXPECT_EQ(h.unsound, 0u);
    ASSERT_EQ(h.entries.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(h.entries[i].time, written[i].time);
        EXPECT_EQ(h.entries[i].pcs, written[i].pcs);
        EXPECT_EQ(h.entries[i].stale, written[i].stale);
        EXPECT_EQ(h.entries[i].noReport, written[i].noReport);
        EXPECT_EQ(h.entries[i].otherPassword, written[i].otherPassword);
    }
}

// A damaged history is read as far as each line is sound; a foreign file not at all.
TEST(History, DamageIsPassedOverAndAForeignFileLeftAlone) {
    const std::string header = std::string(kHistoryHeader) + "\r\n";
    const std::string good = "2026/12/13 07:00:00,5,4,1,0,0,0,0,0\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool ours;
        size_t entries, unsound;
    } cases[] = {
        {"sound", header + good + good, true, 2, 0},
        {"cut_in_its_last_line", header + good + "2026/12/14 07:00:00,5,4", true, 1, 1},
        {"a_line_of_other_fields", header + good + "2026/12/14 07:00:00,5,4,1,0,0,0,0,0,9\r\n" + good, true, 2, 1},
        {"counts_not_numbers", header + "2026/12/14 07:00:00,5,-4,1,0,0,0,0,0\r\n" + "2026/12/14 07:00:00,05,4,1,0,0,0,0,0\r\n" +
                                   "2026/12/14 07:00:00,12345678,4,1,0,0,0,0,0\r\n" + good, true, 1, 3},
        {"a_time_no_clock_shows", header + "2026/02/30 07:00:00,5,4,1,0,0,0,0,0\r\n" + good, true, 1, 1},
        // Counts no summary has: parts beyond the PCs, more locked than PCs, locked groups beyond
        // the locked, no PC at all.
        {"counts_that_do_not_add_up", header + "2026/12/02 08:00:00,5,2,0,0,9,0,9,0\r\n" + "2026/12/04 08:00:00,3,0,9,9,0,0,0,0\r\n" +
                                          "2026/12/05 08:00:00,5,9,0,0,0,0,0,0\r\n" + "2026/12/06 08:00:00,5,1,0,0,1,0,1,0\r\n" +
                                          "2026/12/07 08:00:00,5,5,0,0,0,0,0,6\r\n" + "2026/12/03 08:00:00,0,0,0,0,0,0,0,0\r\n" + good,
         true, 1, 6},
        // Every PC unlocked by /UNLOCK as asked: none locked, none in a group.
        {"all_unlocked_as_asked", header + "2026/12/01 08:00:00,5,0,0,0,0,0,0,0\r\n", true, 1, 0},
        // An editor's save: LF alone, a UTF-8 byte order mark.
        {"lone_lf", header + "2026/12/14 07:00:00,5,4,1,0,0,0,0,0\n" + good, true, 2, 0},
        {"lf_only", std::string(kHistoryHeader) + "\n2026/12/14 07:00:00,5,4,1,0,0,0,0,0\n" + "2026/12/14 07:00:00,5,4", true, 1, 1},
        {"ours_with_a_byte_order_mark", "\xEF\xBB\xBF" + header + good, true, 1, 0},
        {"a_header_cut", std::string(kHistoryHeader).substr(0, 20) + "\r\n" + good, false, 0, 0},
        {"bytes_of_nothing", header + std::string("\0\0\0\r\n", 5) + good, true, 1, 1},
        {"foreign", "Date,Locked\r\n" + good, false, 0, 0},
        {"empty", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const History h = ReadHistory(c.bytes);
        EXPECT_EQ(h.ours, c.ours);
        EXPECT_EQ(h.entries.size(), c.entries);
        EXPECT_EQ(h.unsound, c.unsound);
        if (!c.ours) continue;
        // The next summary's line stands alone after any damage, and reads back.
        HistoryEntry e;
        e.time = "2026/12/15 07:00:00";
        e.pcs = 3;
        size_t dropped = 0;
        const History after = ReadHistory(HistoryAppended(c.bytes, e, &dropped));
        EXPECT_EQ(dropped, 0u);
        ASSERT_EQ(after.entries.size(), c.entries + 1);
        EXPECT_EQ(after.entries.back().time, "2026/12/15 07:00:00");
        EXPECT_EQ(after.unsound, c.unsound);
    }
}

// A history past the most it keeps loses its oldest lines, never its header or the newest: a
// year of summaries every few minutes stays a history.
TEST(History, PastItsSizeTheOldestLinesGo) {
    const std::string header = std::string(kHistoryHeader) + "\r\n";
    const std::string line = "2026/01/01 07:00:00,5,4,1,0,0,0,0,0\r\n";
    std::string bytes = header;
    while (bytes.size() + line.size() <= kMaxHistoryBytes) bytes += line;
    HistoryEntry e;
    e.time = "2026/12/15 07:00:00";
    e.pcs = 7;
    size_t dropped = 0;
    const std::string kept = HistoryAppended(bytes, e, &dropped);
    const size_t lines = (bytes.size() - header.size()) / line.size();
    EXPECT_GT(dropped, lines / 5);
    EXPECT_LE(kept.size(), kMaxHistoryBytes / 4 * 3);
    EXPECT_EQ(kept.compare(0, header.size(), header), 0);
    const History h = ReadHistory(kept);
    EXPECT_EQ(h.unsound, 0u);
    ASSERT_EQ(h.entries.size(), lines + 1 - dropped);
    EXPECT_EQ(h.entries.back().time, "2026/12/15 07:00:00");
    EXPECT_EQ(h.entries.back().pcs, 7);
    // Below the limit nothing goes.
    HistoryAppended(kept, e, &dropped);
    EXPECT_EQ(dropped, 0u);
}

TEST(Page, EveryMarkupCharacterIsEscaped) {
    EXPECT_EQ(Escaped("<script>a&b\"c'd</script>"), "&lt;script&gt;a&amp;b&quot;c&#39;d&lt;/script&gt;");
    EXPECT_EQ(Escaped("\x83\x5c\x95\x5c\x94\x5c"), "\x83\x5c\x95\x5c\x94\x5c") << "ソ表能 pass whole";
    EXPECT_EQ(Escaped(std::string("a\r\n\x1b\x7f\0b", 7)), "a?????b");
    // Every byte from 0x40 up is left as it is: any may be a character's second byte.
    for (int b = 0x40; b < 0x100; ++b)
        if (b != 0x7F) { EXPECT_EQ(Escaped(std::string("\x83") + static_cast<char>(b)), std::string("\x83") + static_cast<char>(b)); }
}

// The whole run with every file asked: a hostile folder's names reach the page only escaped.
class SummaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        files::standin::Reset();
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
        files::standin::MakeFolder("C:\\reports");
        files::standin::MakeFolder("C:\\out");
        Put("PC01", "locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8");
        Put("PC&02", "");  // unreadable: a file name a report can't have
        Put("PC03", "not locked;2;3;not locked;-;lock;local;<b>OFFICE\\\"tanaka\"&co;2026/12/12 05:03:00;dialog;-;1.0.0.8");
        files::standin::Put("C:\\out\\expected.txt", "\"PC01\"\r\n\"PC03\"\r\n\"GHOST\"\r\n");
    }
    void TearDown() override { sys::standin::Reset(); }
    void Put(const std::string& name, const std::string& rest) {
        files::standin::Put("C:\\reports\\" + name + ".txt",
                           rest.empty() ? "garbage" : name + ";2026/12/13 08:05:09;" + rest + "\r\n", kNow - 1000);
    }
    int Run(const std::vector<std::string>& args) {
        output.clear();
        return RunSummary(args, kNow, &output);
    }
    static const uint64_t kNow = 134415903090000000ull;  // 2026/12/13 08:05:09 here (UTC+9)
    std::string output;
};

TEST_F(SummaryFiles, PageHistoryAndList) {
    const std::vector<std::string> args{"C:\\reports", "/EXPECT:C:\\out\\expected.txt", "/HTML:C:\\out\\usb.html",
                                        "/HISTORY:C:\\out\\history.csv"};
    EXPECT_EQ(Run(args), 1);
    EXPECT_NE(output.find("GHOST           [-] no report"), std::string::npos) << output;
    EXPECT_NE(output.find(", [-] no report 1,"), std::string::npos) << output;
    const std::string page = files::standin::Get("C:\\out\\usb.html");
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("\"tanaka"), std::string::npos);
    EXPECT_NE(page.find("unlocked by &lt;b&gt;OFFICE\\&quot;tanaka&quot;&amp;co 2026/12/12 14:03:00, dialog"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"nw\">PC&amp;02.txt</td>"), std::string::npos);
    EXPECT_NE(page.find("charset=windows-1252"), std::string::npos) << "the code page of this English system";
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(files::standin::Get("C:\\out\\history.csv"),
              std::string(kHistoryHeader) + "\r\n2026/12/13 08:05:09,4,1,2,1,0,0,0,0\r\n");
    // The next summary appends, and the page draws both.
    EXPECT_EQ(Run(args), 1);
    const History h = ReadHistory(files::standin::Get("C:\\out\\history.csv"));
    EXPECT_EQ(h.entries.size(), 2u);
    EXPECT_EQ(h.unsound, 0u);
    const std::string again = files::standin::Get("C:\\out\\usb.html");
    size_t bars = 0;
    for (size_t at = again.find("<td title=\""); at != std::string::npos; at = again.find("<td title=\"", at + 1)) ++bars;
    EXPECT_EQ(bars, 2u);
}

TEST_F(SummaryFiles, EachFileThatFailsSaysSoInItsStatus) {
    const std::string table = "C:\\reports";
    // A foreign history is left byte for byte; the page is still written.
    files::standin::Put("C:\\out\\history.csv", "Date,Locked\r\n");
    EXPECT_EQ(Run({table, "/HISTORY:C:\\out\\history.csv", "/HTML:C:\\out\\usb.html"}), kSummaryFileNotWritten);
    EXPECT_EQ(files::standin::Get("C:\\out\\history.csv"), "Date,Locked\r\n");
    EXPECT_NE(output.find("does not start with the history's header: none of this summary's, left as it is."),
              std::string::npos) << output;
    EXPECT_FALSE(files::standin::Get("C:\\out\\usb.html").empty());
    // A page into a folder that isn't there.
    EXPECT_EQ(Run({table, "/HTML:C:\\nowhere\\usb.html"}), kSummaryFileNotWritten);
    EXPECT_NE(output.find("Could not write C:\\nowhere\\usb.html."), std::string::npos) << output;
    // A list that isn't there, or names no PC on a line: the blind spot stays, and the status says so.
    EXPECT_EQ(Run({table, "/EXPECT:C:\\out\\none.txt"}), kSummaryListUnread);
    EXPECT_NE(output.find("Could not read the list C:\\out\\none.txt"), std::string::npos) << output;
    EXPECT_EQ(output.find("not in the list"), std::string::npos) << "no list read, none marked off it: " << output;
    files::standin::Put("C:\\out\\bad.txt", "PC01\r\nPC03\r\nA-NAME-OF-SIXTEEN\r\n");
    EXPECT_EQ(Run({table, "/EXPECT:C:\\out\\bad.txt"}), kSummaryListUnread);
    EXPECT_NE(output.find("Lines of C:\\out\\bad.txt that name no PC, not read: line 3."), std::string::npos) << output;
    // Each switch once.
    EXPECT_EQ(Run({table, "/HTML:C:\\out\\a.html", "/HTML:C:\\out\\b.html"}), 5);
}

// A list with comments is read whole: its status is the rows'. Lines that name no PC are said by
// number, joined as the summary's language joins them.
TEST_F(SummaryFiles, AListsCommentsAndItsLinesNumbers) {
    files::standin::Put("C:\\out\\commented.txt", "# PCs of the office\r\n; 2026/12/13\r\nPC01\r\n\x82\x6f\x82\x62\x82\x4f\x82\x52\r\n");
    EXPECT_EQ(Run({"C:\\reports", "/EXPECT:C:\\out\\commented.txt"}), 1) << output;
    EXPECT_EQ(output.find("Lines of"), std::string::npos) << output;
    // On a Japanese Windows, PC03 is on it, in full-width letters; PC&02.txt, no report's name, is not.
    sys::standin::TheSystem().japanese = true;
    EXPECT_EQ(Run({"C:\\reports", "/EXPECT:C:\\out\\commented.txt"}), 1) << output;
    EXPECT_NE(output.find("[-] レポートなし 0台"), std::string::npos) << output;
    EXPECT_NE(output.find("一覧にない 1台。"), std::string::npos) << output;
    sys::standin::TheSystem().japanese = false;
    files::standin::Put("C:\\out\\bad.txt", "PC01\r\nA B\r\nC D\r\nE F\r\n");
    EXPECT_EQ(Run({"C:\\reports", "/EXPECT:C:\\out\\bad.txt"}), kSummaryListUnread);
    EXPECT_NE(output.find("Lines of C:\\out\\bad.txt that name no PC, not read: line 2, 3, 4.\r\n"), std::string::npos) << output;
    sys::standin::TheSystem().japanese = true;
    EXPECT_EQ(Run({"C:\\reports", "/EXPECT:C:\\out\\bad.txt"}), kSummaryListUnread);
    EXPECT_NE(output.find("C:\\out\\bad.txt のPC名でない行を読み飛ばしました: 行番号 2、3、4。\r\n"), std::string::npos) << output;
}

// A list that names no PC (what a failed "dsquery ... > pcs.txt" leaves) marks nothing, says so,
// and is never status 0.
TEST_F(SummaryFiles, AListThatNamesNoPc) {
    files::standin::MakeFolder("C:\\fine");
    files::standin::Put("C:\\fine\\PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8\r\n",
                       kNow - 1000);
    const std::string lists[] = {"", "\r\n\r\n", "Server Name   Remark\r\n-----\r\n\\\\\r\n"};
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        files::standin::Put("C:\\out\\pcs.txt", list);
        EXPECT_EQ(Run({"C:\\fine", "/EXPECT:C:\\out\\pcs.txt"}), kSummaryListUnread);
        EXPECT_NE(output.find("The list C:\\out\\pcs.txt names no PC: no report is marked as off the list.\r\n"),
                  std::string::npos) << output;
        EXPECT_EQ(output.find("not in the list"), std::string::npos) << output;
        EXPECT_NE(output.find("\r\n    [o] locked 1 (PCs: 1); stale 0.\r\n"), std::string::npos) << "as without a list: " << output;
    }
}

// The history: one summary at a time, a folder that is not there said as such, and a file
// another summary holds waited for, then said.
TEST_F(SummaryFiles, TheHistoryOneSummaryAtATime) {
    EXPECT_EQ(Run({"C:\\reports", "/HISTORY:C:\\out\\history.csv"}), 1);
    EXPECT_EQ(files::standin::TheDisk().heldWhileReplacing, 1) << "the history is replaced while held";
    EXPECT_TRUE(files::standin::TheDisk().ownLocks.empty()) << "and let go after";
    EXPECT_EQ(files::standin::Get("C:\\out\\history.csv.lock"), "<missing>");

    EXPECT_EQ(Run({"C:\\reports", "/HISTORY:C:\\nowhere\\history.csv"}), kSummaryFileNotWritten);
    EXPECT_NE(output.find("Could not write the history C:\\nowhere\\history.csv: its folder does not exist.\r\n"),
              std::string::npos) << output;
    EXPECT_EQ(output.find("none of this summary's"), std::string::npos) << output;

    const std::string before = files::standin::Get("C:\\out\\history.csv");
    files::standin::TheDisk().held.insert("c:\\out\\history.csv.lock");
    EXPECT_EQ(Run({"C:\\reports", "/HISTORY:C:\\out\\history.csv"}), kSummaryFileNotWritten);
    EXPECT_NE(output.find("Could not write the history C:\\out\\history.csv: another summary kept it busy for 30 s.\r\n"),
              std::string::npos) << output;
    EXPECT_EQ(files::standin::Get("C:\\out\\history.csv"), before);
}

// A history of a year's summaries every few minutes, larger than the history keeps: the table
// is printed, the newest lines kept and the page keeps its bars.
TEST_F(SummaryFiles, AHistoryLargerThanItKeeps) {
    std::string history = std::string(kHistoryHeader) + "\r\n";
    while (history.size() < kMaxHistoryBytes + 100000) history += "2026/01/01 07:00:00,5,4,1,0,0,0,0,0\r\n";
    files::standin::Put("C:\\out\\history.csv", history);
    EXPECT_EQ(Run({"C:\\reports", "/HISTORY:C:\\out\\history.csv", "/HTML:C:\\out\\usb.html"}), 1);
    const std::string kept = files::standin::Get("C:\\out\\history.csv");
    // It says what it did: how many lines went, and how much was kept.
    const size_t dropped = (history.size() + 37 - kept.size()) / 37;
    EXPECT_NE(output.find("The history C:\\out\\history.csv grew past 4 MiB: its oldest " + std::to_string(dropped) +
                          " lines were dropped, and " + std::to_string(kept.size() / 1024) + " KiB of the newest kept."),
              std::string::npos)
        << output.substr(output.size() - 300);
    EXPECT_LE(kept.size(), kMaxHistoryBytes);
    EXPECT_EQ(ReadHistory(kept).entries.back().time, "2026/12/13 08:05:09");
    EXPECT_NE(files::standin::Get("C:\\out\\usb.html").find("<td title=\"2026/12/13 08:05:09\">"), std::string::npos);
    // The run after: nothing more to drop, status as the rows say.
    EXPECT_EQ(Run({"C:\\reports", "/HISTORY:C:\\out\\history.csv"}), 1);
    EXPECT_EQ(output.find("grew past"), std::string::npos);
}

}  // namespace

namespace {

// The page's first words: from its first heading to the next.
// The page's first words as a reader reads them: its markup left out ('<' and '>' are bytes below
// 0x40, never a second byte).
std::string FirstWords(const std::string& page) {
    const size_t from = page.find("</h2>");
    if (from == std::string::npos) return std::string();
    std::string text;
    bool inTag = false;
    for (char c : page.substr(from + 5, page.find("<h2>", from) - from - 5)) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) text += c;
    }
    return text;
}

}  // namespace

// The page's first words follow the summary's exit status, for every status there is, in both
// languages: "nothing to do" only where it is 0; where it is 3, which reports are stale or dated
// ahead, by name, and what to do; where the list or a file made it, what was said of them; no
// page where nothing was summed up.
TEST_F(SummaryFiles, ThePagesFirstWordsFollowTheStatus) {
    const uint64_t kDay = 864000000000ull;
    struct Case {
        std::vector<std::string> extra;  // arguments after the folder and /HTML:
        const char* folder;
        std::vector<const char*> english, japanese;  // in the first words
    };
    // A folder for each: all well; a PC not locked; stale and dated ahead; none; a file not
    // written; the list unread.
    files::standin::MakeFolder("C:\\empty");
    const auto locked = [](const std::string& name) {
        return name + ";2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;1.0.0.8\r\n";
    };
    files::standin::Put("C:\\well\\PC01.txt", locked("PC01"), kNow - 1000);
    files::standin::Put("C:\\late\\PC01.txt", locked("PC01"), kNow - 1000);
    files::standin::Put("C:\\late\\OLD.txt", locked("OLD"), kNow - 9 * kDay);
    files::standin::Put("C:\\late\\AHEAD.txt", locked("AHEAD"), kNow + kDay);
    files::standin::Put("C:\\out\\foreign.csv", "Date,Locked\r\n");
    const std::map<int, Case> cases = {
        {kSummaryAllWell, {{}, "C:\\well", {"All 1 PCs are locked under the startup script's password: nothing to do."},
                           {"1台すべてがスタートアップ スクリプトのパスワードでロックされています。対応は不要です。"}}},
        {kSummaryToDo, {{}, "C:\\reports", {"not locked (2): Lock them"}, {"ロックされていない: 2台。"}}},
        {kSummaryNothingRead, {{}, "C:\\empty", {}, {}}},
        {kSummaryStale,
         {{},
          "C:\\late",
          {"Stale reports (1: OLD): none for more than 7 days.", "Reports dated ahead (1: AHEAD): their time is ahead"},
          {"古いレポート: 1台（OLD）。7 日を超えて", "時刻が先のレポート: 1台（AHEAD）。"}}},
        {kSummaryFileNotWritten,
         {{"/HISTORY:C:\\out\\foreign.csv"}, "C:\\well", {"The history C:\\out\\foreign.csv does not start"},
          {"履歴 C:\\out\\foreign.csv は履歴の見出し行で始まっていません。"}}},
        {kSummaryUsageShown, {{"/DAYS:x"}, "C:\\well", {}, {}}},
        {kSummaryNotListed, {{}, "C:\\well", {}, {}}},
        {kSummaryListUnread,
         {{"/EXPECT:C:\\out\\none.txt"}, "C:\\well", {"Could not read the list C:\\out\\none.txt"},
          {"一覧 C:\\out\\none.txt を読めませんでした。"}}},
    };
    for (SummaryStatus status : kEverySummaryStatus) {
        ASSERT_EQ(cases.count(status), 1u) << "every status has its case: " << status;
        const Case& c = cases.at(status);
        for (bool japanese : {false, true}) {
            SCOPED_TRACE(std::to_string(status) + (japanese ? " ja" : " en"));
            sys::standin::TheSystem().japanese = japanese;
            files::standin::TheDisk().listingFails = status == kSummaryNotListed ? 59 : 0;
            files::standin::Put("C:\\out\\usb.html", "");
            std::vector<std::string> args{c.folder, "/HTML:C:\\out\\usb.html"};
            args.insert(args.end(), c.extra.begin(), c.extra.end());
            ASSERT_EQ(Run(args), status) << output;
            const std::string page = files::standin::Get("C:\\out\\usb.html");
            if (c.english.empty()) {
                EXPECT_EQ(page, "") << "nothing summed up, no page";
                continue;
            }
            const std::string first = FirstWords(page);
            ASSERT_FALSE(first.empty()) << page;
            for (const char* words : japanese ? c.japanese : c.english)
                EXPECT_NE(first.find(Escaped(words)), std::string::npos) << words << "\n" << first;
            const bool nothingToDo = first.find(japanese ? "対応は不要です" : "nothing to do") != std::string::npos;
            EXPECT_EQ(nothingToDo, status == kSummaryAllWell) << first;
        }
    }
}
