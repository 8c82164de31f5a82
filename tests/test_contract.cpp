// The command-line contract against the real program: every run of Kovalith over every state the stand-ins can give ends with a status the contract lets that run answer, and every status the contract names for a run is one the program gives.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/lock_app.h"
#include "contract/kovalith.h"
#include "platform/testing/dialog.h"
#include "platform/testing/event_log.h"
#include "platform/testing/files.h"
#include "platform/testing/registry.h"
#include "platform/testing/system.h"
#include "platform/testing/tasks.h"
#include "store/lock_registry.h"
#include "tests/registry_fixture.h"

namespace {

const uint64_t kNow = 134415253800000000ull;  // 2026-12-12 05:03:00 UTC
const uint64_t kMinute = 600000000ull;

std::string Scrambled(const std::string& text) {
    CString s = CLockRegistry::TransformPassword(CString(text.data(), text.size()), CLockRegistry::kScramble);
    return std::string(s.GetString(), s.GetLength());
}

// One state of the machine and the start-up, as the stand-ins present it.
struct State {
    const char* name;
    std::function<void()> make;
};

const State kStates[] = {
    {"unlocked", [] { fixture::SetStart(3); }},
    {"locked_with_pw", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
     }},
    {"locked_with_another", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("other"));
     }},
    {"locked_unreadable", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kDword, std::string(4, '\0'));
     }},
    {"start_missing", [] { fixture::RemoveValue(reg::kMachine, fixture::kUsbStorKey, "start"); }},
    {"start_other", [] { fixture::SetStart(1); }},
    {"no_usbstor", [] { fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey); }},
    {"start_not_written", [] { reg::standin::FailSetOf("start"); }},
    {"locked_start_not_written", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         reg::standin::FailSetOf("start");
     }},
    {"pass_not_written", [] { reg::standin::FailSetOf("Pass"); }},
    {"key_not_protected", [] { reg::standin::FailProtect(true); }},
    {"pass_mangled", [] { reg::standin::MangleBinary(true); }},
    {"windows_98", [] { sys::standin::TheSystem().version = sys::VersionRecord{1, 4, 10}; }},
    {"not_an_administrator", [] { sys::standin::TheSystem().token.groups.clear(); }},
    {"another_copy", [] { sys::standin::TheSystem().mutexExists = true; }},
    {"no_sockets", [] { sys::standin::TheSystem().socketsFail = true; }},
    {"no_window", [] { ui_standin::TheDesktop().failCreate = true; }},
    // The driver's service: a device plugged in before the lock, and a service that can't be asked.
    {"locked_device_in_use", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         sys::standin::TheSystem().service = sys::ServiceStatus{0, 4};
     }},
    {"locked_use_unknown", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         sys::standin::TheSystem().service = sys::ServiceStatus{5, 0};
     }},
    // An unlock with an end: to come, come, come with no password of the lock's left to lock under.
    {"unlocked_until", [] {
         fixture::SetStart(3);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         CLockRegistry().SaveRelockTime(kNow + 10 * kMinute);
     }},
    {"end_come", [] {
         fixture::SetStart(3);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         CLockRegistry().SaveRelockTime(kNow - kMinute);
     }},
    {"end_come_no_password", [] {
         fixture::SetStart(3);
         CLockRegistry().SaveRelockTime(kNow - kMinute);
         fixture::RemoveValue(reg::kMachine, "SYSTEM\\Tolvane\\Kovalith", "Pass");
     }},
    {"scheduler_stopped", [] {
         fixture::SetStart(4);
         fixture::SetLockValue("Pass", reg::kBinary, Scrambled("pw"));
         tasks::standin::TheScheduler().running = tasks::kNotRunning;
     }},
};

// The passwords each run is given: the stored one, another, the empty one, one too long, one
// with a character code page 932 can't hold.
struct Given {
    std::string text;
    bool exact;
};
const Given kGiven[] = {{"pw", true}, {"other", true}, {"", true}, {std::string(200, 'a'), true}, {"x?", false}};

