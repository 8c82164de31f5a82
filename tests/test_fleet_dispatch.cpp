// KovalithFleet.exe's whole command line to its use: every switch in every case, help words and mistyped switches, open quotes, characters the code page can't hold, nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fleet/dispatch.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "store/lock_registry.h"
#include "tests/registry_fixture.h"

namespace {

using namespace fleet;

// The start-up run's usage and the summary's speak the system's language: Japanese here, as on a
// Japanese Windows.
const char kStart[] =
    "使い方: lock-usb.bat [/UNLOCK] パスワード [レポートフォルダ]\r\n"
    "        lock-usb.bat /UNLOCK:分 パスワード [レポートフォルダ]\r\n"
    "          （1～1440 分間解除し、その後自動でロックに戻します）\r\n"
    "        lock-usb.bat /CHANGE 古いパスワード 新しいパスワード [レポートフォルダ]\r\n"
    "パスワードは /PASSFILE:ファイル でも指定できます（パスワードを1行で書いたファイル。ポリシーに書かずに済みます）。\r\n"
    "空白や & ^ ! ( ) < > | を含むパスワードはダブルクォートで囲みます。ダブルクォートを含むパスワードは使えません。\r\n"
    "コマンドラインでは、- / ? で始まるパスワードは使えません（全角の － ／ ？ や ー ・ で始まるものも同じです。/PASSFILE: のファイルなら使えます）。\r\n"
    "レポートフォルダはフル パスで指定します（例: \\\\server\\usb-report）。\r\n";
// The summary speaks the system's language: Japanese here, as on a Japanese Windows.
const char kSummary[] =
    "使い方: usb-report.bat レポートフォルダ [/DAYS:日数] [/CSV:ファイル] [/EXPECT:ファイル] [/HTML:ファイル] [/HISTORY:ファイル]\r\n";
const std::string kHelp =
    std::string("KovalithFleet.exe: スタートアップ スクリプトの実行（lock-usb.bat）、またはレポートの集計（usb-report.bat）。\r\n") +
    kStart + kSummary;

// What became of a line.
enum class Outcome {
    kHelp,          // the whole usage, 5, nothing run, no report
    kSummaryUsage,  // the summary's usage, 5, nothing run, no report
    kSummary,       // the summary ran
    kStarted,       // the start-up run asked Kovalith
    kRefused,       // the start-up usage, 5, nothing run, a report saying why
    kRefusedNoReport,  // the same, with no report folder to write to
};

struct Case {
    std::string line;
    bool exact;
    Outcome outcome;
    const char* why;  // kRefused: the report's REFUSED field; kSummaryUsage: the argument it names
};

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        files::standin::Reset();
        proc::standin::Reset();
        sys::standin::Reset();
        fixture::RemoveKey(reg::kMachine, fixture::kLockKey);
        files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ kovalith");
        files::standin::MakeFolder("C:\\Program Files");
        files::standin::MakeFolder("C:\\reports");
        files::standin::Put("C:\\pw.txt", "secret\r\n");
        files::standin::MakeFolder("C:\\ｐｗ");
        files::standin::Put("C:\\ｐｗ\\pw.txt", "secret\r\n");
        proc::standin::TheChildren().program = [this](const std::string&, const std::vector<std::string>& args) -> int64_t {
            asked.push_back(args.at(0));
            const std::string op = args.at(0).substr(0, 3);
            if (op == "/I:") return locked ? 4 : 3;
            if (op == "/S:") locked = true;
            if (op == "/U:") locked = false;
            return 0;
        };
    }
    std::vector<std::string> asked;
    bool locked = false;
};

