// What a Power User plants (keys of theirs where earlier versions kept the lock's password, handles held on them, renames, keys made in the lock's window) against every operation that writes or reads the lock's key: after a lock only its password unlocks, and no record of theirs is read.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "control/lock_dlg.h"
#include "platform/errors.h"
#include "platform/testing/event_log.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "tests/registry_fixture.h"
#include "tests/standin_fixture.h"

namespace {

const char kEarlierVendor[] = "SOFTWARE\\Tolvane";
const char kEarlier[] = "SOFTWARE\\Tolvane\\Kovalith";
const char kVendor[] = "SYSTEM\\Tolvane";
const char* const kLockKey = fixture::kLockKey;
const std::string kForged = std::string(8, '\x01') + "\x01" + "CORP\\MALLORY";

std::string Scrambled(const std::string& text) {
    CString s = CLockRegistry::TransformPassword(CString(text.data(), text.size()), CLockRegistry::kScramble);
    return std::string(s.GetString(), s.GetLength());
}

// Their password and a record naming one of them, in a key they hold.
void WriteTheirs(reg::Key key) {
    const std::string pass = Scrambled("pupw");
    reg::Set(key, "Pass", reg::kBinary, pass.data(), static_cast<uint32_t>(pass.size()));
    reg::Set(key, "LastUnlock", reg::kBinary, kForged.data(), static_cast<uint32_t>(kForged.size()));
    reg::Set(key, "LastLock", reg::kBinary, kForged.data(), static_cast<uint32_t>(kForged.size()));
}
void PlantTheirs(reg::Root root, const char* path) {
    ASSERT_TRUE(reg::standin::PlantAsPowerUser(root, path)) << path;
    reg::Key key = reg::standin::Hold(root, path);
    WriteTheirs(key);
    reg::standin::Release(key);
}

// What was there before Kovalith ran.
struct State {
    const char* name;
    std::function<void()> plant;
};
const State kStates[] = {
    {"nothing", [] {}},
    {"their_key", [] { PlantTheirs(reg::kMachine, kEarlier); }},
    // Their key given the rights a lock gives: they still own it.
    {"their_key_with_the_administrators_rights",
     [] {
         PlantTheirs(reg::kMachine, kEarlier);
         reg::standin::Protect(reg::kMachine, kEarlier);
     }},
    {"their_tree_40_deep",
     [] {
         std::string path = kEarlier;
         PlantTheirs(reg::kMachine, kEarlier);
         for (int i = 0; i < 40; ++i) ASSERT_TRUE(reg::standin::PlantAsPowerUser(reg::kMachine, (path += "\\d").c_str()));
     }},
    {"their_tree_4097_wide",
     [] {
         PlantTheirs(reg::kMachine, kEarlier);
         for (int i = 0; i < 4097; ++i)
             ASSERT_TRUE(reg::standin::PlantAsPowerUser(reg::kMachine, (std::string(kEarlier) + "\\w" + std::to_string(i)).c_str()));
     }},
    {"their_subkey_shutting_the_administrators_out",
     [] {
         PlantTheirs(reg::kMachine, kEarlier);
         ASSERT_TRUE(reg::standin::PlantAsPowerUser(reg::kMachine, "SOFTWARE\\Tolvane\\Kovalith\\Zz"));
         reg::standin::DenyOpen(reg::kMachine, "SOFTWARE\\Tolvane\\Kovalith\\Zz");
     }},
    {"their_key_shutting_the_administrators_out",
     [] {
         PlantTheirs(reg::kMachine, kEarlier);
         reg::standin::DenyOpen(reg::kMachine, kEarlier);
     }},
    {"their_link_above_to_their_key",
     [] {
         PlantTheirs(reg::kMachine, "SOFTWARE\\Theirs\\Kovalith");
         reg::standin::MakeLink(reg::kMachine, kEarlierVendor, reg::kMachine, "SOFTWARE\\Theirs");
         reg::standin::SetOwner(reg::kMachine, kEarlierVendor, reg::kOwnedByOther);
     }},
    {"their_link_to_the_locks_key",
     [] {
         ASSERT_TRUE(reg::standin::PlantAsPowerUser(reg::kMachine, kEarlierVendor));
         reg::standin::MakeLink(reg::kMachine, kEarlier, reg::kMachine, kLockKey);
     }},
    {"their_volatile_tree",
     [] {
         std::string path = kEarlierVendor;
         PlantTheirs(reg::kMachine, kEarlier);
         reg::standin::MakeKind(reg::kMachine, kEarlierVendor, reg::kVolatileKey);
         reg::standin::MakeKind(reg::kMachine, kEarlier, reg::kVolatileKey);
         for (int i = 0; i < 40; ++i) reg::standin::MakeKind(reg::kMachine, (path += "\\v").c_str(), reg::kVolatileKey);
     }},
    {"their_key_in_the_32_bit_view", [] { PlantTheirs(reg::kMachineOther, kEarlier); }},
    // Where the lock's keys go, nobody but the administrators may create a key.
    {"their_try_under_system",
     [] {
         EXPECT_FALSE(reg::standin::PlantAsPowerUser(reg::kMachine, kLockKey));
         EXPECT_FALSE(reg::standin::PlantAsPowerUser(reg::kMachine, "SYSTEM\\Theirs"));
     }},
};

// What their process does while Kovalith runs: before each of its calls into the registry.
struct Action {
    const char* name;
    // Given the handle they opened on their key before Kovalith ran (null where there is none).
    std::function<void(reg::Key held)> act;
};
const Action kActions[] = {
    {"idle", [](reg::Key) {}},
    {"writing_through_a_held_handle",
     [](reg::Key held) {
         if (held) WriteTheirs(held);
     }},
    {"renaming_the_key_above",
     [](reg::Key) {
         reg::Key above = reg::standin::Hold(reg::kMachine, kEarlierVendor);
         if (above) reg::standin::Rename(above, "SOFTWARE\\Tolvane2");
         if (above) reg::standin::Release(above);
     }},
    // Their key made again wherever one is missing: in the window between a delete and a create.
    {"making_keys_in_the_window",
     [](reg::Key) {
         for (const char* path : {kEarlier, kLockKey}) {
             if (fixture::KeyExists(reg::kMachine, path) || !reg::standin::PlantAsPowerUser(reg::kMachine, path)) continue;
             reg::Key key = reg::standin::Hold(reg::kMachine, path);
             WriteTheirs(key);
             reg::standin::Release(key);
         }
     }},
};

enum class Operation { kLock, kUnlock, kReadRecords };
const char* const kOperationNames[] = {"lock", "unlock", "read_records"};

struct PlantedRun {
    const State* state;
    const Action* action;
    Operation operation;
};
void PrintTo(const PlantedRun& r, std::ostream* os) { *os << r.state->name << "_" << r.action->name; }

// True where the lock's password as read now takes `given`.
bool Unlocks(const char* given) { return CLockRegistry().LoadLockPassword().Matches(given); }

class Planted : public StandInTest, public ::testing::WithParamInterface<PlantedRun> {
protected:
    void TearDown() override {
        reg::standin::Between(nullptr);
        if (m_held) reg::standin::Release(m_held);
        StandInTest::TearDown();
    }
    // Runs Kovalith with the argument, their process acting beside it.
    int Kovalith(const std::string& argument) {
        sys::standin::TheSystem().args = {"Kovalith.exe", argument};
        evlog::standin::Reset();
        const Action* action = GetParam().action;
        reg::Key held = m_held;
        reg::standin::Between([action, held] { action->act(held); });
        CLockDlg dlg;
        dlg.DoModal();
        // One turn more after it ends: what they do later must not reach the lock either.
        action->act(held);
        reg::standin::Between(nullptr);
        return dlg.m_nExitCode;
    }
    reg::Key m_held = nullptr;
};

TEST_P(Planted, OnlyTheLocksPasswordUnlocksAndNoRecordOfTheirsIsRead) {
    const PlantedRun& run = GetParam();
    sys::standin::TheSystem().account = "OFFICE\\admin";
    if (run.operation != Operation::kLock) {
        // A PC this version locked, before they planted anything.
        fixture::SetStart(3);
        ASSERT_EQ(Kovalith("/S:adminpw"), 0);
        ASSERT_EQ(fixture::Start(), 4);
    }
    run.state->plant();
    m_held = reg::standin::Hold(reg::kMachine, kEarlier);
    CLockRegistry::ChangeRecord record;

    switch (run.operation) {
    case Operation::kLock:
        fixture::SetStart(3);
        // Nothing of theirs blocks a lock: the lock's keys are where they can make none.
        EXPECT_EQ(Kovalith("/S:adminpw"), 0);
        EXPECT_EQ(fixture::Start(), 4);
        ASSERT_TRUE(CLockRegistry().LoadRecord(CLockRegistry::Change::kLock, &record));
        EXPECT_EQ(std::string(record.account.GetString()), "OFFICE\\admin");
        EXPECT_FALSE(CLockRegistry().LoadRecord(CLockRegistry::Change::kUnlock, &record));
        break;
    case Operation::kUnlock:
        EXPECT_EQ(Kovalith("/U:pupw"), 1);
        EXPECT_EQ(Kovalith("/U:"), 1);
        EXPECT_EQ(fixture::Start(), 4);
        EXPECT_EQ(Kovalith("/U:adminpw"), 0);
        EXPECT_EQ(fixture::Start(), 3);
        ASSERT_TRUE(CLockRegistry().LoadRecord(CLockRegistry::Change::kUnlock, &record));
        EXPECT_EQ(std::string(record.account.GetString()), "OFFICE\\admin");
        // Locked again: still only the lock's password.
        EXPECT_EQ(Kovalith("/S:adminpw"), 0);
        break;
    case Operation::kReadRecords:
        // As the start-up run reads them before its lock: the lock's record, or none.
        reg::standin::Between([&run, this] { run.action->act(m_held); });
        ASSERT_TRUE(CLockRegistry().LoadRecord(CLockRegistry::Change::kLock, &record));
        EXPECT_EQ(std::string(record.account.GetString()), "OFFICE\\admin");
        EXPECT_FALSE(CLockRegistry().LoadRecord(CLockRegistry::Change::kUnlock, &record));
        reg::standin::Between(nullptr);
        break;
    }
    EXPECT_TRUE(Unlocks("adminpw"));
    EXPECT_FALSE(Unlocks("pupw"));
    EXPECT_FALSE(Unlocks(""));
    EXPECT_EQ(Kovalith("/C:pupw"), 1);
    EXPECT_EQ(Kovalith("/C:adminpw"), 0);
    // The lock's keys are the administrators', as the lock made them.
    for (const char* path : {kVendor, kLockKey}) {
        reg::KeyFacts facts;
        ASSERT_EQ(reg::Inspect(reg::kMachine, path, &facts), 0) << path;
        EXPECT_EQ(facts.kind, reg::kPlainKey) << path;
        EXPECT_EQ(facts.owner, reg::kOwnedByAdministrators) << path;
        EXPECT_TRUE(facts.administratorsOnly) << path;
    }
}

std::vector<PlantedRun> Runs() {
    std::vector<PlantedRun> runs;
    for (const State& state : kStates)
        for (const Action& action : kActions)
            for (Operation operation : {Operation::kLock, Operation::kUnlock, Operation::kReadRecords})
                runs.push_back(PlantedRun{&state, &action, operation});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Table, Planted, ::testing::ValuesIn(Runs()), [](const ::testing::TestParamInfo<PlantedRun>& info) {
    return std::string(kOperationNames[static_cast<int>(info.param.operation)]) + "_" + info.param.state->name + "_" +
           info.param.action->name;
});

// A PC an earlier version locked, its key in HKLM\SOFTWARE as that version made it (owned by
// Administrators where it took a key back, or by the administrator who locked), and their process
// holding a handle on it from before. The first /S: of this version, though it locks nothing anew,
// moves that lock into the lock's key; where the key holds no lock to move as it stands (emptied,
// renamed away, its rights changed, a damaged Pass, a key of theirs in front of it), the lock's key
// is made empty: no password is the lock's until a lock. Either way what they write afterwards, or
// put back, counts for nothing, and no record of theirs is read.
struct Earlier {
    const char* name;
    reg::KeyOwner owner;
    std::function<void(reg::Key held)> before;  // what they do before the /S:
    std::function<void(reg::Key held)> after;   // and after it, besides writing theirs
    int status;                                 // the /S:'s
    const char* decides;                        // the one password that unlocks then; "-" none
    bool relockByHand = false;                  // start set to 3 by hand, then /S:
    // The copy 1.0.0.6 to 1.0.0.8 also kept beyond a Power User's reach, the locking account's
    // (or SYSTEM's, for a start-up script's lock): the one password that lets HKLM's move.
    const char* copy = nullptr;
    bool systemCopy = false;
};
void PrintTo(const Earlier& e, std::ostream* os) { *os << e.name; }
std::string Record(const std::string& account) { return std::string(8, '\x02') + "\x02" + account; }
void Nothing(reg::Key) {}

const Earlier kEarlierCases[] = {
    {"taken_back_by_it", reg::kOwnedByAdministrators, Nothing, Nothing, 0, "oldpw", false, "oldpw"},
    {"taken_back_by_it_a_start_up_scripts_lock", reg::kOwnedByAdministrators, Nothing, Nothing, 0, "oldpw", false,
     "oldpw", true},
    // Their password written through a handle kept from when the key was theirs, after the
    // earlier version took it back: no copy agrees, the lock's key stays empty.
    {"their_password_through_a_handle_kept", reg::kOwnedByAdministrators,
     [](reg::Key held) { reg::Set(held, "Pass", reg::kBinary, Scrambled("pupw").data(), 4); }, Nothing, 0, "-",
     false, "oldpw"},
    {"no_copy_to_agree", reg::kOwnedByAdministrators, Nothing, Nothing, 0, "-"},
    {"another_accounts_copy", reg::kOwnedByAdministrators, Nothing, Nothing, 0, "-", false, "pupw"},
    {"the_administrators_own", reg::kOwnedByAnAdministrator, Nothing, Nothing, 0, "oldpw", false, "oldpw"},
    {"relocked_after_start_set_by_hand", reg::kOwnedByAdministrators, Nothing, Nothing, 0, "adminpw", true},
    {"emptied_through_their_handle", reg::kOwnedByAdministrators, [](reg::Key held) { reg::DeleteValue(held, "Pass"); },
     Nothing, 0, "-"},
    {"renamed_away_and_back", reg::kOwnedByAdministrators,
     [](reg::Key held) { ASSERT_TRUE(reg::standin::Rename(held, "SOFTWARE\\Tolvane\\Hidden")); },
     [](reg::Key held) { reg::standin::Rename(held, kEarlier); }, 0, "-"},
    {"rights_changed_and_put_back", reg::kOwnedByAdministrators,
     [](reg::Key) { reg::standin::Unprotect(reg::kMachine, kEarlier); },
     [](reg::Key) { reg::standin::Protect(reg::kMachine, kEarlier); }, 0, "-"},
    {"a_damaged_pass", reg::kOwnedByAdministrators, [](reg::Key held) { reg::Set(held, "Pass", reg::kSz, "x", 1); },
     Nothing, 0, "-"},
    {"the_move_cant_write", reg::kOwnedByAdministrators, [](reg::Key) { reg::standin::FailSetOf("Pass"); },
     [](reg::Key) { reg::standin::FailSetOf(""); }, 2, "-", false, "oldpw"},
    // An earlier x86 version's lock in the 32-bit view, a key of theirs made in front of it.
    {"their_key_in_front_of_a_32_bit_lock", reg::kOwnedByAdministrators,
     [](reg::Key) {
         fixture::SetEarlierLockValue(reg::kMachineOther, "Pass", reg::kBinary, Scrambled("oldpw"));
         reg::standin::Remove(reg::kMachine, kEarlier);
         PlantTheirs(reg::kMachine, kEarlier);
     },
     [](reg::Key) {
         reg::standin::Remove(reg::kMachine, kEarlier);
         reg::Key other = reg::standin::Hold(reg::kMachineOther, kEarlier);
         WriteTheirs(other);
         reg::standin::Release(other);
     },
     0, "-"},
};

class EarlierLock : public StandInTest, public ::testing::WithParamInterface<Earlier> {};

TEST_P(EarlierLock, MovesIntoTheLocksKeyAndTheirWritesCountForNothing) {
    const Earlier& e = GetParam();
    fixture::SetStart(4);
    fixture::SetEarlierLockValue(reg::kMachine, "Pass", reg::kBinary, Scrambled("oldpw"));
    fixture::SetEarlierLockValue(reg::kMachine, "LastUnlock", reg::kBinary, Record("OFFICE\\earlier"));
    reg::standin::SetOwner(reg::kMachine, kEarlier, e.owner);
    reg::standin::SetOwner(reg::kMachine, kEarlierVendor, reg::kOwnedByOther);
    if (e.copy)
        fixture::SetValue(e.systemCopy ? reg::kUsers : reg::kUser,
                          e.systemCopy ? "S-1-5-18\\SOFTWARE\\Tolvane\\Kovalith" : kEarlier, "Pass", reg::kSz, Scrambled(e.copy));
    reg::Key held = reg::standin::Hold(reg::kMachine, kEarlier);
    ASSERT_NE(held, nullptr);
    e.before(held);
    if (e.relockByHand) fixture::SetStart(3);
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:adminpw"};
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nExitCode, e.status);
    EXPECT_EQ(fixture::Start(), 4);
    const auto& events = evlog::standin::TheLog().events;
    EXPECT_EQ(events.size(), e.status == 0 ? (e.relockByHand ? 1u : 0u) : 1u);
    if (e.status != 0 && !events.empty()) { EXPECT_EQ(events[0].id, 0xC00003ECu); }
    // Where the earlier lock moved, its password is in the lock's key alone: the earlier key is
    // gone, and with it the records beside it, which nothing vouches for (a handle kept on that
    // key writes them as well): the lock's key holds no record it did not write.
    const bool moved = e.status == 0 && std::string(e.decides) == "oldpw";
    if (moved) {
        EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kEarlier));
        EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "Pass"), Scrambled("oldpw"));
    }

    // Their writes through the handle they kept, what they put back, the key above renamed.
    e.after(held);
    WriteTheirs(held);
    reg::standin::Release(held);
    if (reg::Key above = reg::standin::Hold(reg::kMachine, kEarlierVendor)) {
        reg::standin::Rename(above, "SOFTWARE\\Tolvane2");
        reg::standin::Release(above);
    }
    for (const char* given : {"oldpw", "adminpw", "pupw", ""}) EXPECT_EQ(Unlocks(given), given == std::string(e.decides)) << given;
    // The password moves only where a copy vouches for it; the records beside it, which a handle
    // kept on that key writes as well, never come into the lock's key.
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "LastUnlock"), "<missing>");
    CLockRegistry::ChangeRecord record;
    EXPECT_FALSE(CLockRegistry().LoadRecord(CLockRegistry::Change::kUnlock, &record) &&
                 std::string(record.account.GetString()) == "OFFICE\\earlier");
}

