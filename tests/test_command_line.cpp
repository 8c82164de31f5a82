// The command line as a table: argument, state before, and what is written, printed and returned.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#include "platform/testing/system.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

const std::string kUsage =
    "Using...\n /S:xxxx  ---> Lock USB\n /U:xxxx  ---> Unlock USB\n /I:      ---> Information Condition\n"
    "( xxxx:Password )\n ";
const std::string kLockedText = "Device is Locked\n", kUnlockedText = "Device is unLocked\n";
const char kStoredPassword[] = "pw";
const int kNoKey = -1;  // start before: the USBSTOR key is missing

struct Case {
    const char* name;
    std::vector<std::string> args;  // after the program's own name
    int startBefore;                // 3, 4, or kNoKey
    std::string printed;
    int exitCode;
    int startAfter;           // -1: no start value (or no key)
    std::string passAfter;    // the password stored after the run; "pw" when untouched
    // False: the argument holds a character that code page 932 can't represent exactly (Windows
    // gives "?" in its place).
    bool argumentExact = true;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public StandInTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CommandLine, Runs) {
    const Case& c = GetParam();
    CLockRegistry().SavePassword(kStoredPassword);
    if (c.startBefore == kNoKey) fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
    else fixture::SetStart(static_cast<uint32_t>(c.startBefore));
    std::string before = fixture::RawPass();

    sys::standin::TheSystem().args = {"Kovalith.exe"};
    for (const std::string& a : c.args) sys::standin::TheSystem().args.push_back(a);
    if (!c.argumentExact) sys::standin::TheSystem().inexactArgs = {1};

    // The command line runs inside the dialog's initialisation; the operator is reached only
    // when the dialog is still open after it.
    CLockDlg dlg;
    intptr_t result = 0;
    bool ended = !ReachesOperator(dlg, &result);
    bool silentAfter = dlg.m_bCommandLine;

    EXPECT_EQ(sys::standin::TheSystem().console, c.printed);
    EXPECT_TRUE(ui_standin::TheDesktop().boxes.empty()) << "the command line shows no message box";
    EXPECT_FALSE(silentAfter) << "silent mode is off once the command line is done";
    bool oneArgument = c.args.size() == 1;
    EXPECT_EQ(ended, oneArgument) << "one argument ends the dialog, anything else leaves it to the operator";
    // A dialog left to the operator is closed with Esc here: IDCANCEL, and nothing was asked.
    EXPECT_EQ(result, oneArgument ? 0 : IDCANCEL);
    EXPECT_EQ(dlg.m_nExitCode, c.exitCode);
    EXPECT_EQ(fixture::Start(), c.startAfter);
    CString stored("<none>");
    CLockRegistry().LoadPassword(stored);
    EXPECT_EQ(std::string(stored.GetString(), stored.GetLength()), c.passAfter);
    if (c.passAfter == kStoredPassword) {
        EXPECT_EQ(fixture::RawPass(), before) << "nothing rewritten";
    }
}

