// Which stored password an unlock checks: the lock's (HKLM), else an earlier version's there; for an older version's lock the account's own, else the computer's; damaged values match nothing. Both ways in, and /C:.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control/lock_dlg.h"
#include "platform/errors.h"
#include "platform/testing/event_log.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "res/resource.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

const char kKey[] = "SOFTWARE\\Tolvane\\Kovalith";  // the account's, and earlier versions' in HKLM
const char* const kLockKey = fixture::kLockKey;
const char kSystemKey[] = "S-1-5-18\\SOFTWARE\\Tolvane\\Kovalith";
const char kDefaultKey[] = ".DEFAULT\\SOFTWARE\\Tolvane\\Kovalith";

// A Pass value as a branch holds it; absent where `present` is false.
struct Value {
    bool present;
    uint32_t type;
    std::string bytes;
};
const Value kAbsent{false, 0, ""};
// What a lock writes: the scramble (pinned byte for byte by the store's tests) as REG_SZ in a
// user's branch, as REG_BINARY in HKLM.
Value Sz(const std::string& text) {
    CString scrambled = CLockRegistry::TransformPassword(CString(text.data(), text.size()), CLockRegistry::kScramble);
    return {true, reg::kSz, std::string(scrambled.GetString(), scrambled.GetLength())};
}
Value Bin(const std::string& text) { return {true, reg::kBinary, Sz(text).bytes}; }
Value Raw(uint32_t type, const std::string& bytes) { return {true, type, bytes}; }
// Damaged values, none of which a lock writes.
const Value kDword = Raw(reg::kDword, std::string("\x04\0\0\0", 4));
Value Terminated(const std::string& text) { return Raw(reg::kSz, Sz(text).bytes + std::string(1, '\0')); }
const Value kLongSz = Raw(reg::kSz, std::string(128, 'q'));
const Value kLongBin = Raw(reg::kBinary, std::string(128, 'q'));
// 0x7D unscrambles to 0x80 at position 0: no character of code page 932.
const Value kNotText = Raw(reg::kBinary, "}");
// The first version's lock: the scramble given to RegSetValueExA as text from a zero-filled
// buffer, which Windows keeps as UTF-16 with a terminating zero unit. "pw" scrambles to 8D 85, one
// kanji (U+52AB); "aa" to 9C 9F (U+6084); "Abc1" to BC 9E 98 C9, a half-width kana, a kanji and
// another kana. "fleet" scrambles to 9B 90 9A 95 85: two kanji and a lead byte alone, which the
// conversion makes U+30FB, as it does 0x81 0x45 and every undefined pair, and it swallows the
// terminator: no one password is stored so, and the first version itself could not read it back.
const Value kFirstVersionPw = Raw(reg::kSz, std::string("\xAB\x52\0\0", 4));
const Value kFirstVersionAa = Raw(reg::kSz, std::string("\x84\x60\0\0", 4));
const Value kFirstVersionAbc1 = Raw(reg::kSz, std::string("\x7C\xFF\x08\x69\x89\xFF\0\0", 8));
const Value kFirstVersionFleet = Raw(reg::kSz, "\xF3\x5B\xCE\x56\xFB\x30");

// The event's "password checked", as a Japanese system reports it.
const std::string kMachine = "ロックのパスワード（HKLM に保存）", kOwn = "このアカウントのパスワード",
                  kComputer = "コンピュータのパスワード（SYSTEM が保存）", kNone = "なし（空のパスワード）",
                  kMachineUnreadable = "読み取れない値（HKLM のロックのパスワード）",
                  kOwnUnreadable = "読み取れない値（このアカウントのパスワード）",
                  kComputerUnreadable = "読み取れない値（SYSTEM が保存したコンピュータのパスワード）";