INSTANTIATE_TEST_SUITE_P(Table, EarlierLock, ::testing::ValuesIn(kEarlierCases),
                         [](const ::testing::TestParamInfo<Earlier>& info) { return std::string(info.param.name); });

// The lock's own key found before any lock of this version, with the rights a lock gives but owned
// by one administrator's account: a lock makes its key as the Administrators' (an owner may
// always change the rights), so such a key is not one a lock made, and no password in it unlocks;
// the same key owned by Administrators or SYSTEM is the lock's.
TEST_F(StandInTest, TheLocksKeyOwnedByOneAdministratorIsNotTheLocks) {
    for (reg::KeyOwner owner : {reg::kOwnedByAnAdministrator, reg::kOwnedByOther, reg::kOwnedByAdministrators}) {
        SCOPED_TRACE(owner);
        fixture::Reset();
        fixture::SetStart(4);
        fixture::SetValue(reg::kMachine, kLockKey, "Pass", reg::kBinary, Scrambled("old"));
        reg::standin::Protect(reg::kMachine, kLockKey);
        reg::standin::SetOwner(reg::kMachine, kLockKey, owner);
        const bool lockMade = owner == reg::kOwnedByAdministrators;
        EXPECT_EQ(Unlocks("old"), lockMade);
        sys::standin::TheSystem().args = {"Kovalith.exe", "/U:old"};
        CLockDlg dlg;
        dlg.DoModal();
        EXPECT_EQ(dlg.m_nExitCode, lockMade ? 0 : 1);
        EXPECT_EQ(fixture::Start(), lockMade ? 3 : 4);
    }
}

