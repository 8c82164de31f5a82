// Keys planted before Kovalith ran (links, volatile keys, another account's keys, in either view of HKLM) under every operation that writes: nothing goes through them, and the lock's key ends as the administrators' own.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "control/lock_dlg.h"
#include "platform/errors.h"
#include "platform/testing/event_log.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

const char kKey[] = "SOFTWARE\\Tolvane\\Kovalith";
const char kVendor[] = "SOFTWARE\\Tolvane";
const char kOther[] = "SOFTWARE\\Other";  // a key of someone else's, with values of its own
const char kUsbStor[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";
const char kServices[] = "SYSTEM\\CurrentControlSet\\Services";

std::string Scrambled(const std::string& text) {
    CString s = CLockRegistry::TransformPassword(CString(text.data(), text.size()), CLockRegistry::kScramble);
    return std::string(s.GetString(), s.GetLength());
}
void PutPass(reg::Root root, const char* path, const std::string& password) {
    fixture::SetValue(root, path, "Pass", reg::kBinary, Scrambled(password));
    fixture::SetValue(root, path, "Date", reg::kBinary, std::string(8, '\x07'));
}
std::string Pass(reg::Root root, const char* path) { return fixture::Bytes(root, path, "Pass"); }

const uint32_t kLocked = 0x400003E8, kUnlocked = 0x400003E9, kWrongPassword = 0x800003EA, kWriteFailed = 0xC00003EC;
const std::string kStored = "HKLM に保存しました";

enum class Operation { kLock, kUnlock };

struct Case {
    const char* name;
    Operation operation;
    std::function<void()> plant;
    int status;
    // What must hold after the operation, besides the lock's key (checked for every case that
    // ends 0): the planted keys' values where they were.
    std::function<void()> check;
    std::string fate = "";  // 1004's last string, for a lock that fails
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The lock's key as every write leaves it: a plain key owned by Administrators, protected.
void ExpectTheAdministratorsKey() {
    for (const char* path : {kVendor, kKey}) {
        reg::KeyFacts facts;
        ASSERT_EQ(reg::Inspect(reg::kMachine, path, &facts), 0) << path;
        EXPECT_EQ(facts.kind, reg::kPlainKey) << path;
        EXPECT_TRUE(facts.administratorsOwn) << path;
    }
    EXPECT_TRUE(reg::native::Protected(reg::kMachine, kKey));
}

void OtherUntouched() {
    EXPECT_EQ(Pass(reg::kMachine, kOther), Scrambled("other"));
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kOther, "Date"), std::string(8, '\x07'));
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kOther, "LastUnlock"), "<missing>");
}
void UsbStorUntouched() {
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kUsbStor, "LastUnlock"), "<missing>");
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kUsbStor, "Pass"), "<missing>");
    EXPECT_FALSE(reg::native::Protected(reg::kMachine, kUsbStor));
}
void PlantOther() { PutPass(reg::kMachine, kOther, "other"); }