struct Case {
    const char* name;
    Value machine;       // HKLM
    Value own;           // the running account's
    Value system;        // HKU\S-1-5-18 (Windows XP and 2003), when that branch is loaded
    Value fallback;      // HKU\.DEFAULT
    bool systemLoaded;
    const char* denied;  // "machine", "own" or "computer": that key can't be opened; "" none
    std::string given;
    int status;          // the unlock's exit status: 0 unlocked, 1 refused
    std::string source;  // the event's "password checked"
    Value other = kAbsent;  // HKLM's other view: an earlier x86 version's lock on x64 Windows
    Value earlier = kAbsent;  // HKLM\SOFTWARE: an earlier version's lock
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Rows whose given password is empty run on the command line only: an empty password box is
// refused before any password is checked.
const Case kCases[] = {
    // A lock of this version: its password unlocks for every administrator, and nothing else does.
    {"lock_password", Bin("lock"), kAbsent, kAbsent, kAbsent, true, "", "lock", 0, kMachine},
    {"lock_password_over_a_stale_own", Bin("lock"), Sz("mine"), Sz("fleet"), kAbsent, true, "", "lock", 0, kMachine},
    {"own_no_longer_decides", Bin("lock"), Sz("mine"), kAbsent, kAbsent, true, "", "mine", 1, kMachine},
    {"empty_own_no_longer_decides", Bin("lock"), Sz(""), kAbsent, kAbsent, true, "", "", 1, kMachine},
    {"damaged_own_no_longer_decides", Bin("lock"), kDword, kAbsent, kAbsent, true, "", "lock", 0, kMachine},
    {"computers_no_longer_decides", Bin("lock"), kAbsent, Sz("fleet"), kAbsent, true, "", "fleet", 1, kMachine},
    {"empty_given_to_a_lock_password", Bin("lock"), kAbsent, kAbsent, kAbsent, true, "", "", 1, kMachine},
    {"a_lock_with_the_empty_password", Bin(""), Sz("mine"), kAbsent, kAbsent, true, "", "", 0, kMachine},
    {"a_lock_with_the_empty_password_other_given", Bin(""), kAbsent, kAbsent, kAbsent, true, "", "x", 1, kMachine},
    // The lock's password damaged: nothing matches, and nothing falls back.
    {"machine_sz", Sz("lock"), Sz("lock"), kAbsent, kAbsent, true, "", "lock", 1, kMachineUnreadable},
    {"machine_128_bytes", kLongBin, kAbsent, kAbsent, kAbsent, true, "", "", 1, kMachineUnreadable},
    {"machine_not_text", kNotText, kAbsent, Sz("fleet"), kAbsent, true, "", "fleet", 1, kMachineUnreadable},
    {"machine_key_denied", Bin("lock"), Sz("lock"), kAbsent, kAbsent, true, "machine", "lock", 1, kMachineUnreadable},
    // An earlier version's lock: the account's own...
    {"own", kAbsent, Sz("pw"), Sz("fleet"), kAbsent, true, "", "pw", 0, kOwn},
    {"own_over_computers", kAbsent, Sz("pw"), Sz("fleet"), kAbsent, true, "", "fleet", 1, kOwn},
    {"own_empty", kAbsent, Sz(""), Sz("fleet"), kAbsent, true, "", "", 0, kOwn},
    {"own_terminated", kAbsent, Terminated("pw"), Sz("fleet"), kAbsent, true, "", "fleet", 1, kOwnUnreadable},
    {"own_128_bytes", kAbsent, kLongSz, Sz("fleet"), kAbsent, true, "", "fleet", 1, kOwnUnreadable},
    {"own_dword_empty_given", kAbsent, kDword, kAbsent, kAbsent, true, "", "", 1, kOwnUnreadable},
    // ...else the computer's, from SYSTEM's branch (.DEFAULT on Windows 2000 and Wine)...
    {"computer", kAbsent, kAbsent, Sz("fleet"), kAbsent, true, "", "fleet", 0, kComputer},
    {"computer_empty_given", kAbsent, kAbsent, Sz("fleet"), kAbsent, true, "", "", 1, kComputer},
    {"default", kAbsent, kAbsent, kAbsent, Sz("fleet"), false, "", "fleet", 0, kComputer},
    {"default_not_read_where_system_loaded", kAbsent, kAbsent, kAbsent, Sz("fleet"), true, "", "fleet", 1, kNone},
    {"computer_zero_byte_binary", kAbsent, kAbsent, Raw(reg::kBinary, ""), kAbsent, true, "", "", 1, kComputerUnreadable},
    {"computer_129_bytes", kAbsent, kAbsent, Raw(reg::kSz, std::string(129, 'q')), kAbsent, true, "", "fleet", 1,
     kComputerUnreadable},
    // ...else none: the empty password, as ever.
    {"none", kAbsent, kAbsent, kAbsent, kAbsent, false, "", "", 0, kNone},
    {"none_other_given", kAbsent, kAbsent, kAbsent, kAbsent, true, "", "fleet", 1, kNone},
    // Both builds read one lock: HKLM's 64-bit view; an earlier x86 version's, in the other
    // view, where that holds none. It decides as the lock's own does.
    {"other_view", kAbsent, kAbsent, kAbsent, kAbsent, true, "", "x86", 0, kMachine, Bin("x86")},
    {"other_view_over_the_own", kAbsent, Sz(""), kAbsent, kAbsent, true, "", "", 1, kMachine, Bin("x86")},
    {"other_view_stale", Bin("new"), kAbsent, kAbsent, kAbsent, true, "", "old", 1, kMachine, Bin("old")},
    {"other_view_stale_lock_decides", Bin("new"), kAbsent, kAbsent, kAbsent, true, "", "new", 0, kMachine, Bin("old")},
    {"other_view_damaged", kAbsent, Sz("pw"), kAbsent, kAbsent, true, "", "pw", 1, kMachineUnreadable, kNotText},
    // An earlier version's lock, in HKLM\SOFTWARE as it made it: read where the lock's key holds
    // no password, and before the other view's.
    {"earlier", kAbsent, Sz("own"), kAbsent, kAbsent, true, "", "upg", 0, kMachine, kAbsent, Bin("upg")},
    {"earlier_other_given", kAbsent, Sz("own"), kAbsent, kAbsent, true, "", "own", 1, kMachine, kAbsent, Bin("upg")},
    {"earlier_empty_given", kAbsent, kAbsent, kAbsent, kAbsent, true, "", "", 1, kMachine, kAbsent, Bin("upg")},
    {"earlier_stale", Bin("new"), kAbsent, kAbsent, kAbsent, true, "", "upg", 1, kMachine, kAbsent, Bin("upg")},
    {"earlier_over_the_other_view", kAbsent, kAbsent, kAbsent, kAbsent, true, "", "x86", 1, kMachine, Bin("x86"),
     Bin("upg")},
    {"earlier_damaged", kAbsent, Sz("pw"), kAbsent, kAbsent, true, "", "pw", 1, kMachineUnreadable, Bin("x86"),
     kNotText},
    // The first version stored the scramble through RegSetValueExA: the one password whose
    // scramble alone is stored so matches.
    {"own_first_version", kAbsent, kFirstVersionPw, kAbsent, kAbsent, true, "", "pw", 0, kOwn},
    {"own_first_version_other", kAbsent, kFirstVersionPw, kAbsent, kAbsent, true, "", "px", 1, kOwn},
    {"own_first_version_empty", kAbsent, kFirstVersionPw, kAbsent, kAbsent, true, "", "", 1, kOwn},
    {"own_first_version_aa", kAbsent, kFirstVersionAa, kAbsent, kAbsent, true, "", "aa", 0, kOwn},
    {"own_first_version_abc1", kAbsent, kFirstVersionAbc1, kAbsent, kAbsent, true, "", "Abc1", 0, kOwn},
    {"computer_first_version_abc1", kAbsent, kAbsent, kFirstVersionAbc1, kAbsent, true, "", "Abc1", 0, kComputer},
    {"default_first_version", kAbsent, kAbsent, kAbsent, kFirstVersionPw, false, "", "pw", 0, kComputer},
    // Where several byte strings are stored so, none matches: not the password, not a look-alike.
    {"computer_first_version_lossy", kAbsent, kAbsent, kFirstVersionFleet, kAbsent, true, "", "fleet", 1,
     kComputerUnreadable},
    {"computer_first_version_lossy_lookalike", kAbsent, kAbsent, kFirstVersionFleet, kAbsent, true, "", "fleez", 1,
     kComputerUnreadable},
    // Without the terminator the bytes are a later version's, the scramble itself: "aa" scrambles
    // to 9C 9F, which as UTF-16 (U+9F9C) is also what RegSetValueExA stores for EA 9D, the
    // scramble of 0x17 "_"; only "aa" matches.
    {"both_forms_as_stored", kAbsent, Sz("aa"), kAbsent, kAbsent, true, "", "aa", 0, kOwn},
    {"both_forms_first_version", kAbsent, Sz("aa"), kAbsent, kAbsent, true, "", "\x17_", 1, kOwn},
    // A zero unit inside is no text of the first version's, which ended at its first zero byte;
    // nor is a zero unit alone (what reg export and import leave of a value).
    {"own_zero_unit", kAbsent, Raw(reg::kSz, std::string("\0\0\xAB\x52\0\0", 6)), Sz("fleet"), kAbsent, true, "", "", 1,
     kOwnUnreadable},
    {"own_zero_unit_inside", kAbsent, Raw(reg::kSz, std::string("\xAB\x52\0\0\xAB\x52\0\0", 8)), kAbsent, kAbsent, true,
     "", "pw", 1, kOwnUnreadable},
    {"own_zero_unit_inside_empty_given", kAbsent, Raw(reg::kSz, std::string("\xAB\x52\0\0\xAB\x52\0\0", 8)), kAbsent,
     kAbsent, true, "", "", 1, kOwnUnreadable},
    {"own_zero_unit_alone", kAbsent, Raw(reg::kSz, std::string("\0\0", 2)), kAbsent, kAbsent, true, "", "", 1,
     kOwnUnreadable},
    // A user's key that can't be opened holds none.
    {"own_key_denied", kAbsent, Sz("pw"), Sz("fleet"), kAbsent, true, "own", "fleet", 0, kComputer},
    {"computer_key_denied", kAbsent, kAbsent, Sz("fleet"), Sz("fleet"), true, "computer", "", 0, kNone},
};

void Put(reg::Root root, const char* path, const Value& v) {
    if (v.present) fixture::SetValue(root, path, "Pass", v.type, v.bytes);
}
std::string Now(reg::Root root, const char* path) { return fixture::Bytes(root, path, "Pass"); }
std::string Expected(const Value& v) { return v.present ? v.bytes : std::string("<missing>"); }

class StoredPasswords : public StandInTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        const Case& c = std::get<0>(GetParam());
        fixture::SetStart(4);
        if (c.machine.present) fixture::SetLockValue("Pass", c.machine.type, c.machine.bytes);
        if (c.earlier.present) fixture::SetEarlierLockValue(reg::kMachine, "Pass", c.earlier.type, c.earlier.bytes);
        if (c.other.present) fixture::SetEarlierLockValue(reg::kMachineOther, "Pass", c.other.type, c.other.bytes);
        Put(reg::kUser, kKey, c.own);
        if (c.systemLoaded) {
            fixture::SetValue(reg::kUsers, "S-1-5-18\\Control Panel", "x", reg::kDword, fixture::Dword(0));
            Put(reg::kUsers, kSystemKey, c.system);
        }
        Put(reg::kUsers, kDefaultKey, c.fallback);
        const std::string denied = c.denied;
        if (denied == "machine") reg::standin::DenyOpen(reg::kMachine, kLockKey);
        if (denied == "own") reg::standin::DenyOpen(reg::kUser, kKey);
        if (denied == "computer") {
            reg::standin::DenyOpen(reg::kUsers, kSystemKey);
            reg::standin::DenyOpen(reg::kUsers, kDefaultKey);
        }
    }
    // Nothing is stored by an unlock or a check, in any branch.
    void ExpectNothingStored() {
        const Case& c = std::get<0>(GetParam());
        EXPECT_EQ(Now(reg::kMachine, kLockKey), Expected(c.machine));
        EXPECT_EQ(Now(reg::kMachine, kKey), Expected(c.earlier));
        EXPECT_EQ(Now(reg::kMachineOther, kKey), Expected(c.other));
        EXPECT_EQ(Now(reg::kUser, kKey), Expected(c.own));
        EXPECT_EQ(Now(reg::kUsers, kDefaultKey), Expected(c.fallback));
    }
};