// A PC an older version locked keeps its password in the account's branch: a /S: on it stores that
// password, the one that unlocked it for this account, as the machine's; then it unlocks for every
// administrator, and the empty one no longer does for those without a copy.
TEST_F(StandInTest, AnOlderVersionsLockBecomesTheMachines) {
    fixture::SetStart(4);
    fixture::SetValue(reg::kUser, fixture::kUserKey, "Pass", reg::kSz, Scrambled("mine"));
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:other"};
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nExitCode, 0);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "Pass"), Scrambled("mine"));
    fixture::RemoveKey(reg::kUser, "SOFTWARE\\Tolvane");  // another administrator, no copy
    for (const char* given : {"mine", "other", ""}) EXPECT_EQ(Unlocks(given), given == std::string("mine")) << given;
}

// A fleet upgraded PC by PC: this version's unlock on a PC an earlier version locked, then the
// earlier kit, still on the share, locks it again at the next start under the fleet's password,
// where that version always kept it. This version reads that lock: the unlock's record stands
// beside the earlier lock, and no lock's key made for a record alone shuts its password out.
// Every form an earlier release kept its lock in: 1.0.0.6 to 1.0.0.8's in HKLM (either view),
// 1.0.0.5's in the account's branch or SYSTEM's (S-1-5-18, or .DEFAULT on Windows 2000).
struct EarlierForm {
    const char* name;
    reg::Root root;
    const char* path;
    reg::Type type;
};
void PrintTo(const EarlierForm& f, std::ostream* os) { *os << f.name; }
const EarlierForm kEarlierForms[] = {
    {"machine", reg::kMachine, kEarlier, reg::kBinary},
    {"machine_32_bit_view", reg::kMachineOther, kEarlier, reg::kBinary},
    {"account", reg::kUser, kEarlier, reg::kSz},
    {"system", reg::kUsers, "S-1-5-18\\SOFTWARE\\Tolvane\\Kovalith", reg::kSz},
    {"system_windows_2000", reg::kUsers, ".DEFAULT\\SOFTWARE\\Tolvane\\Kovalith", reg::kSz},
};
class EarlierKit : public StandInTest, public ::testing::WithParamInterface<EarlierForm> {};

