// The administrator probe's paths through the token calls, with the token answers set by the test.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/system.h"
#include "store/environment.h"

namespace {

using sys::standin::Group;
using sys::standin::TheSystem;

class AdminProbe : public ::testing::Test {
protected:
    void SetUp() override { sys::standin::Reset(); }
    void TearDown() override {
        EXPECT_EQ(TheSystem().obtained, TheSystem().released) << "the probe must release all it obtained";
    }
    // The probe's answer as an int: 1 where the judged token counts as an administrator, 0
    // otherwise, in every case below.
    int Probe() { return IsAdministrator(); }
};

// The group attribute bits for an enabled group (0x4) and a deny-only group (0x10), as Windows
// token groups carry them.
const uint32_t kEnabled = 0x4, kDenyOnly = 0x10;

// Whose token judges: an impersonating thread's own; the process's only where the thread
// impersonates no one (1008, no token); a thread's token that can't be opened otherwise is a no.
struct TokenCase {
    const char* name;
    // An error code for opening the thread's token, 0 when it opens. 1008 means the thread has no
    // token, which sends the probe to the process token.
    uint32_t threadOpenError;
    std::vector<Group> threadGroups;
    uint32_t processOpenError;
    std::vector<Group> processGroups;
    int expected;
};
// Lets gtest print the case's name in failure messages instead of the struct's raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class AdminTokens : public AdminProbe, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(AdminTokens, Decide) {
    const TokenCase& c = GetParam();
    TheSystem().token.threadOpenError = c.threadOpenError;
    TheSystem().token.threadGroups = c.threadGroups;
    TheSystem().token.processOpenError = c.processOpenError;
    TheSystem().token.groups = c.processGroups;
    EXPECT_EQ(Probe(), c.expected);
}

const std::vector<Group> kAdministrator = sys::standin::AdministratorGroups();
// Everyone, Users and Authenticated Users, all enabled, with no Administrators entry
// (S-1-5-32-544).
const std::vector<Group> kUser = {{"S-1-1-0", kEnabled}, {"S-1-5-32-545", kEnabled}, {"S-1-5-11", kEnabled}};

// Reading "thread_token_refused": the thread open fails with 5, so the answer is 0 even though the
// process holds administrators. In "impersonating_the_process_token_refused", the process open
// fails with 5 but is never reached, so the thread's administrator groups give 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminTokens,
    ::testing::Values(TokenCase{"not_impersonating_an_administrators_process", 1008, kUser, 0, kAdministrator, 1},
                      TokenCase{"not_impersonating_a_users_process", 1008, kAdministrator, 0, kUser, 0},
                      TokenCase{"impersonating_a_user_in_an_administrators_process", 0, kUser, 0, kAdministrator, 0},
                      TokenCase{"impersonating_an_administrator_in_a_users_process", 0, kAdministrator, 0, kUser, 1},
                      TokenCase{"impersonating_the_process_token_refused", 0, kAdministrator, 5, kUser, 1},
                      TokenCase{"thread_token_refused", 5, kAdministrator, 0, kAdministrator, 0}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

struct GroupCase {
    const char* name;
    std::vector<Group> groups;
    int expected;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class AdminGroups : public AdminProbe, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(AdminGroups, Decides) {
    // Only the process token's groups are set, so these cases exercise how the group list alone is
    // judged.
    TheSystem().token.groups = GetParam().groups;
    EXPECT_EQ(Probe(), GetParam().expected);
}

// Administrators counts wherever it sits in the list, and counts even without the enabled bit
// ("present_but_not_enabled" gives 1). A deny-only entry gives 0, even when an enabled Power Users
// entry follows it.
INSTANTIATE_TEST_SUITE_P(
    Lists, AdminGroups,
    ::testing::Values(
        GroupCase{"administrators_last", {{"S-1-1-0", kEnabled}, {"S-1-5-11", kEnabled}, {"S-1-5-32-544", kEnabled}}, 1},
        GroupCase{"without_administrators", {{"S-1-1-0", kEnabled}, {"S-1-5-11", kEnabled}}, 0},
        // A restricted token's deny-only entry only denies: it grants nothing.
        GroupCase{"deny_only_not_enabled", {{"S-1-5-32-544", kDenyOnly}}, 0},
        GroupCase{"deny_only_then_power_users", {{"S-1-5-32-544", kDenyOnly}, {"S-1-5-32-547", kEnabled}}, 0},
        GroupCase{"present_but_not_enabled", {{"S-1-5-32-544", 0}}, 1},
        GroupCase{"power_users_only", {{"S-1-5-32-547", kEnabled}, {"S-1-5-32-545", kEnabled}}, 0},
        GroupCase{"no_groups", {}, 0}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    // A pointer to one of Token's error fields, so a single test body can make any one of the
    // probe's calls fail.
    uint32_t sys::standin::Token::*error;
    uint32_t value;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AdminFailures : public AdminProbe, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdminFailures, GiveZero) {
    TheSystem().token.*(GetParam().error) = GetParam().value;
    EXPECT_EQ(Probe(), 0);
}

// The length query gives 0 both when it succeeds (0) and when it fails with an unrelated error
// (87). Every failure here must still release what was obtained, as TearDown checks.
INSTANTIATE_TEST_SUITE_P(
    Calls, AdminFailures,
    ::testing::Values(FailureCase{"process_token", &sys::standin::Token::processOpenError, 5},
                      FailureCase{"length_query_succeeds", &sys::standin::Token::lengthError, 0},
                      FailureCase{"length_query_other_error", &sys::standin::Token::lengthError, 87},
                      FailureCase{"allocation_or_fetch", &sys::standin::Token::fetchError, 8},
                      FailureCase{"building_the_alias", &sys::standin::Token::buildError, 8}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