const Case kCases[] = {
    // The lock's key, or the one above it, as another account may have made it.
    {"lock_through_a_link_to_another_key", Operation::kLock,
     [] {
         PlantOther();
         reg::native::MakeLink(reg::kMachine, kKey, reg::kMachine, kOther);
     },
     0, OtherUntouched},
    {"lock_through_a_link_above", Operation::kLock,
     [] {
         PutPass(reg::kMachine, "SOFTWARE\\Elsewhere\\Kovalith", "other");
         reg::native::MakeLink(reg::kMachine, kVendor, reg::kMachine, "SOFTWARE\\Elsewhere");
     },
     0, [] { EXPECT_EQ(Pass(reg::kMachine, "SOFTWARE\\Elsewhere\\Kovalith"), Scrambled("other")); }},
    {"lock_volatile", Operation::kLock, [] { reg::native::MakeKind(reg::kMachine, kKey, reg::kVolatileKey); }, 0,
     [] {}},
    {"lock_volatile_above", Operation::kLock,
     [] {
         reg::native::MakeKind(reg::kMachine, kVendor, reg::kVolatileKey);
         reg::native::MakeKind(reg::kMachine, kKey, reg::kVolatileKey);
     },
     0, [] {}},
    {"lock_another_accounts_key", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "planted");
         reg::native::MakeForeign(reg::kMachine, kKey);
     },
     0, [] {}},
    // A sound lock's key below another account's key above: what it held comes along.
    {"lock_another_accounts_key_above", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "old");
         fixture::SetValue(reg::kMachine, kKey, "LastUnlock", reg::kBinary, "record");
         reg::native::MakeForeign(reg::kMachine, kVendor);
     },
     0, [] { EXPECT_EQ(fixture::Bytes(reg::kMachine, kKey, "LastUnlock"), "record"); }},
    // Where what an administrator creates is the creator's, the lock's key and the one above it
    // are made the administrators' all the same.
    {"lock_where_creators_own_what_they_make", Operation::kLock, [] { reg::native::CreatorOwns(true); }, 0, [] {}},
    // The other view: a link there is removed itself, whatever it points to.
    {"lock_other_view_link_to_the_lock", Operation::kLock,
     [] { reg::native::MakeLink(reg::kMachineOther, kKey, reg::kMachine, kKey); }, 0,
     [] { EXPECT_FALSE(fixture::KeyExists(reg::kMachineOther, kKey)); }},
    {"lock_other_view_link_above_to_the_lock", Operation::kLock,
     [] { reg::native::MakeLink(reg::kMachineOther, kVendor, reg::kMachine, kVendor); }, 0,
     [] { EXPECT_FALSE(fixture::KeyExists(reg::kMachineOther, kVendor)); }},
    {"lock_other_view_link_to_another_key", Operation::kLock,
     [] {
         PlantOther();
         reg::native::MakeLink(reg::kMachineOther, kKey, reg::kMachine, kOther);
     },
     0, OtherUntouched},
    {"lock_other_view_plain", Operation::kLock, [] { PutPass(reg::kMachineOther, kKey, "x86"); }, 0,
     [] { EXPECT_EQ(Pass(reg::kMachineOther, kKey), "<missing>"); }},
    // Where the key above can't be made the administrators', or an unsound key can't be removed,
    // nothing is written, and the password before stays.
    {"lock_key_above_not_made_the_administrators", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "old");
         reg::native::MakeForeign(reg::kMachine, kVendor);
         reg::native::FailProtect(true);
     },
     2, [] { EXPECT_EQ(Pass(reg::kMachine, kKey), Scrambled("old")); },
     "保存できませんでした（前のパスワードのままです）"},
    {"lock_volatile_not_removed", Operation::kLock,
     [] {
         reg::native::MakeKind(reg::kMachine, kVendor, reg::kVolatileKey);
         reg::native::MakeKind(reg::kMachine, kKey, reg::kVolatileKey);
         PutPass(reg::kMachine, kKey, "old");
         reg::native::FailDelete(true);
     },
     2, [] { EXPECT_EQ(Pass(reg::kMachine, kKey), Scrambled("old")); },
     "保存できませんでした（前のパスワードのままです）"},
    // Another account's lock key removed, but the new one can't be made the administrators': the
    // event says what an unlock takes now: the account's copy, none, or the same password there.
    {"lock_remade_key_not_protected", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "old");
         reg::native::MakeForeign(reg::kMachine, kKey);
         fixture::SetValue(reg::kUser, kKey, "Pass", reg::kSz, Scrambled("mine"));
         reg::native::FailProtectOf(kKey);
     },
     2, [] { EXPECT_EQ(Pass(reg::kMachine, kKey), "<missing>"); },
     "保存できませんでした（前のパスワードも読めなくなりました）"},
    {"lock_remade_key_not_protected_none_left", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "old");
         reg::native::MakeForeign(reg::kMachine, kKey);
         reg::native::FailProtectOf(kKey);
     },
     2, [] {}, "保存できませんでした（保存されたパスワードはありません）"},
    // A password planted in the 32-bit view by another account is none: it never answers.
    {"lock_fails_over_a_planted_other_view", Operation::kLock,
     [] {
         PutPass(reg::kMachine, kKey, "old");
         reg::native::MakeForeign(reg::kMachine, kKey);
         PutPass(reg::kMachineOther, kKey, "attacker");
         reg::native::MakeForeign(reg::kMachineOther, kKey);
         reg::native::FailProtectOf(kKey);
     },
     2, [] { EXPECT_FALSE(CLockRegistry().LoadLockPassword().Matches("attacker")); },
     "保存できませんでした（保存されたパスワードはありません）"},
    // A password in a key another account made, or reached through a link, is no lock's: the
    // unlock is refused, and nothing is written.
    {"unlock_through_a_link_to_usbstor", Operation::kUnlock,
     [] {
         PutPass(reg::kMachine, kUsbStor, "pw");
         reg::native::MakeLink(reg::kMachine, kKey, reg::kMachine, kUsbStor);
     },
     1,
     [] {
         EXPECT_EQ(fixture::Bytes(reg::kMachine, kUsbStor, "LastUnlock"), "<missing>");
         EXPECT_FALSE(reg::native::Protected(reg::kMachine, kUsbStor));
     }},
    {"unlock_through_a_link_above_to_services", Operation::kUnlock,
     [] {
         PutPass(reg::kMachine, "SYSTEM\\CurrentControlSet\\Services\\Kovalith", "pw");
         reg::native::MakeLink(reg::kMachine, kVendor, reg::kMachine, kServices);
     },
     1,
     [] {
         EXPECT_EQ(fixture::Bytes(reg::kMachine, "SYSTEM\\CurrentControlSet\\Services\\Kovalith", "LastUnlock"),
                   "<missing>");
         UsbStorUntouched();
     }},
    {"unlock_another_accounts_key", Operation::kUnlock,
     [] {
         PutPass(reg::kMachine, kKey, "pw");
         reg::native::MakeForeign(reg::kMachine, kKey);
     },
     1, [] { EXPECT_EQ(fixture::Bytes(reg::kMachine, kKey, "LastUnlock"), "<missing>"); }},
    // The lock's own key under another account's key above, or made volatile: the record is
    // written into a key of the administrators'.
    {"unlock_record_under_another_accounts_key_above", Operation::kUnlock,
     [] {
         PutPass(reg::kMachine, kKey, "pw");
         reg::native::MakeForeign(reg::kMachine, kVendor);
     },
     0, [] {}},
    {"unlock_record_volatile", Operation::kUnlock,
     [] {
         PutPass(reg::kMachine, kKey, "pw");
         reg::native::MakeKind(reg::kMachine, kKey, reg::kVolatileKey);
     },
     0, [] {}},
    // The take-back reaches the key itself: a denied link is taken back, then removed.
    {"lock_denied_link_to_usbstor", Operation::kLock,
     [] {
         reg::native::MakeLink(reg::kMachine, kKey, reg::kMachine, kUsbStor);
         reg::native::DenyOpen(reg::kMachine, kKey);
     },
     0, UsbStorUntouched},
};