class Contract : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    static void Reset() {
        fixture::Reset();
        ui_standin::Reset();
        sys::standin::Reset();
        sys::standin::TheSystem().token.groups = sys::standin::AdministratorGroups();
        sys::standin::TheSystem().fileTime = kNow;
        evlog::standin::Reset();
        files::standin::Reset();
        files::standin::MakeFolder("C:\\Program Files");
        files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ kovalith");
        tasks::standin::Reset();
    }
    // The status of one run of the program, as a script sees it.
    static int Run(const State& state, const std::string& argument, bool exact) {
        Reset();
        state.make();
        sys::standin::TheSystem().args = {"Kovalith.exe", argument};
        if (!exact) sys::standin::TheSystem().inexactArgs = {1};
        // A box a gate shows is answered as a person would; none waits.
        CLockApp app;
        app.InitInstance();
        reg::standin::FailSetOf("");
        reg::standin::FailProtect(false);
        reg::standin::MangleBinary(false);
        return app.m_nExitCode;
    }
};

TEST_F(Contract, EveryRunAnswersOnlyWhatTheContractLetsIt) {
    std::map<contract::Run, std::set<int>> seen;
    for (contract::Run run : contract::kEveryRun) {
        const bool takesPassword = run != contract::Run::kStateCheck && run != contract::Run::kEffectiveCheck &&
                                   run != contract::Run::kRelock;
        for (const State& state : kStates) {
            for (const Given& given : kGiven) {
                if (!takesPassword && (!given.text.empty() || !given.exact)) continue;
                // /T:'s minutes before the password; one given with none is the usage.
                std::string minutes = run == contract::Run::kUnlockFor ? "60:" : "";
                if (run == contract::Run::kUnlockFor && given.text == "other" && given.exact) minutes = "0:";
                const std::string argument = contract::PrefixOf(run) + minutes + given.text;
                const int status = Run(state, argument, given.exact);
                EXPECT_TRUE(contract::MayAnswer(run, status))
                    << argument.substr(0, 8) << " in state " << state.name << " answered " << status;
                seen[run].insert(status);
            }
        }
    }
    // Each status the contract names for a run is one the program gave it here: the table holds
    // nothing the program never answers.
    for (contract::Run run : contract::kEveryRun)
        for (int status = -1; status < 40; ++status)
            if (contract::MayAnswer(run, status)) { EXPECT_TRUE(seen[run].count(status)) << contract::PrefixOf(run) << status; }
}

// The argument's first three bytes, in either case of the letter, name the run; nothing else does.
TEST(ContractArguments, RunsByTheirArguments) {
    struct Row {
        const char* argument;
        bool known;
        contract::Run run;
    };
    const Row rows[] = {{"/S:pw", true, contract::Run::kLock},        {"/s:", true, contract::Run::kLock},
                        {"/U:pw", true, contract::Run::kUnlock},      {"/u:x", true, contract::Run::kUnlock},
                        {"/I:", true, contract::Run::kStateCheck},    {"/i:", true, contract::Run::kStateCheck},
                        {"/C:pw", true, contract::Run::kPasswordCheck}, {"/c:", true, contract::Run::kPasswordCheck},
                        {"/E:", true, contract::Run::kEffectiveCheck}, {"/e:", true, contract::Run::kEffectiveCheck},
                        {"/T:5:pw", true, contract::Run::kUnlockFor},   {"/t:", true, contract::Run::kUnlockFor},
                        {"/R:", true, contract::Run::kRelock},          {"/r:", true, contract::Run::kRelock},
                        {"/S", false, contract::Run::kLock},          {"-S:pw", false, contract::Run::kLock},
                        {"/X:pw", false, contract::Run::kLock},       {"S:pw", false, contract::Run::kLock},
                        {"", false, contract::Run::kLock},            {"/", false, contract::Run::kLock},
                        {"/SS:pw", false, contract::Run::kLock},      {"/\x83\x5C:", false, contract::Run::kLock}};
    for (const Row& row : rows) {
        contract::Run run = contract::Run::kLock;
        EXPECT_EQ(contract::RunOf(row.argument, &run), row.known) << row.argument;
        if (row.known) { EXPECT_EQ(run, row.run) << row.argument; }
    }
}