TEST_P(StoredPasswords, UnlocksWithTheLocksPasswordOnly) {
    const Case& c = std::get<0>(GetParam());
    const bool commandLine = std::get<1>(GetParam());
    CLockDlg dlg;
    if (commandLine) {
        sys::standin::TheSystem().args = {"Kovalith.exe", "/U:" + c.given};
        dlg.DoModal();
    } else {
        RunMain(dlg, [&](CLockDlg& d) {
            d.SetDlgItemText(IDC_PASSWORD, c.given.c_str());
            ui_standin::Click(d, IDC_UNLOCK);
        });
    }
    EXPECT_EQ(dlg.m_nExitCode, c.status);
    EXPECT_EQ(fixture::Start(), c.status == 0 ? 3 : 4);
    const auto& events = evlog::standin::TheLog().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.status == 0 ? 0x400003E9u : 0x800003EAu);
    // An unlock tells whether its record was stored, and its end (none); a refusal has neither.
    ASSERT_EQ(events[0].strings.size(), c.status == 0 ? 6u : 4u);
    EXPECT_EQ(events[0].strings[2], "4") << "start before, or now";
    EXPECT_EQ(events[0].strings[3], c.source);
    if (c.status == 0) {
        EXPECT_EQ(events[0].strings[4], std::string(c.denied) == "machine" ? "" : "HKLM に保存しました");
        EXPECT_EQ(events[0].strings[5], "なし");
    }
    ExpectNothingStored();
}