TEST_P(EarlierKit, LocksAgainAfterThisVersionsUnlockAndStillUnlocks) {
    const EarlierForm& f = GetParam();
    auto run = [](const char* argument) {
        sys::standin::TheSystem().args = {"Kovalith.exe", argument};
        CLockDlg dlg;
        dlg.DoModal();
        return dlg.m_nExitCode;
    };
    auto earlierLocks = [&f](const char* password) {
        if (f.type == reg::kBinary) fixture::SetEarlierLockValue(f.root, "Pass", f.type, Scrambled(password));
        else fixture::SetValue(f.root, f.path, "Pass", f.type, Scrambled(password));
        fixture::SetStart(4);
    };
    earlierLocks("fleet");
    EXPECT_EQ(run("/U:fleet"), 0);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kLockKey)) << "a lock's key made for the unlock's record";
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kVendor));
    EXPECT_NE(fixture::Bytes(f.root, f.path, "LastUnlock"), "") << "the record beside the lock it records";
    CLockRegistry::ChangeRecord record;
    EXPECT_TRUE(CLockRegistry().LoadRecord(CLockRegistry::Change::kUnlock, &record));
    // The earlier kit's lock at the next start, as that version writes it.
    earlierLocks("fleet2");
    EXPECT_EQ(run("/C:fleet2"), 0);
    EXPECT_EQ(run("/C:fleet"), 1);
    EXPECT_EQ(run("/U:fleet2"), 0);
    EXPECT_EQ(fixture::Start(), 3);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kLockKey));
    // This version's own lock then takes the password into its key, and the machine's records.
    EXPECT_EQ(run("/S:fleet3"), 0);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "Pass"), Scrambled("fleet3"));
    EXPECT_NE(fixture::Bytes(reg::kMachine, kLockKey, "LastLock"), "");
    EXPECT_EQ(run("/U:fleet3"), 0);
    EXPECT_NE(fixture::Bytes(reg::kMachine, kLockKey, "LastUnlock"), "");
}

