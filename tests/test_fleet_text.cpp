// The fleet program's text as Japanese offices have it: its own command line, password files, names and folders whose code page 932 bytes hold those of "\" and "|", paths resolved.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "contract/kovalith.h"
#include "fleet/arguments.h"
#include "fleet/password_file.h"
#include "fleet/report.h"
#include "fleet/startup_run.h"
#include "fleet/summary.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "tests/days.h"

namespace {

using namespace fleet;

// Every double-byte character code page 932 maps, as its two bytes (glibc's table).
std::vector<std::string> DoubleByteCharacters() {
    std::vector<std::string> all;
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)}, out[8];
            char* from = in;
            char* to = out;
            size_t left = 2, room = sizeof out;
            if (iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1)) all.push_back(std::string(in, 2));
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return all;
}

// --- The kit's own reading of its command line: a quote only groups, a backslash is itself.

TEST(KitCommandLine, SplitByItsOwnRules) {
    struct Row {
        std::string line;
        bool ok;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"\"C:\\kit dir\\KovalithFleet.exe\" secret C:\\reports", true, {"secret", "C:\\reports"}},
        {"k.exe \"pass word\" \"C:\\reports\\\"", true, {"pass word", "C:\\reports\\"}},
        {"k.exe secret\\ C:\\r", true, {"secret\\", "C:\\r"}},
        {"k.exe a\\\"b", false, {}},
        {"k.exe pa\"ss C:\\reports", false, {}},
        {"k.exe \"\" C:\\r", true, {"", "C:\\r"}},
        {"k.exe\tsecret\t\t\\\\server\\usb-report", true, {"secret", "\\\\server\\usb-report"}},
        // 一覧表 and ソ end in the byte of "\": part of the text, never an escape.
        {"k.exe \x88\xea\x97\x97\x95\x5c \"\x83\x5c\\\"", true, {"\x88\xea\x97\x97\x95\x5c", "\x83\x5c\\"}},
        {"k.exe", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<std::string> args;
        ASSERT_EQ(SplitCommandLine(row.line, &args), row.ok);
        if (row.ok) { EXPECT_EQ(args, row.args); }
    }
}

// A password file as an administrator saves it in Notepad: one line, in the code page or in
// Unicode with its byte order mark; nothing in it that no one sees, or that no command line can
// give Kovalith. A refusal names its own reason.
TEST(PasswordFile, OneLineThatTheCodePageHolds) {
    const char* const kOk = nullptr;
    const char* const kCodePage = "コード ページ 932 にない文字があります";
    const char* const kLines = "空か、2 行以上あります";
    const char* const kBlank = "パスワードの先頭か末尾が空白です（空白は目に見えません）";
    const char* const kQuote = "ダブルクォートがあります（コマンドラインでは Kovalith に渡せません）";
    struct Row {
        std::string bytes;
        const char* why;
        std::string password;
    };
    const Row rows[] = {
        {"secret\r\n", kOk, "secret"},
        {"secret", kOk, "secret"},
        {"secret\n", kOk, "secret"},
        {"pa ss %OS% ^&|<>\r\n", kOk, "pa ss %OS% ^&|<>"},
        {"\x95\x5c\x83\x5c\r\n", kOk, "\x95\x5c\x83\x5c"},                           // 表ソ
        {std::string("\xFF\xFE" "s\0e\0\r\0\n\0", 10), kOk, "se"},                      // UTF-16
        {std::string("\xFF\xFE\x68\x88\xbd\x30", 6), kOk, "\x95\x5c\x83\x5c"},          // UTF-16 表ソ
        {"\xEF\xBB\xBF\xE8\xA1\xA8\r\n", kOk, "\x95\x5c"},                             // UTF-8 表
        {"\xEF\xBB\xBF\xC3\xA9\r\n", kCodePage, ""},                                        // é: not code page 932
        {"\x80\r\n", kCodePage, ""},                                                        // no character of it
        {"", kLines, ""},
        {"\r\n", kLines, ""},
        {"first\r\nsecond\r\n", kLines, ""},
        {"secret\r\n\r\n", kLines, ""},
        {"secret \r\n", kBlank, ""},
        {" secret\r\n", kBlank, ""},
        {"secret\t\r\n", kBlank, ""},
        {"secret\x81\x40\r\n", kBlank, ""},                                               // the ideographic space
        {"\x81\x40secret\r\n", kBlank, ""},
        {std::string("\xFF\xFE" "s\0 \0", 6), kBlank, ""},
        {"\x83\x40\r\n", kOk, "\x83\x40"},  // ァ: its second byte is that of the ideographic space's, no blank
        {"pa\"ss\r\n", kQuote, ""},
        {"\"secret\"\r\n", kQuote, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.bytes));
        std::string password;
        const char* why = "not set";
        ASSERT_EQ(PasswordFromFile(row.bytes, &password, &why), row.why == kOk);
        if (row.why == kOk) EXPECT_EQ(password, row.password);
        else EXPECT_STREQ(why, row.why);
    }
}

// --- Names and folders: every double-byte character, as a computer's name and at the end of
// the report folder's, through the start-up run's report and the summary.

struct AnsweringKovalith {
    bool locked = false;
    uint32_t operator()(const std::string&, const std::vector<std::string>& args) {
        contract::Run run = contract::Run::kStateCheck;
        EXPECT_TRUE(contract::RunOf(args.at(0).c_str(), &run));
        if (run == contract::Run::kStateCheck) return locked ? kExitLocked : kExitUnlocked;
        if (run == contract::Run::kLock) locked = true;
        return kExitOk;
    }
};