// /C: answers what the unlock would, changing nothing and reporting nothing: 0 the password
// unlocks, 1 it does not, 13 the stored password can't be read.
TEST_P(StoredPasswords, TheCheckAnswersAsTheUnlockWouldDecide) {
    const Case& c = std::get<0>(GetParam());
    if (!std::get<1>(GetParam())) return;  // a command-line argument only; each case runs once
    sys::standin::TheSystem().args = {"Kovalith.exe", "/C:" + c.given};
    CLockDlg dlg;
    dlg.DoModal();
    const bool unreadable = c.source.compare(0, std::string("読み取れない値").size(), "読み取れない値") == 0;
    EXPECT_EQ(dlg.m_nExitCode, unreadable ? 13 : c.status);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_TRUE(evlog::standin::TheLog().events.empty());
    EXPECT_EQ(sys::standin::TheSystem().console, "");
    ExpectNothingStored();
}

std::vector<std::tuple<Case, bool>> Runs() {
    std::vector<std::tuple<Case, bool>> runs;
    for (const Case& c : kCases) {
        runs.emplace_back(c, true);
        if (!c.given.empty()) runs.emplace_back(c, false);
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Table, StoredPasswords, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_command_line" : "_dialog");
                         });

// Administrator A locks; administrator B, whose own branch holds another password (or none),
// unlocks with A's, on both ways in. An unlock stores nothing, so the lock's password stays.
TEST_F(StandInTest, AnotherAdministratorUnlocksWithTheLocksPassword) {
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:A-only"};
    CLockDlg().DoModal();
    ASSERT_EQ(fixture::Start(), 4);
    // B: another account, with a stale password of its own, at the keyboard.
    sys::standin::TheSystem().args = {"Kovalith.exe"};
    fixture::SetValue(reg::kUser, kKey, "Pass", reg::kSz, Sz("B-old").bytes);
    CLockDlg dlg;
    RunMain(dlg, [](CLockDlg& d) {
        d.SetDlgItemText(IDC_PASSWORD, "A-only");
        ui_standin::Click(d, IDC_UNLOCK);
    });
    EXPECT_EQ(dlg.m_nExitCode, 0);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(Now(reg::kMachine, kLockKey), Bin("A-only").bytes);
}