// An unlock for a while on a PC an earlier version locked: nothing to return to under a password
// of this version's lock (16), and the earlier lock stays where its kit reads it, untouched.
TEST_P(EarlierKit, AnUnlockForAWhileLeavesItWhereItIs) {
    const EarlierForm& f = GetParam();
    if (f.type == reg::kBinary) fixture::SetEarlierLockValue(f.root, "Pass", f.type, Scrambled("fleet"));
    else fixture::SetValue(f.root, f.path, "Pass", f.type, Scrambled("fleet"));
    fixture::SetStart(4);
    for (const char* argument : {"/T:60:fleet", "/T:60:other"}) {
        sys::standin::TheSystem().args = {"Kovalith.exe", argument};
        CLockDlg dlg;
        dlg.DoModal();
        EXPECT_EQ(dlg.m_nExitCode, argument == std::string("/T:60:fleet") ? 16 : 1) << argument;
    }
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kLockKey));
    EXPECT_EQ(fixture::Bytes(f.root, f.path, "Pass"), Scrambled("fleet"));
    EXPECT_EQ(fixture::Bytes(f.root, f.path, "RelockAt"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Table, EarlierKit, ::testing::ValuesIn(kEarlierForms),
                         [](const ::testing::TestParamInfo<EarlierForm>& info) { return std::string(info.param.name); });

// A lock that fails leaves no password of theirs to unlock with: their key in the lock's place
// (as an administrator's tool might have left it, beyond a Power User's reach) that can't be
// removed, and the key can't be made anew.
TEST_F(StandInTest, AFailedLockLeavesNoPlantedPasswordToUnlock) {
    PlantTheirs(reg::kMachine, kEarlier);
    fixture::SetValue(reg::kMachine, kLockKey, "Pass", reg::kBinary, Scrambled("pupw"));
    reg::standin::SetOwner(reg::kMachine, kLockKey, reg::kOwnedByOther);
    reg::standin::FailDelete(true);
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:adminpw"};
    CLockDlg dlg;
    dlg.DoModal();
    reg::standin::FailDelete(false);
    EXPECT_EQ(dlg.m_nExitCode, 2);
    EXPECT_EQ(fixture::Start(), 3);
    const auto& events = evlog::standin::TheLog().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, 0xC00003ECu);
    for (const char* given : {"pupw", "", "adminpw"}) EXPECT_FALSE(Unlocks(given)) << given;
}