std::string Long(size_t n, char c = 'p') { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        Case{"no_argument", {}, 3, "", 0, 3, "pw"},
        Case{"two_arguments", {"/S:pass", "word"}, 3, "", 0, 3, "pw"},
        Case{"lock", {"/S:new"}, 3, "", kExitOk, 4, "new"},
        Case{"lock_lower_case", {"/s:new"}, 3, "", kExitOk, 4, "new"},
        Case{"lock_quoted_blank", {"/S:pass word"}, 3, "", kExitOk, 4, "pass word"},
        Case{"lock_empty_password", {"/S:"}, 3, "", kExitOk, 4, ""},
        Case{"lock_already_locked", {"/S:new"}, 4, "", kExitOk, 4, "pw"},
        Case{"lock_without_usbstor", {"/S:new"}, kNoKey, "", kExitRegistryFailed, -1, "new"},
        Case{"lock_127_bytes", {"/S:" + Long(127)}, 3, "", kExitOk, 4, Long(127)},
        Case{"lock_128_bytes_refused", {"/S:" + Long(128)}, 3, "", kExitPasswordTooLong, 3, "pw"},
        Case{"lock_10000_bytes_refused", {"/S:" + Long(10000)}, 3, "", kExitPasswordTooLong, 3, "pw"},
        Case{"lock_shift_jis", {"/S:\x83\x8d\x83\x62\x83\x4e"}, 3, "", kExitOk, 4, "\x83\x8d\x83\x62\x83\x4e"},
        // Bytes no conversion from the command line gives: they would never read back as a password.
        Case{"lock_invalid_shift_jis", {"/S:\x83"}, 3, "", kExitRegistryFailed, 3, "pw"},
        Case{"unlock", {"/U:pw"}, 4, "", kExitOk, 3, "pw"},
        Case{"unlock_lower_case", {"/u:pw"}, 4, "", kExitOk, 3, "pw"},
        Case{"unlock_wrong_password", {"/U:px"}, 4, "", kExitWrongPassword, 4, "pw"},
        Case{"unlock_prefix_of_password", {"/U:p"}, 4, "", kExitWrongPassword, 4, "pw"},
        Case{"unlock_already_unlocked", {"/U:px"}, 3, "", kExitOk, 3, "pw"},
        Case{"unlock_without_usbstor", {"/U:pw"}, kNoKey, "", kExitRegistryFailed, -1, "pw"},
        Case{"unlock_128_bytes_refused", {"/U:" + Long(128)}, 4, "", kExitPasswordTooLong, 4, "pw"},
        // The state is checked first: already in the state asked is 0, whatever the password.
        Case{"lock_128_bytes_when_locked", {"/S:" + Long(128)}, 4, "", kExitOk, 4, "pw"},
        Case{"unlock_128_bytes_when_unlocked", {"/U:" + Long(128)}, 3, "", kExitOk, 3, "pw"},
        // A character code page 932 can't hold would be stored as another ("?", or a look-alike).
        Case{"lock_not_shift_jis_refused", {"/S:??"}, 3, "", kExitPasswordNotShiftJis, 3, "pw", false},
        Case{"unlock_not_shift_jis_refused", {"/U:??"}, 4, "", kExitPasswordNotShiftJis, 4, "pw", false},
        Case{"lock_not_shift_jis_when_locked", {"/S:??"}, 4, "", kExitOk, 4, "pw", false},
        Case{"unlock_not_shift_jis_when_unlocked", {"/U:??"}, 3, "", kExitOk, 3, "pw", false},
        Case{"report_ignores_the_text_after_it", {"/I:??"}, 4, kLockedText, kExitLocked, 4, "pw", false},
        Case{"usage_not_shift_jis", {"??"}, 3, kUsage, kExitUsage, 3, "pw", false},
        Case{"report_locked", {"/I:"}, 4, kLockedText, kExitLocked, 4, "pw"},
        Case{"report_unlocked", {"/I:"}, 3, kUnlockedText, kExitUnlocked, 3, "pw"},
        Case{"report_lower_case_with_text", {"/i:anything"}, 4, kLockedText, kExitLocked, 4, "pw"},
        Case{"report_unreadable", {"/I:"}, kNoKey, kUnlockedText, kExitUnlocked, -1, "pw"},
        Case{"usage_empty", {""}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_one_character", {"/"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_two_characters", {"/S"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_no_colon", {"/Spw"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_extra_character", {"/SS:pw"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_other_separator", {"/S;pw"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_no_slash", {"S:pw"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_dash", {"-S:pw"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_other_letter", {"/X:"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_embedded_quotes", {"\"/S:pw\""}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_invalid_shift_jis", {"\x83"}, 3, kUsage, kExitUsage, 3, "pw"},
        Case{"usage_10000_bytes", {Long(10000, '/')}, 3, kUsage, kExitUsage, 3, "pw"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Runs one argument through the dialog's initialisation; returns the exit status.
int RunArgument(const std::string& argument) {
    sys::standin::TheSystem().args = {"Kovalith.exe", argument};
    CLockDlg dlg;
    dlg.DoModal();
    return dlg.m_nExitCode;
}

class CommandLineState : public StandInTest {};

// With nothing stored (no lock's key in HKLM, nor any place an earlier version kept a password),
// the stored password reads as the empty one: /U: with nothing after the colon unlocks, for any
// administrator (a lock's password is the machine's, kept in HKLM, not in an account's branch).
TEST_F(CommandLineState, EmptyPasswordUnlocksWhenNoneIsStored) {
    fixture::SetStart(4);
    EXPECT_EQ(RunArgument("/U:x"), kExitWrongPassword);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(RunArgument("/U:"), kExitOk);
    EXPECT_EQ(fixture::Start(), 3);
}

// Only a REG_DWORD of exactly 4 bytes is a lock state: anything else is not locked, and a lock
// writes a real REG_DWORD 4.
struct OddStart {
    const char* name;
    uint32_t type;
    std::string bytes;
};
void PrintTo(const OddStart& c, std::ostream* os) { *os << c.name; }
class OddStartValues : public CommandLineState, public ::testing::WithParamInterface<OddStart> {};

TEST_P(OddStartValues, AreNotLockedAndALockWritesADword) {
    fixture::SetValue(reg::kMachine, fixture::kUsbStorKey, "start", GetParam().type, GetParam().bytes);
    EXPECT_EQ(RunArgument("/I:"), kExitUnlocked);
    EXPECT_EQ(sys::standin::TheSystem().console, kUnlockedText);
    EXPECT_EQ(RunArgument("/S:pw"), kExitOk);
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(fixture::GetValue(reg::kMachine, fixture::kUsbStorKey, "start", &type, &bytes));
    EXPECT_EQ(type, reg::kDword);
    EXPECT_EQ(bytes, std::string("\x04\x00\x00\x00", 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddStartValues,
                         ::testing::Values(OddStart{"binary", reg::kBinary, std::string("\x04\x00\x00\x00", 4)},
                                           OddStart{"string", reg::kSz, std::string("\x04\x00\x00\x00", 4)},
                                           OddStart{"short_dword", reg::kDword, std::string("\x04", 1)}),
                         [](const ::testing::TestParamInfo<OddStart>& info) { return std::string(info.param.name); });

}  // namespace