TEST(JapaneseNames, EveryDoubleByteCharacterReportsAndIsSummedUp) {
    const std::vector<std::string> characters = DoubleByteCharacters();
    ASSERT_GT(characters.size(), 7000u);
    int checked = 0;
    for (const std::string& c : characters) {
        files::standin::Reset();
        proc::standin::Reset();
        sys::standin::Reset();
        files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ");
        files::standin::MakeFolder("C:\\Program Files");
        const std::string name = "PC" + c, folder = "C:\\USB" + c;
        files::standin::MakeFolder(folder);
        sys::standin::TheSystem().computerName = name;
        AnsweringKovalith pc;
        proc::standin::TheChildren().program = [&pc](const std::string& p, const std::vector<std::string>& a) {
            return pc(p, a);
        };
        StartArguments a;
        // The input method's blank at the end of a folder's name is no part of it: refused.
        if (c == "\x81\x40") {
            EXPECT_FALSE(ParseStartArguments({"fleet", folder}, &a));
            ++checked;
            continue;
        }
        ASSERT_TRUE(ParseStartArguments({"fleet", folder}, &a)) << name;
        std::string said;
        ASSERT_EQ(RunAtStart(a, &said), 0) << said;
        const std::string report = files::standin::Get(folder + "\\" + name + ".txt");
        ASSERT_EQ(report, name + ";2026/12/13 08:05:09;locked;0;4;not locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n") << name;
        std::string out;
        ASSERT_EQ(RunSummary({folder, "/DAYS:9999"}, testdays::Day(100), &out), 0) << out;
        // In the summary's Japanese, as on a Japanese Windows.
        ASSERT_NE(out.find("\r\n" + name + std::string(12, ' ') + "[+] ロック中"), std::string::npos) << out;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(characters.size()));
}

// --- The summary's folder and files as they come.

class SummaryPaths : public ::testing::Test {
protected:
    void SetUp() override {
        files::standin::Reset();
        sys::standin::Reset();
        sys::standin::TheSystem().japanese = false;
        files::standin::Put("C:\\work\\reports\\PC01.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n",
                           testdays::Day(100));
    }
    void TearDown() override { sys::standin::Reset(); }
    int Run(const std::vector<std::string>& args, uint64_t day = 100) {
        out.clear();
        return RunSummary(args, testdays::Day(day), &out);
    }
    std::string out;
};

TEST_F(SummaryPaths, RelativeFoldersAndCsvsAreTheCurrentFolders) {
    files::standin::MakeFolder("C:\\work\\out");
    EXPECT_EQ(Run({"reports", "/CSV:out\\fleet.csv"}), 0) << out;
    EXPECT_NE(files::standin::Get("C:\\work\\out\\fleet.csv"), "<missing>");
    EXPECT_EQ(Run({"C:\\work\\x\\..\\reports\\."}), 0) << out;
    EXPECT_EQ(Run({"\"reports"}), 2);
}

// An entry named like a report that is no file, or whose name the code page can't hold, is
// listed as unreadable under its name: PC-A never vanishes behind another's folder.
TEST_F(SummaryPaths, WhatIsNoReportIsListedUnderItsName) {
    files::standin::MakeFolder("C:\\work\\reports\\pc-a.txt");
    files::standin::Put("C:\\work\\reports\\PC0?.txt", "PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;1.0.0.6\r\n",
                       testdays::Day(100));
    files::standin::TheDisk().inexactNames.insert("PC0?.txt");
    EXPECT_EQ(Run({"C:\\work\\reports"}), 1);
    EXPECT_NE(out.find("\r\npc-a.txt        [X] unreadable"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nPC0?.txt        [X] unreadable"), std::string::npos) << out;
    EXPECT_NE(out.find("[X] not locked 2, [-] no report 0,"), std::string::npos) << out;
}

TEST_F(SummaryPaths, AListingThatFailsPartWaySumsUpNothing) {
    files::standin::TheDisk().listingFails = 59;  // ERROR_UNEXP_NET_ERR
    EXPECT_EQ(Run({"C:\\work\\reports"}), 6);
    EXPECT_EQ(out, "Could not list C:\\work\\reports (error 59).\r\n");
}

TEST_F(SummaryPaths, AReportFromTheFutureIsMarked) {
    EXPECT_EQ(Run({"C:\\work\\reports"}, 99), 3) << "dated ahead: never all well";
    EXPECT_NE(out.find("\r\nPC01            [o] locked     0    4     future 2026/12/14 09:00:00\r\n"), std::string::npos) << out;
}

// Dates no clock shows are no report's.
TEST(ReportTime, OnlyDatesAClockShows) {
    const std::pair<const char*, bool> rows[] = {
        {"2026/12/13 08:05:09", true},  {"2024/02/29 23:59:59", true}, {"2000/02/29 00:00:00", true},
        {"2026/02/29 08:05:09", false}, {"2100/02/29 08:05:09", false}, {"2026/02/30 08:05:09", false},
        {"2026/04/31 08:05:09", false}, {"2026/12/13 24:00:00", false}, {"2026/12/13 08:60:00", false},
        {"2026/12/13 08:05:60", false}, {"0000/00/00 00:00:00", false}, {"2026/13/01 00:00:00", false},
        {"1600/12/31 23:59:59", false},
    };
    for (const auto& row : rows) {
        Report r;
        std::string reason;
        const std::string line = std::string("PC01;") + row.first + ";locked;0;4;locked;given;lock;1.0.0.6\r\n";
        EXPECT_EQ(Parse("PC01.txt", line, &r, &reason), row.second) << row.first;
    }
}

}  // namespace