// Every lock stores its password in HKLM in a key for Administrators and SYSTEM only; one found
// where the lock's key goes that a lock did not make (here by hand, with the default rights) is
// not kept: it is made anew, with nothing of what it held. The account's copy stays, for earlier
// versions.
TEST_F(StandInTest, ALockStoresItsPasswordForTheMachine) {
    fixture::SetValue(reg::kMachine, kLockKey, "Other", reg::kDword, fixture::Dword(1));
    ASSERT_FALSE(reg::standin::Protected(reg::kMachine, kLockKey));
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:fleet"};
    CLockDlg().DoModal();
    EXPECT_EQ(fixture::Start(), 4);
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(fixture::GetValue(reg::kMachine, kLockKey, "Pass", &type, &bytes));
    EXPECT_EQ(type, reg::kBinary);
    EXPECT_EQ(bytes, Bin("fleet").bytes);
    ASSERT_TRUE(fixture::GetValue(reg::kMachine, kLockKey, "Date", &type, &bytes));
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "Other"), "<missing>");
    EXPECT_TRUE(reg::standin::Protected(reg::kMachine, kLockKey));
    EXPECT_TRUE(reg::standin::Protected(reg::kMachine, "SYSTEM\\Tolvane"));
    EXPECT_EQ(fixture::RawPass(), Sz("fleet").bytes);
    // A lock's key as a lock made it is kept, with what it holds.
    fixture::SetLockValue("LastUnlock", reg::kBinary, "record");
    fixture::SetStart(3);
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:again"};
    CLockDlg().DoModal();
    EXPECT_EQ(Now(reg::kMachine, kLockKey), Bin("again").bytes);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "LastUnlock"), "record");
}