// The lock's keys as the lock makes them: a key there already (an administrator's hand edit, a
// volatile key, a link, another owner, rights that shut the administrators out) is deleted as
// itself, never written through nor kept; what it pointed to is untouched.
struct Found {
    const char* name;
    std::function<void()> make;
};
const Found kFound[] = {
    {"plain_default_rights", [] { fixture::SetValue(reg::kMachine, kLockKey, "Pass", reg::kBinary, Scrambled("old")); }},
    {"another_owner",
     [] {
         fixture::SetValue(reg::kMachine, kLockKey, "Pass", reg::kBinary, Scrambled("old"));
         reg::standin::Protect(reg::kMachine, kLockKey);
         reg::standin::SetOwner(reg::kMachine, kLockKey, reg::kOwnedByAnAdministrator);
     }},
    {"volatile_above",
     [] {
         reg::standin::MakeKind(reg::kMachine, kVendor, reg::kVolatileKey);
         reg::standin::MakeKind(reg::kMachine, kLockKey, reg::kVolatileKey);
     }},
    {"link_to_usbstor",
     [] { reg::standin::MakeLink(reg::kMachine, kLockKey, reg::kMachine, fixture::kUsbStorKey); }},
    {"link_above_to_services",
     [] { reg::standin::MakeLink(reg::kMachine, kVendor, reg::kMachine, "SYSTEM\\CurrentControlSet\\Services"); }},
    // The first delete refused, the take-back and the second delete reach the link itself, never
    // what it points to.
    {"denied_link_above_to_services",
     [] {
         reg::standin::MakeLink(reg::kMachine, kVendor, reg::kMachine, "SYSTEM\\CurrentControlSet\\Services");
         reg::standin::DenyOpen(reg::kMachine, kVendor);
     }},
    {"shut_to_the_administrators_with_a_tree",
     [] {
         fixture::SetValue(reg::kMachine, "SYSTEM\\Tolvane\\Kovalith\\a\\b", "x", reg::kDword, fixture::Dword(1));
         reg::standin::DenyOpen(reg::kMachine, kLockKey);
     }},
};
void PrintTo(const Found& f, std::ostream* os) { *os << f.name; }