// What one argument asks, whole: the password is the rest past the run's prefix, or past /T:'s
// minutes; the runs that take none have none, whatever follows their colon.
TEST(ContractArgument, RunPasswordAndMinutes) {
    struct Row {
        const char* argument;
        bool understood;
        contract::Run run;
        const char* password;  // null: none
        int minutes;
    };
    const Row rows[] = {
        {"/S:pw", true, contract::Run::kLock, "pw", 0},
        {"/s:", true, contract::Run::kLock, "", 0},
        {"/U:\x95\x5C:x", true, contract::Run::kUnlock, "\x95\x5C:x", 0},
        {"/C:a b", true, contract::Run::kPasswordCheck, "a b", 0},
        {"/I:", true, contract::Run::kStateCheck, nullptr, 0},
        {"/E:x", true, contract::Run::kEffectiveCheck, nullptr, 0},
        {"/R:", true, contract::Run::kRelock, nullptr, 0},
        {"/r:", true, contract::Run::kRelock, nullptr, 0},
        {"/r:anything", false, contract::Run::kLock, nullptr, 0},  // the relock is its task's argument as it stands
        {"/R: ", false, contract::Run::kLock, nullptr, 0},
        {"/T:30:pw", true, contract::Run::kUnlockFor, "pw", 30},
        {"/t:1:", true, contract::Run::kUnlockFor, "", 1},
        {"/T:1440::", true, contract::Run::kUnlockFor, ":", 1440},
        {"/T:1441:pw", false, contract::Run::kLock, nullptr, 0},
        {"/T:0:pw", false, contract::Run::kLock, nullptr, 0},
        {"/T:30", false, contract::Run::kLock, nullptr, 0},
        {"/T::pw", false, contract::Run::kLock, nullptr, 0},
        {"/T:-5:pw", false, contract::Run::kLock, nullptr, 0},
        {"/X:pw", false, contract::Run::kLock, nullptr, 0},
    };
    for (const Row& row : rows) {
        contract::Asked asked;
        ASSERT_EQ(contract::ArgumentOf(row.argument, &asked), row.understood) << row.argument;
        if (!row.understood) continue;
        EXPECT_EQ(asked.run, row.run) << row.argument;
        EXPECT_EQ(asked.minutes, row.minutes) << row.argument;
        if (!row.password) {
            EXPECT_EQ(asked.password, nullptr) << row.argument;
        } else {
            ASSERT_NE(asked.password, nullptr) << row.argument;
            EXPECT_STREQ(asked.password, row.password) << row.argument;
        }
    }
}

// The argument the fleet's programs give for a run is read back as that run, with its password
// and minutes where it takes them.
TEST(ContractArgument, WrittenAsItIsRead) {
    struct Row {
        contract::Run run;
        const char* password;
        int minutes;
        const char* argument;
    };
    const Row rows[] = {
        {contract::Run::kLock, "pw", 0, "/S:pw"},
        {contract::Run::kUnlock, "\x95\x5C", 0, "/U:\x95\x5C"},
        {contract::Run::kPasswordCheck, "", 0, "/C:"},
        {contract::Run::kStateCheck, "", 0, "/I:"},
        {contract::Run::kEffectiveCheck, "", 0, "/E:"},
        {contract::Run::kRelock, "", 0, "/R:"},
        {contract::Run::kUnlockFor, "a:b", 30, "/T:30:a:b"},
        {contract::Run::kUnlockFor, "", 1440, "/T:1440:"},
    };
    for (const Row& row : rows) {
        const std::string argument = contract::ArgumentFor(row.run, row.password, row.minutes);
        EXPECT_EQ(argument, row.argument);
        contract::Asked asked;
        ASSERT_TRUE(contract::ArgumentOf(argument.c_str(), &asked)) << argument;
        EXPECT_EQ(asked.run, row.run) << argument;
        EXPECT_EQ(asked.minutes, row.minutes) << argument;
        if (contract::TakesPassword(row.run)) { EXPECT_STREQ(asked.password, row.password) << argument; }
    }
}

// kEveryRun is every run the contract's table knows: each byte after the slash either asks for
// one of them or for none.
TEST(ContractArgument, EveryRunIsListed) {
    std::set<contract::Run> asked;
    for (int c = 1; c < 256; ++c) {
        const char argument[] = {'/', static_cast<char>(c), ':', '\0'};
        contract::Run run = contract::Run::kLock;
        if (contract::RunOf(argument, &run)) asked.insert(run);
    }
    const std::set<contract::Run> listed(std::begin(contract::kEveryRun), std::end(contract::kEveryRun));
    EXPECT_EQ(asked, listed);
    EXPECT_EQ(listed.size(), 7u);
}

}  // namespace