// Where the key can't be made the administrators', nothing is stored there and nothing is locked.
TEST_F(StandInTest, ALockWhoseKeyCantBeProtectedStoresNothing) {
    reg::standin::FailProtect(true);
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:fleet"};
    CLockDlg dlg;
    dlg.DoModal();
    reg::standin::FailProtect(false);
    EXPECT_EQ(dlg.m_nExitCode, kExitRegistryFailed);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_EQ(Now(reg::kMachine, kLockKey), "<missing>");
    EXPECT_EQ(fixture::RawPass(), "<missing>");
}

// A lock leaves no lock where earlier versions kept theirs (HKLM\SOFTWARE, in both views), so that
// none comes back: x86 /S:A, x86 /U:A, x64 /S:B, then /U:A is refused. Their keys go whole: a
// handle anyone kept on them from before reaches nothing.
TEST_F(StandInTest, ALockLeavesNoEarlierLock) {
    reg::Key held[2] = {};
    const reg::Root roots[2] = {reg::kMachine, reg::kMachineOther};
    for (int i = 0; i < 2; ++i) {
        fixture::SetEarlierLockValue(roots[i], "Pass", reg::kBinary, Bin("A").bytes);
        fixture::SetEarlierLockValue(roots[i], "Date", reg::kBinary, std::string(8, '\1'));
        fixture::SetEarlierLockValue(roots[i], "LastUnlock", reg::kBinary, "record");
        held[i] = reg::standin::Hold(roots[i], kKey);
    }
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:B"};
    CLockDlg().DoModal();
    ASSERT_EQ(fixture::Start(), 4);
    EXPECT_EQ(Now(reg::kMachine, kLockKey), Bin("B").bytes);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(fixture::KeyExists(roots[i], kKey)) << roots[i];
        EXPECT_EQ(reg::Set(held[i], "Pass", reg::kBinary, "x", 1), errors::kKeyDeleted) << roots[i];
        reg::standin::Release(held[i]);
    }
    for (const char* given : {"A", "B"}) {
        sys::standin::TheSystem().args = {"Kovalith.exe", std::string("/C:") + given};
        CLockDlg check;
        check.DoModal();
        EXPECT_EQ(check.m_nExitCode, given == std::string("B") ? 0 : 1) << given;
    }
}

