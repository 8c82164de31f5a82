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
    "レポートフォルダはフル パスで指定します（例: \\\\server\\usb-report）。\r\n"
    "スタートアップ スクリプト（SYSTEM）としてではなく手動で実行するときは、最初に /BYHAND を付けます（/UNLOCK:分 には不要です）。\r\n";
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
        asked.clear();
        locked = false;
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
    // As a start runs it (SYSTEM), and as an administrator runs it by hand with /BYHAND first:
    // the first word's rule guards both. By hand nothing refused writes a report.
    for (const bool system : {true, false})
        for (const Case& c : cases) {
            const std::string line = system ? c.line
                                     : c.line.compare(0, exe.size(), exe) == 0 ? exe + "/BYHAND " + c.line.substr(exe.size())
                                                                               : c.line + " /BYHAND";
            SCOPED_TRACE(line);
            SetUp();
            sys::standin::TheSystem().tokenUser = system ? sys::standin::kLocalSystem : sys::standin::kAnAdministrator;
            asked.clear();
            locked = false;
            std::string output;
            const int status = RunFleet(line, c.exact, 100 * 864000000000ull, &output);
            const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
            const Outcome outcome = !system && c.outcome == Outcome::kRefused ? Outcome::kRefusedNoReport : c.outcome;
            const std::string refusedLock = "PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;-;lock;-;-;-;-;-;-;-;arguments;1.0.0.9\r\n";
            switch (outcome) {
            case Outcome::kHelp:
            case Outcome::kSummaryUsage:
                EXPECT_EQ(status, 5);
                {
                    // The summary's usage names the argument it did not understand.
                    const std::string usage = outcome == Outcome::kHelp ? kHelp
                                              : c.why ? "引数 " + std::string(c.why) + " を解釈できませんでした。\r\n" + kSummary
                                                      : std::string(kSummary);
                    // As SYSTEM, a line may follow: the refusal's report that could not be written.
                    EXPECT_EQ(system ? output.substr(0, usage.size()) : output, usage);
                }
                EXPECT_TRUE(asked.empty());
                // A policy's help word (with a folder after it) is a start refused; by hand, nothing.
                if (system && outcome == Outcome::kHelp && report != "<missing>") { EXPECT_EQ(report, refusedLock); }
                else { EXPECT_EQ(report, "<missing>"); }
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
                if (outcome == Outcome::kRefusedNoReport) EXPECT_EQ(report, "<missing>");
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
        sys::standin::TheSystem().tokenUser = system ? sys::standin::kLocalSystem : sys::standin::kAnAdministrator;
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

// The first words a hand may type, by class: the fleet's passwords; help words; the switches'
// names; and one slip of each: the key beside "/" on a JIS keyboard (\ ￥ ＼), "/?" and "-?" typed
// with kana on (め・ ほ・), a letter left out, doubled or swapped, a colon after a name, a name
// quoted with a blank, a help word with a mark after it, and the slips of /BYHAND itself.
enum class Kind { kPassword, kHelp, kSwitch, kSlip };
struct Word1 {
    const char* word;
    Kind kind;
};
const Word1 kFirstWords[] = {
    {"secret", Kind::kPassword}, {"Usb-2026", Kind::kPassword}, {"ヘルプデスク", Kind::kPassword},
    {"\x95\x5C\x83\x5C\x94\x5C", Kind::kPassword} /* 表ソ能 */, {"#Usb-2026?", Kind::kPassword},
    {"ＡＢ", Kind::kPassword}, {"Help2026", Kind::kPassword}, {"/PASSFILE:C:\\pw.txt", Kind::kPassword},
    {"?", Kind::kHelp}, {"/?", Kind::kHelp}, {"-?", Kind::kHelp}, {"help", Kind::kHelp}, {"HELP", Kind::kHelp},
    {"ヘルプ", Kind::kHelp}, {"へｌｐ", Kind::kHelp}, {"／？", Kind::kHelp}, {"？", Kind::kHelp}, {"ﾍﾙﾌﾟ", Kind::kHelp},
    {"/UNLOCK", Kind::kSwitch}, {"/unlock", Kind::kSwitch}, {"/CHANGE", Kind::kSwitch}, {"/SUMMARY", Kind::kSwitch},
    {"SUMMARY", Kind::kSwitch}, {"BYHAND", Kind::kSwitch},
    {"\\?", Kind::kSlip}, {"￥？", Kind::kSlip}, {"＼？", Kind::kSlip}, {"\\UNLOCK", Kind::kSlip}, {"￥UNLOCK", Kind::kSlip},
    {"＼SUMMARY", Kind::kSlip}, {"\\CHANGE", Kind::kSlip}, {"￥BYHAND", Kind::kSlip}, {"\\BYHAND", Kind::kSlip},
    {"め・", Kind::kSlip}, {"ほ・", Kind::kSlip}, {"め？", Kind::kSlip},
    {"/UNLCK", Kind::kSlip}, {"/UNLLOCK", Kind::kSlip}, {"/UNLCOK", Kind::kSlip}, {"/SUMMAR", Kind::kSlip},
    {"/CHAGNE", Kind::kSlip}, {"hep", Kind::kSlip}, {"helpp", Kind::kSlip}, {"hlep", Kind::kSlip}, {"ヘプ", Kind::kSlip},
    {"ヘルルプ", Kind::kSlip}, {"ルヘプ", Kind::kSlip},
    {"/UNLOCK:", Kind::kSlip}, {"/CHANGE:", Kind::kSlip}, {"/SUMMARY:", Kind::kSlip}, {"/BYHAND:", Kind::kSlip},
    {"\"/UNLOCK \"", Kind::kSlip}, {"\" /CHANGE\"", Kind::kSlip}, {"\"/BYHAND \"", Kind::kSlip},
    {"help。", Kind::kSlip}, {"ヘルプ.", Kind::kSlip}, {"help!", Kind::kSlip}, {"ヘルプ！", Kind::kSlip},
    {"/BYHAN", Kind::kSlip}, {"/BYHANDD", Kind::kSlip}, {"/BYHNAD", Kind::kSlip}, {"-BYHAND", Kind::kSlip},
    {"／ＢＹＨＡＮＤ", Kind::kSlip}, {"・BYHAND", Kind::kSlip},
};

// The decision over who runs it (LocalSystem as a start does, an administrator, another account)
// × the hand switch given or not × every class of first word, with what may follow it. Without
// /BYHAND and not as SYSTEM nothing whatever is done: no lock, no run of Kovalith, no report, no
// copy. With it, or as SYSTEM, the fleet's passwords lock and report, and no help word or
// switch's name ever locks.
TEST_F(Dispatch, OnlyAStartOrAHandRunAskedForActs) {
    const char* const accounts[] = {sys::standin::kLocalSystem, sys::standin::kAnAdministrator, sys::standin::kAnotherUser};
    const char* const tails[] = {" C:\\reports", " secret C:\\reports", " old secret C:\\reports", ""};
    const std::string copy = "C:\\Program Files\\Kovalith\\Kovalith.exe";
    int runs = 0, locks = 0;
    for (const char* account : accounts)
        for (const bool hand : {false, true})
            for (const Word1& w : kFirstWords)
                for (const char* tail : tails) {
                    const std::string line = std::string("KovalithFleet.exe ") + (hand ? "/BYHAND " : "") + w.word + tail;
                    SCOPED_TRACE(line + " as " + account);
                    SetUp();
                    sys::standin::TheSystem().tokenUser = account;
                    if (account == std::string(sys::standin::kAnotherUser)) sys::standin::TheSystem().token.groups.clear();
                    std::string output;
                    const int status = RunFleet(line, true, 0, &output);
                    const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
                    ++runs;
                    locks += locked;
                    const bool system = account == std::string(sys::standin::kLocalSystem);
                    const bool summary = std::string(w.word) == "/SUMMARY";  // the summary runs for anyone
                    if (!system && !hand) {
                        if (!summary) { EXPECT_EQ(status, 5); }
                        EXPECT_TRUE(asked.empty());
                        EXPECT_FALSE(locked);
                        EXPECT_EQ(report, "<missing>");
                        EXPECT_EQ(files::standin::Get(copy), "<missing>");
                        if (!summary) { EXPECT_TRUE(output.compare(0, 7, "使い方:") == 0 || output.compare(0, 18, "KovalithFleet.exe:") == 0) << output; }
                        // A password typed by hand: the start-up run's usage and how to run it.
                        if (w.kind == Kind::kPassword) {
                            EXPECT_EQ(output, std::string(kStart) +
                                                  "ロック、/UNLOCK、/CHANGE は、コンピュータのスタートアップ スクリプト（SYSTEM アカウント）として実行したときだけ行います。\r\n"
                                                  "1 台で手動で試すときは、最初に /BYHAND を付けます（例: lock-usb.bat /BYHAND パスワード \\\\server\\usb-report）。"
                                                  "何もしませんでした（終了コード 5）。\r\n");
                        }
                        continue;
                    }
                    // By hand, a report only where Kovalith was asked, or the run found it can't
                    // be (not an administrator); as a start, every start with a report folder reports.
                    if (!*tail) { EXPECT_EQ(report, "<missing>"); }
                    else if ((!system || hand) && account != std::string(sys::standin::kAnotherUser)) {
                        EXPECT_EQ(report != "<missing>", !asked.empty());
                    } else if (!system || hand) {
                        // Another account that asked by hand: a report only of what its run found (status 8).
                        if (report != "<missing>") { EXPECT_EQ(report.find(";unknown;8;"), 24u) << report; }
                    }
                    else if (!summary) { EXPECT_NE(report, "<missing>"); }
                    if (w.kind == Kind::kHelp || (w.kind == Kind::kSwitch && tail == tails[0])) {
                        EXPECT_FALSE(locked);
                        if (w.kind == Kind::kHelp) { EXPECT_EQ(status, 5); }
                    }
                    if (w.kind == Kind::kPassword && tail == tails[0]) {
                        const bool admin = account != std::string(sys::standin::kAnotherUser);
                        EXPECT_EQ(locked, admin) << output;
                        EXPECT_EQ(status, admin ? 0 : 8) << output;
                        if (admin) { EXPECT_EQ(report.find("PC-A;2026/12/13 08:05:09;locked;0;4;not locked;"), 0u) << report; }
                    }
                }
    EXPECT_EQ(runs, 3 * 2 * static_cast<int>(sizeof kFirstWords / sizeof kFirstWords[0]) * 4);
    EXPECT_GT(locks, 0);
}

// /CHANGE's new password by the rule a start's password goes by: a word the start would refuse
// as its first (ヘルプ, SUMMARY, a mark first) is refused as the new one, and nothing is asked of
// Kovalith, so that no later start ends in the usage.
TEST_F(Dispatch, ANewPasswordAStartWouldRefuseIsRefused) {
    int taken = 0, refused = 0;
    for (const bool hand : {false, true})
        for (const Word1& w : kFirstWords) {
            SCOPED_TRACE(std::string(w.word) + (hand ? " by hand" : " at a start"));
            const std::string prefix = hand ? "KovalithFleet.exe /BYHAND " : "KovalithFleet.exe ";
            SetUp();
            sys::standin::TheSystem().tokenUser = hand ? sys::standin::kAnAdministrator : sys::standin::kLocalSystem;
            std::string output;
            RunFleet(prefix + w.word + " C:\\reports", true, 0, &output);
            const bool startRuns = !asked.empty();
            SetUp();
            sys::standin::TheSystem().tokenUser = hand ? sys::standin::kAnAdministrator : sys::standin::kLocalSystem;
            locked = true;
            output.clear();
            const int status = RunFleet(prefix + "/CHANGE fleet " + w.word + " C:\\reports", true, 0, &output);
            EXPECT_EQ(!asked.empty(), startRuns) << output;
            if (!startRuns) {
                EXPECT_EQ(status, 5);
                EXPECT_EQ(output.compare(0, std::string(kStart).size(), kStart), 0) << output;
                const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
                EXPECT_EQ(report, hand ? "<missing>"
                                       : "PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;-;change;-;-;-;-;-;-;-;arguments;1.0.0.9\r\n");
            }
            (startRuns ? taken : refused)++;
        }
    EXPECT_GT(taken, 10);
    EXPECT_GT(refused, 40);
    // The ones the issue met, by name.
    for (const char* word : {"ヘルプ", "SUMMARY", "help", "／？"}) {
        SetUp();
        sys::standin::TheSystem().tokenUser = sys::standin::kLocalSystem;
        std::string output;
        EXPECT_EQ(RunFleet(std::string("KovalithFleet.exe /CHANGE fleet ") + word + " C:\\reports", true, 0, &output), 5) << word;
        EXPECT_TRUE(asked.empty()) << word;
    }
}

// A blank at either end of a file switch's value (ASCII's, a tab, the input method's full-width
// one) is never part of a file's name: the usage, 5, no file written; the same name without it
// is taken.
TEST_F(Dispatch, ABlankAtEitherEndOfAFilesNameIsRefused) {
    const std::string blanks[][2] = {{" ", ""}, {"", " "}, {"\t", ""}, {"", "\t"}, {"\x81\x40", ""}, {"", "\x81\x40"}, {"\x81\x40\x81\x40", "\x81\x40"}};
    int refusedRuns = 0;
    for (const char* name : {"/CSV:", "/HTML:", "/HISTORY:", "/EXPECT:"}) {
        for (const auto& blank : blanks) {
            SetUp();
            files::standin::Put("C:\\reports\\PC-A.txt", "PC-A;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
            files::standin::MakeFolder("C:\\out");
            files::standin::Put("C:\\list\\pcs.txt", "PC-A\r\n");
            const std::string file = std::string(name) == "/EXPECT:" ? "C:\\list\\pcs.txt" : "C:\\out\\f.txt";
            const std::string arg = "\"" + std::string(name) + blank[0] + file + blank[1] + "\"";
            SCOPED_TRACE(arg);
            std::string output;
            EXPECT_EQ(RunFleet("KovalithFleet.exe /SUMMARY C:\\reports " + arg, true, 0, &output), 5);
            // The argument named, as typed, and why; then the usage.
            EXPECT_EQ(output, std::string(name) + blank[0] + file + blank[1] +
                                  ": 値の先頭か末尾に空白があります（全角の空白を含みます）。\r\n" + kSummary);
            for (const auto& f : files::standin::TheDisk().files) EXPECT_NE(f.first.compare(0, 7, "c:\\out\\"), 0) << f.first;
            ++refusedRuns;
        }
        // The same name without a blank is the file's.
        SetUp();
        files::standin::Put("C:\\reports\\PC-A.txt", "PC-A;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n");
        files::standin::MakeFolder("C:\\out");
        files::standin::Put("C:\\list\\pcs.txt", "PC-A\r\n");
        std::string output;
        const std::string file = std::string(name) == "/EXPECT:" ? "C:\\list\\pcs.txt" : "C:\\out\\f.txt";
        EXPECT_NE(RunFleet("KovalithFleet.exe /SUMMARY C:\\reports " + std::string(name) + file, true, 0, &output), 5) << output;
    }
    // /PASSFILE:, first or as the new password: the usage naming the argument; a report of the
    // refusal only at a start.
    for (const bool system : {true, false})
        for (const auto& blank : blanks)
            for (const std::string& before : {std::string(), std::string("/CHANGE old ")}) {
                SetUp();
                sys::standin::TheSystem().tokenUser = system ? sys::standin::kLocalSystem : sys::standin::kAnAdministrator;
                const std::string arg = "\"/PASSFILE:" + blank[0] + "C:\\pw.txt" + blank[1] + "\"";
                SCOPED_TRACE(before + arg);
                std::string output;
                EXPECT_EQ(RunFleet("KovalithFleet.exe " + std::string(system ? "" : "/BYHAND ") + before + arg + " C:\\reports", true, 0, &output), 5);
                EXPECT_TRUE(asked.empty());
                EXPECT_EQ(output, kStart + arg.substr(1, arg.size() - 2) + ": 値の先頭か末尾に空白があります（全角の空白を含みます）。\r\n");
                EXPECT_EQ(files::standin::Get("C:\\reports\\PC-A.txt") == "<missing>", !system);
                ++refusedRuns;
            }
    EXPECT_EQ(refusedRuns, 4 * 7 + 2 * 7 * 2);
}

// What a person typed that ends in the usage or a refusal before Kovalith is asked leaves the
// PC's report as it was, with /BYHAND too; the same at a start reports the refusal.
TEST_F(Dispatch, ARunRefusedByHandLeavesTheReport) {
    const std::string earlier = "PC-A;2026/12/12 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n";
    const char* const lines[] = {
        "/UNLOCK:\x82\x52\x82\x4F secret C:\\reports",  // full-width minutes
        "/UNLOCK:30\x81\x40 secret C:\\reports",         // the input method's blank
        "/UNLOCK:\x81\x40\x33\x30 secret C:\\reports",
        "/UNLOCK /? C:\\reports",
        "/CHANGE \x81\x5E\x81\x48 C:\\reports",  // ／？
        "/CHANGE old \x83\x77\x83\x8B\x83\x76 C:\\reports",  // ヘルプ as the new password
        "/PASSFILE:C:\\none.txt C:\\reports",
        "/UNLOCK:30 /PASSFILE:C:\\none.txt C:\\reports",
    };
    int runs = 0;
    for (const char* hand : {"", "/BYHAND "})
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(hand) + line);
            SetUp();
            files::standin::Put("C:\\reports\\PC-A.txt", earlier);
            std::string output;
            EXPECT_EQ(RunFleet(std::string("KovalithFleet.exe ") + hand + line, true, 0, &output), 5);
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(files::standin::Get("C:\\reports\\PC-A.txt"), earlier);
            EXPECT_EQ(files::standin::Get("C:\\Program Files\\Kovalith\\Kovalith.exe"), "<missing>");
            // The start's own run says it was refused.
            SetUp();
            sys::standin::TheSystem().tokenUser = sys::standin::kLocalSystem;
            files::standin::Put("C:\\reports\\PC-A.txt", earlier);
            output.clear();
            EXPECT_EQ(RunFleet(std::string("KovalithFleet.exe ") + line, true, 0, &output), 5);
            EXPECT_TRUE(asked.empty());
            const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
            EXPECT_EQ(report.compare(0, 45, "PC-A;2026/12/13 08:05:09;unknown;5;-;unknown;"), 0) << report;
            ++runs;
        }
    EXPECT_EQ(runs, 16);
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

// Every password on the line, wherever it stands, is read by the rule of a start's first word: a
// help word or a switch's name typed as /UNLOCK's (or /UNLOCK:minutes', or /CHANGE's old) password
// is a slip; and a report folder with a blank at an end is no folder. Each: the usage, 5, nothing
// asked of Kovalith, the report as it was; by hand and at a start alike (at a start, the refusal's
// report where the folder is one).
TEST_F(Dispatch, EveryPasswordOnTheLineAndTheFolderByTheStartsRule) {
    const std::string good = "PC-A;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;1.0.0.9\r\n";
    const char* const slips[] = {"ヘルプ", "SUMMARY", "ｈｅｌｐ", "へlp", "／？", "unlock", "BYHAND"};
    std::vector<std::string> lines;
    for (const char* slip : slips) {
        lines.push_back(std::string("/UNLOCK ") + slip + " C:\\reports");
        lines.push_back(std::string("/UNLOCK:60 ") + slip + " C:\\reports");
        lines.push_back(std::string("/CHANGE ") + slip + " fleet2 C:\\reports");
    }
    for (const char* blank : {"\x81\x40", " "})
        for (const char* head : {"", "/UNLOCK ", "/UNLOCK:60 ", "/CHANGE fleet "})
            lines.push_back(std::string(head) + "fleet \"C:\\reports" + blank + "\"");
    for (const bool system : {false, true})
        for (const std::string& line : lines) {
            SCOPED_TRACE(line + (system ? " (as SYSTEM)" : " (by hand)"));
            SetUp();
            files::standin::Put("C:\\reports\\PC-A.txt", good);
            sys::standin::TheSystem().tokenUser = system ? sys::standin::kLocalSystem : sys::standin::kAnAdministrator;
            std::string output;
            EXPECT_EQ(RunFleet("KovalithFleet.exe " + std::string(system ? "" : "/BYHAND ") + line, true, 0, &output), 5);
            EXPECT_EQ(output.compare(0, std::string(kStart).size(), kStart), 0) << output;
            EXPECT_TRUE(asked.empty());
            EXPECT_FALSE(locked);
            const std::string report = files::standin::Get("C:\\reports\\PC-A.txt");
            if (!system || line.find('"') != std::string::npos) EXPECT_EQ(report, good);
            else EXPECT_NE(report.find(";arguments;"), std::string::npos) << report;
        }
}