class PlantedKeys : public StandInTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PlantedKeys, NothingGoesThroughThem) {
    const Case& c = GetParam();
    const bool lock = c.operation == Operation::kLock;
    fixture::SetStart(lock ? 3 : 4);
    c.plant();
    sys::native::TheSystem().args = {"Kovalith.exe", lock ? "/S:new" : "/U:pw"};
    CLockDlg dlg;
    dlg.DoModal();
    reg::native::FailDelete(false);
    reg::native::FailProtect(false);
    reg::native::FailProtectOf("");
    EXPECT_EQ(dlg.m_nExitCode, c.status);
    EXPECT_EQ(fixture::Start(), (c.status == 0) == lock ? 4 : 3);
    const auto& events = evlog::native::TheLog().events;
    ASSERT_EQ(events.size(), 1u);
    c.check();
    if (!lock && c.status != 0) {
        EXPECT_EQ(events[0].id, kWrongPassword);
        ASSERT_EQ(events[0].strings.size(), 4u);
        EXPECT_EQ(events[0].strings[3], "読み取れない値（HKLM のロックのパスワード）");
        return;
    }
    if (c.status != 0) {
        EXPECT_EQ(events[0].id, kWriteFailed);
        ASSERT_EQ(events[0].strings.size(), 6u);
        EXPECT_EQ(events[0].strings[3], "Pass");
        EXPECT_EQ(events[0].strings.back(), c.fate);
        return;
    }
    EXPECT_EQ(events[0].id, lock ? kLocked : kUnlocked);
    // The record's fate: last of an unlock's strings, before the driver's use in a lock's.
    ASSERT_EQ(events[0].strings.size(), 5u);
    EXPECT_EQ(events[0].strings[lock ? 3 : 4], kStored);
    ExpectTheAdministratorsKey();
    CLockRegistry::ChangeRecord record;
    EXPECT_TRUE(CLockRegistry().LoadRecord(lock ? CLockRegistry::Change::kLock : CLockRegistry::Change::kUnlock, &record));
    if (lock) {
        EXPECT_EQ(Pass(reg::kMachine, kKey), Scrambled("new"));
        // The new password, and only it, unlocks.
        for (const char* given : {"new", "old", "planted", "other", ""}) {
            const CLockRegistry::LockPassword now = CLockRegistry().LoadLockPassword();
            EXPECT_EQ(now.Matches(given), std::string(given) == "new") << given;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What a lock writes goes through a handle of the key itself, found plain on that handle: a key
// put in its place meanwhile (a link, a volatile key) is refused, never written through.
TEST(OpenPlain, RefusesWhatIsNoPlainKey) {
    reg::native::Reset();
    reg::native::MakeLink(reg::kMachine, kKey, reg::kMachine, kOther);
    reg::native::MakeKind(reg::kMachine, "SOFTWARE\\Volatile", reg::kVolatileKey);
    fixture::SetValue(reg::kMachine, kOther, "x", reg::kDword, std::string(4, '\0'));
    reg::Key key = nullptr;
    EXPECT_EQ(reg::OpenPlain(reg::kMachine, kKey, &key), errors::kBadKey);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(reg::OpenPlain(reg::kMachine, "SOFTWARE\\Volatile", &key), errors::kBadKey);
    ASSERT_EQ(reg::OpenPlain(reg::kMachine, kOther, &key), 0);
    reg::Close(key);
    EXPECT_EQ(reg::OpenPlain(reg::kMachine, "SOFTWARE\\None", &key), errors::kFileNotFound);
    EXPECT_EQ(reg::native::OpenKeys(), 0);
}

}  // namespace