TEST_F(Dispatch, EveryFormOfTheCommandLine) {
    const std::string exe = "\"\\\\server\\kovalith\\KovalithFleet.exe\" ";
    const Case cases[] = {
        // Nothing at all.
        {"", true, Outcome::kHelp, nullptr},
        {"KovalithFleet.exe", true, Outcome::kHelp, nullptr},
        {exe, true, Outcome::kHelp, nullptr},
        // What a new administrator types first: never a password, never a lock, never a report.
        {exe + "-?", true, Outcome::kHelp, nullptr},
        {exe + "/?", true, Outcome::kHelp, nullptr},
        {exe + "?", true, Outcome::kHelp, nullptr},
        {exe + "help", true, Outcome::kHelp, nullptr},
        {exe + "HELP", true, Outcome::kHelp, nullptr},
        {exe + "Help C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "--help", true, Outcome::kHelp, nullptr},
        {exe + "-h", true, Outcome::kHelp, nullptr},
        {exe + "/h", true, Outcome::kHelp, nullptr},
        {exe + "-", true, Outcome::kHelp, nullptr},
        {exe + "/", true, Outcome::kHelp, nullptr},
        {exe + "-SUMMARY C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "-summary \\\\server\\usb-report", true, Outcome::kHelp, nullptr},
        {exe + "--unlock secret C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "/UNLOK secret C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "/SUMMARYX C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "/SUMMARY:C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "/PASSFILE C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "-secret C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "\"-?\"", true, Outcome::kHelp, nullptr},
        {exe + "-? \"open", true, Outcome::kHelp, nullptr},
        {exe + "-?\x81\x40", false, Outcome::kHelp, nullptr},
        // The same typed with the Japanese input method on: full-width marks and letters, and
        // help in Japanese.
        {exe + "\x81\x48", true, Outcome::kHelp, nullptr},                      // ？
        {exe + "\x81\x5E\x81\x48", true, Outcome::kHelp, nullptr},            // ／？
        {exe + "\x81\x7C\x81\x48", true, Outcome::kHelp, nullptr},            // －？
        {exe + "\x81\x5B\x81\x48", true, Outcome::kHelp, nullptr},            // ー？
        {exe + "\x83\x77\x83\x8B\x83\x76", true, Outcome::kHelp, nullptr},  // ヘルプ
        {exe + "\x81\x5ESUMMARY C:\\reports", true, Outcome::kHelp, nullptr},  // ／SUMMARY
        {exe + "\x81\x5E\x82\x72\x82\x74\x82\x6C\x82\x6C\x82\x60\x82\x71\x82\x78 C:\\reports", true,
         Outcome::kHelp, nullptr},  // ／ＳＵＭＭＡＲＹ
        {exe + "\x82\x67\x82\x85\x82\x8C\x82\x90", true, Outcome::kHelp, nullptr},  // Ｈｅｌｐ
        // What the input method gives in its other modes: the middle dot of the "/" key with
        // kana on, dashes, help in kana and typed in kana mode, half-width katakana.
        {exe + "・？ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "・ＳＵＭＭＡＲＹ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "・unlock secret C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "へｌｐ", true, Outcome::kHelp, nullptr},
        {exe + "へるぷ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "ﾍﾙﾌﾟ", true, Outcome::kHelp, nullptr},
        {exe + "―？", true, Outcome::kHelp, nullptr},
        {exe + "‐？ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "ーーへｌｐ", true, Outcome::kHelp, nullptr},
        {exe + "ｰh C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "･? C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "─？", true, Outcome::kHelp, nullptr},
        // The input method's blank looks like a blank and separates nothing: around a help word it
        // changes nothing, and a password that holds one is refused, never a lock under
        // "secret　C:\reports"; a help word with a question mark after it is help.
        {exe + "　help C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "help　 C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "　？ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "へｌｐ　C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "ヘルプ？", true, Outcome::kHelp, nullptr},
        {exe + "help?", true, Outcome::kHelp, nullptr},
        {exe + "ﾍﾙﾌﾟ？ C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "Secret01　C:\\reports", true, Outcome::kRefusedNoReport, nullptr},
        {exe + "　 C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "pass　word C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/UNLOCK secret　 C:\\reports", true, Outcome::kRefused, "arguments"},
        // The passwords a fleet uses are passwords: a help word or a mark inside one is no request.
        {exe + "ヘルプデスク C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "ぱすわーど C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "Help2026 C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "#Usb-2026? C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "ｐａｓｓ・ワード C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/PASSFILE:C:\\ｐｗ\\pw.txt C:\\reports", true, Outcome::kStarted, nullptr},
        // A password after a switch can't begin with a mark in any form either.
        {exe + "/UNLOCK ・secret C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/CHANGE old ーnew C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/CHANGE ？old new C:\\reports", true, Outcome::kRefused, "arguments"},
        // A switch's name without its slash.
        {exe + "SUMMARY C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "summary", true, Outcome::kHelp, nullptr},
        {exe + "unlock secret C:\\reports", true, Outcome::kHelp, nullptr},
        {exe + "Change old secret", true, Outcome::kHelp, nullptr},
        {exe + "passfile:C:\\pw.txt C:\\reports", true, Outcome::kHelp, nullptr},
        // Japanese passwords are passwords.
        {exe + "\x95\x5C\x83\x5C\x94\x5C C:\\reports", true, Outcome::kStarted, nullptr},  // 表ソ能
        {exe + "\x82\x60\x82\x61 C:\\reports", true, Outcome::kStarted, nullptr},  // ＡＢ, no switch
        // Each switch in each case.
        {exe + "/SUMMARY C:\\reports", true, Outcome::kSummary, nullptr},
        {exe + "/summary C:\\reports", true, Outcome::kSummary, nullptr},
        {exe + "/Summary C:\\reports", true, Outcome::kSummary, nullptr},
        {exe + "secret C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/UNLOCK secret C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/unlock secret C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/Unlock secret", true, Outcome::kStarted, nullptr},
        {exe + "/CHANGE old secret C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/change old secret", true, Outcome::kStarted, nullptr},
        {exe + "/Change old secret C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/PASSFILE:C:\\pw.txt C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/passfile:C:\\pw.txt C:\\reports", true, Outcome::kStarted, nullptr},
        {exe + "/PassFile:C:\\pw.txt", true, Outcome::kStarted, nullptr},
        // The summary's line that can't be read: the summary's usage, never the start-up run's.
        {exe + "/SUMMARY \"C:\\reports", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/summary C:\\rep\"orts", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY C:\\reports?", false, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY C:\\reports /DAYS:x", true, Outcome::kSummaryUsage, "/DAYS:x"},
        // The summary takes for help the words the program's first word does, none for a folder.
        {exe + "/SUMMARY help", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY HELP", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY ?", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY -?", true, Outcome::kSummaryUsage, nullptr},
        {exe + "/SUMMARY \x83\x77\x83\x8B\x83\x76", true, Outcome::kSummaryUsage, nullptr},  // ヘルプ
        {exe + "/SUMMARY \x81\x48", true, Outcome::kSummaryUsage, nullptr},                      // ？
        {exe + "/SUMMARY \x81\x5E\x81\x48", true, Outcome::kSummaryUsage, nullptr},            // ／？
        {exe + "/SUMMARY \x82\x67\x82\x85\x82\x8C\x82\x90", true, Outcome::kSummaryUsage, nullptr},  // Ｈｅｌｐ
        {exe + "/SUMMARY C:\\reports help", true, Outcome::kSummaryUsage, "help"},
        // A start's line that can't be read: refused, and said in the report where there is a folder.
        {exe + "pa\"ss C:\\reports", true, Outcome::kRefusedNoReport, nullptr},
        {exe + "secret? C:\\reports", false, Outcome::kRefused, "code page"},
        {exe + "/UNLOCK secret? C:\\reports", false, Outcome::kRefused, "code page"},
        {exe + "pass word C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/CHANGE old -new C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/UNLOCK /new C:\\reports", true, Outcome::kRefused, "arguments"},
        {exe + "/UNLOCK C:\\reports", true, Outcome::kRefused, "arguments"},  // the password forgotten
        {exe + "C:\\reports", true, Outcome::kRefusedNoReport, nullptr},
        {exe + "secret reports", true, Outcome::kRefusedNoReport, nullptr},
        {exe + "secret?", false, Outcome::kRefusedNoReport, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        asked.clear();
        locked = false;
        std::string output;
        const int status = RunFleet(c.line, c.exact, 100 * 864000000000ull, &output);
        const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
        switch (c.outcome) {
        case Outcome::kHelp:
        case Outcome::kSummaryUsage:
            EXPECT_EQ(status, 5);
            EXPECT_EQ(output, c.outcome == Outcome::kHelp ? kHelp
                              : c.why ? "引数 " + std::string(c.why) + " を解釈できませんでした。\r\n" + kSummary
                                      : std::string(kSummary));
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(report, "<missing>");
            break;
        case Outcome::kSummary:
            EXPECT_EQ(status, 2);
            EXPECT_EQ(output, "C:\\reports にレポートがありません。\r\n");
            EXPECT_TRUE(asked.empty());
            break;
        case Outcome::kStarted:
            EXPECT_EQ(status, 0) << output;
            EXPECT_FALSE(asked.empty());
            EXPECT_EQ(asked.at(0), "/I:");
            break;
        case Outcome::kRefused:
        case Outcome::kRefusedNoReport:
            EXPECT_EQ(status, 5);
            EXPECT_EQ(output, kStart);
            EXPECT_TRUE(asked.empty());
            EXPECT_FALSE(locked);
            if (c.outcome == Outcome::kRefusedNoReport) EXPECT_EQ(report, "<missing>");
            else
                EXPECT_EQ(report, std::string("PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;-;") +
                                      (c.line.find("/UNLOCK") != std::string::npos ? "unlock" : c.line.find("/CHANGE") != std::string::npos ? "change" : "lock") +
                                      ";-;-;-;-;-;-;-;" + c.why + ";1.0.0.9\r\n");
            break;
        }
    }
}

// The rule over every word of two characters a hand may type first: a word that begins with "-"
// or "/" is a known switch or the usage, never a password.
TEST_F(Dispatch, NoWordThatBeginsWithADashOrSlashIsAPassword) {
    int known = 0;
    for (char mark : {'-', '/'})
        for (int c = 0x21; c < 0x7F; ++c) {
            const std::string word = std::string(1, mark) + static_cast<char>(c);
            EXPECT_EQ(UseOf(word, true), Use::kHelp) << word;
            ++known;
        }
    EXPECT_EQ(known, 2 * 94);
    for (const char* word : {"/SUMMARY", "/summary"}) EXPECT_EQ(UseOf(word, true), Use::kSummary) << word;
    for (const char* word : {"/UNLOCK", "/change", "/PassFile:x", "/PASSFILE:", "secret", "\x95\x5c", "a-b", "a/b"})
        EXPECT_EQ(UseOf(word, true), Use::kStart) << word;
    for (const char* word : {"?", "help", "HELP", "hElP"}) EXPECT_EQ(UseOf(word, true), Use::kHelp) << word;
    EXPECT_EQ(UseOf("", false), Use::kHelp);
}

// Run as the startup policy runs it (as SYSTEM), a first word that asks for help with a report
// folder after it is a policy whose password reads so: the usage, 5, nothing done, and the report
// says the start was refused; typed by a hand, no report.
TEST_F(Dispatch, APolicysHelpWordIsReportedRefused) {
    for (bool system : {true, false}) {
        SetUp();
        sys::standin::TheSystem().system = system;
        std::string output;
        EXPECT_EQ(RunFleet("KovalithFleet.exe -pw C:\\reports", true, 0, &output), 5);
        EXPECT_EQ(output, kHelp);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(files::standin::Get("C:\\reports\\PC-A.txt"),
                  system ? "PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;-;-;arguments;1.0.0.9\r\n"
                         : "<missing>");
    }
}

// Every character of the code page as a first word's first character: only the marks the "/",
// "-" and "?" keys give in some mode of the input method (or that it offers for them) make the
// word a request for the usage; with any other, the word is a password.
TEST_F(Dispatch, EveryFirstCharacterOfTheCodePage) {
    const std::vector<std::string> marks = {"-", "/", "?", "\xA5" /* ･ */, "\xB0" /* ｰ */,
                                            "・", "ー", "―", "‐", "／", "－", "？", "─", "━"};
    std::vector<std::string> characters;
    for (int c = 0x21; c < 0x7F; ++c) characters.push_back(std::string(1, static_cast<char>(c)));
    for (int c = 0xA1; c < 0xE0; ++c) characters.push_back(std::string(1, static_cast<char>(c)));
    for (int lead = 0x81; lead < 0xFD; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int second = 0x40; second < 0xFD; ++second)
            if (second != 0x7F) characters.push_back({static_cast<char>(lead), static_cast<char>(second)});
    }
    EXPECT_EQ(characters.size(), 94u + 63u + 60u * 188u);
    int asked = 0;
    for (const std::string& c : characters) {
        const bool mark = std::find(marks.begin(), marks.end(), c) != marks.end();
        const std::string word = c + "7q";
        ASSERT_EQ(UseOf(word, true), mark ? Use::kHelp : Use::kStart) << word;
        ASSERT_EQ(AskedForHelp(word), mark) << word;
        asked += mark;
    }
    EXPECT_EQ(asked, static_cast<int>(marks.size()));
}

// Help in every form the input method can give it, character by character: each letter in either
// case and either width, each kana in hiragana, katakana or half-width katakana, and "help" typed
// with kana on (へ, then the letters it leaves).
TEST_F(Dispatch, HelpInEveryFormTheInputMethodGives) {
    const std::vector<std::vector<std::string>> latin = {
        {"H", "h", "Ｈ", "ｈ"}, {"E", "e", "Ｅ", "ｅ"}, {"L", "l", "Ｌ", "ｌ"}, {"P", "p", "Ｐ", "ｐ"}};
    const std::vector<std::vector<std::string>> kana = {{"へ", "ヘ", "ﾍ"}, {"る", "ル", "ﾙ"}, {"ぷ", "プ", "ﾌﾟ"}};
    std::vector<std::string> words;
    for (const auto& h : latin[0])
        for (const auto& e : latin[1])
            for (const auto& l : latin[2])
                for (const auto& p : latin[3]) words.push_back(h + e + l + p);
    for (const auto& he : kana[0]) {
        for (const auto& ru : kana[1])
            for (const auto& pu : kana[2]) words.push_back(he + ru + pu);
        for (const auto& l : latin[2])
            for (const auto& p : latin[3]) words.push_back(he + l + p);
    }
    EXPECT_EQ(words.size(), 256u + 27u + 48u);
    for (const std::string& word : words) {
        EXPECT_EQ(UseOf(word, true), Use::kHelp) << word;
        std::string output;
        EXPECT_EQ(RunFleet("KovalithFleet.exe " + word + " C:\\reports", true, 0, &output), 5) << word;
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(files::standin::Get("C:\\reports\\PC-A.txt"), "<missing>");
    // Near forms are passwords: other kana, a voiced mark where none is, a letter more.
    for (const char* word : {"へるぶ", "ﾍﾙﾌ", "ﾍﾙﾌﾞ", "へるぷ2", "helps", "へｌ", "ペルプ"}) EXPECT_EQ(UseOf(word, true), Use::kStart) << word;
}

// Elsewhere than on a Japanese Windows every usage is English, the start-up run's too.
TEST_F(Dispatch, TheUsageInEnglishElsewhere) {
    sys::standin::TheSystem().japanese = false;
    std::string output;
    EXPECT_EQ(RunFleet("KovalithFleet.exe -?", true, 0, &output), 5);
    EXPECT_EQ(output.substr(0, output.find("A password may be")),
              "KovalithFleet.exe: the startup script's run (lock-usb.bat), or the summary of the reports (usb-report.bat).\r\n"
              "usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]\r\n"
              "       lock-usb.bat /UNLOCK:MINUTES PASSWORD [REPORT_FOLDER]\r\n"
              "         (unlocks for 1 to 1440 minutes, then locks again by itself)\r\n"
              "       lock-usb.bat /CHANGE OLD_PASSWORD NEW_PASSWORD [REPORT_FOLDER]\r\n");
    EXPECT_NE(output.find("usage: usb-report.bat REPORT_FOLDER"), std::string::npos) << output;
}

}  // namespace