// Whatever is where the lock's key goes and is not as a lock makes it (an administrator's tool may
// leave anything there: other rights, a volatile key, a link) is deleted and made anew; only where
// it can't be deleted, even taken back, does the lock give 2, with nothing locked.
struct KeyCase {
    const char* name;
    bool denied;        // a DACL that shuts the administrators out
    reg::KeyKind kind;  // as the key was found
    bool takeBackFails;
    int status;
    bool above = false;  // the key above it, SYSTEM\Tolvane, is of that kind too
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class LockKey : public StandInTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LockKey, IsMadeAnewBeforeTheLockStores) {
    const KeyCase& c = GetParam();
    fixture::SetValue(reg::kMachine, kLockKey, "Pass", reg::kBinary, Bin("old").bytes);
    reg::standin::MakeKind(reg::kMachine, kLockKey, c.kind);
    if (c.above) reg::standin::MakeKind(reg::kMachine, "SYSTEM\\Tolvane", c.kind);
    if (c.denied) reg::standin::DenyOpen(reg::kMachine, kLockKey);
    reg::standin::FailTakeBack(c.takeBackFails);
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:fleet"};
    CLockDlg dlg;
    dlg.DoModal();
    reg::standin::FailTakeBack(false);
    EXPECT_EQ(dlg.m_nExitCode, c.status);
    EXPECT_EQ(fixture::Start(), c.status == 0 ? 4 : 3);
    const auto& events = evlog::standin::TheLog().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.status == 0 ? 0x400003E8u : 0xC00003ECu);
    if (c.status != 0) {
        ASSERT_EQ(events[0].strings.size(), 6u);
        EXPECT_EQ(events[0].strings[3], "Pass");
        EXPECT_EQ(events[0].strings[4], "5");
        EXPECT_EQ(events[0].strings[5], "保存できませんでした（前のパスワードのままです）");
        return;
    }
    for (const char* path : {"SYSTEM\\Tolvane", kLockKey}) {
        reg::KeyFacts now;
        ASSERT_EQ(reg::Inspect(reg::kMachine, path, &now), 0) << path;
        EXPECT_EQ(now.kind, reg::kPlainKey) << path;
        EXPECT_EQ(now.owner, reg::kOwnedByAdministrators) << path;
        EXPECT_TRUE(now.administratorsOnly) << path;
    }
    EXPECT_EQ(Now(reg::kMachine, kLockKey), Bin("fleet").bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, LockKey,
                         ::testing::Values(KeyCase{"plain", false, reg::kPlainKey, false, 0},
                                           KeyCase{"denied", true, reg::kPlainKey, false, 0},
                                           KeyCase{"denied_for_good", true, reg::kPlainKey, true, 2},
                                           KeyCase{"volatile", false, reg::kVolatileKey, false, 0},
                                           KeyCase{"volatile_above", false, reg::kVolatileKey, false, 0, true},
                                           KeyCase{"link", false, reg::kLinkKey, false, 0},
                                           KeyCase{"denied_link", true, reg::kLinkKey, false, 0}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