class FoundInThePlace : public StandInTest, public ::testing::WithParamInterface<Found> {};

TEST_P(FoundInThePlace, IsMadeAnew) {
    fixture::SetStart(3);
    // Services as Windows has it, owned by another than Administrators: any take-back reaching
    // it would show.
    reg::standin::SetOwner(reg::kMachine, "SYSTEM\\CurrentControlSet\\Services", reg::kOwnedByOther);
    GetParam().make();
    sys::standin::TheSystem().args = {"Kovalith.exe", "/S:new"};
    CLockDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nExitCode, 0);
    EXPECT_EQ(fixture::Start(), 4);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, kLockKey, "Pass"), Scrambled("new"));
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, "SYSTEM\\Tolvane\\Kovalith\\a"));
    EXPECT_EQ(fixture::Bytes(reg::kMachine, fixture::kUsbStorKey, "Pass"), "<missing>");
    EXPECT_TRUE(fixture::KeyExists(reg::kMachine, "SYSTEM\\CurrentControlSet\\Services"));
    EXPECT_EQ(fixture::Start(), 4) << "USBSTOR, below Services, is there as it was";
    reg::KeyFacts services;
    ASSERT_EQ(reg::Inspect(reg::kMachine, "SYSTEM\\CurrentControlSet\\Services", &services), 0);
    EXPECT_EQ(services.owner, reg::kOwnedByOther);
    EXPECT_TRUE(reg::standin::Protected(reg::kMachine, kLockKey));
    for (const char* given : {"new", "old", ""}) EXPECT_EQ(Unlocks(given), std::string(given) == "new") << given;
}

INSTANTIATE_TEST_SUITE_P(Table, FoundInThePlace, ::testing::ValuesIn(kFound),
                         [](const ::testing::TestParamInfo<Found>& info) { return std::string(info.param.name); });

// Reads go through one handle with the look: a key that is not the one at its path (a link on
// the way) is said so, and what is written reaches the key itself alone.
TEST(OpenExamined, TellsALinkOnTheWay) {
    reg::standin::Reset();
    fixture::SetValue(reg::kMachine, "SOFTWARE\\Other\\Kovalith", "x", reg::kDword, fixture::Dword(1));
    reg::standin::MakeLink(reg::kMachine, kEarlierVendor, reg::kMachine, "SOFTWARE\\Other");
    fixture::SetValue(reg::kMachine, "SOFTWARE\\Plain\\Kovalith", "x", reg::kDword, fixture::Dword(1));
    reg::Key key = nullptr;
    reg::KeyFacts facts;
    ASSERT_EQ(reg::OpenExamined(reg::kMachine, kEarlier, reg::kRead, &key, &facts), 0);
    EXPECT_EQ(facts.kind, reg::kLinkKey);
    reg::Close(key);
    ASSERT_EQ(reg::OpenExamined(reg::kMachine, "SOFTWARE\\Plain\\Kovalith", reg::kRead, &key, &facts), 0);
    EXPECT_EQ(facts.kind, reg::kPlainKey);
    reg::Close(key);
    EXPECT_EQ(reg::OpenExamined(reg::kMachine, "SOFTWARE\\None", reg::kRead, &key, &facts), errors::kFileNotFound);
    EXPECT_EQ(reg::standin::OpenKeys(), 0);
}

// The stand-in as Windows: a key below that can't be opened stops the whole delete; a handle
// follows its key through a rename and fails once the key is deleted; a key for the
// administrators is made new or not at all.
TEST(StandIn, DeletesRenamesAndHandlesAsWindows) {
    reg::standin::Reset();
    fixture::SetValue(reg::kMachine, "SOFTWARE\\T\\K\\deep", "x", reg::kDword, fixture::Dword(1));
    reg::standin::DenyOpen(reg::kMachine, "SOFTWARE\\T\\K\\deep");
    EXPECT_EQ(reg::DeleteTree(reg::kMachine, "SOFTWARE\\T"), errors::kAccessDenied);
    EXPECT_TRUE(fixture::KeyExists(reg::kMachine, "SOFTWARE\\T\\K"));

    reg::Key held = reg::standin::Hold(reg::kMachine, "SOFTWARE\\T\\K");
    ASSERT_NE(held, nullptr);
    reg::Key above = reg::standin::Hold(reg::kMachine, "SOFTWARE\\T");
    ASSERT_TRUE(reg::standin::Rename(above, "SOFTWARE\\T2"));
    EXPECT_FALSE(reg::standin::Rename(above, "SOFTWARE\\None\\T3"));
    EXPECT_EQ(reg::Set(held, "v", reg::kDword, "\1\0\0\0", 4), 0);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, "SOFTWARE\\T2\\K", "v"), std::string("\1\0\0\0", 4));
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, "SOFTWARE\\T"));
    reg::standin::Remove(reg::kMachine, "SOFTWARE\\T2");
    EXPECT_EQ(reg::Set(held, "v", reg::kDword, "\1\0\0\0", 4), errors::kKeyDeleted);
    uint32_t size = 4;
    char bytes[4];
    EXPECT_EQ(reg::Query(held, "v", bytes, &size), errors::kKeyDeleted);
    reg::standin::Release(held);
    reg::standin::Release(above);

    reg::Key key = nullptr;
    EXPECT_EQ(reg::CreateForAdministrators(reg::kMachine, "SYSTEM\\Missing\\K", &key), errors::kFileNotFound);
    fixture::SetValue(reg::kMachine, "SYSTEM\\Tolvane", "x", reg::kDword, fixture::Dword(1));
    reg::standin::MakeLink(reg::kMachine, kLockKey, reg::kMachine, "SYSTEM\\Elsewhere");
    EXPECT_EQ(reg::CreateForAdministrators(reg::kMachine, kLockKey, &key), errors::kAlreadyExists);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, "SYSTEM\\Elsewhere"));
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(reg::standin::OpenKeys(), 0);
}

}  // namespace
