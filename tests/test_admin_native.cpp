// The administrator probe's paths through the token calls, with the token answers set by the test.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/system.h"
#include "store/environment.h"

namespace {

using sys::native::Group;
using sys::native::TheSystem;

// The same fixture over the native system. Reset runs before each test and the obtained/released
// balance is checked after it.
class AdminProbe : public ::testing::Test {
protected:
    void SetUp() override { sys::native::Reset(); }
    void TearDown() override {
        EXPECT_EQ(TheSystem().obtained, TheSystem().released) << "the probe must release all it obtained";
    }
    int Probe() { return IsAdministrator(); }
    // Where a token was opened among the calls: its position, or -1 when it was not asked.
    int Asked(const std::string& token) {
        const std::vector<std::string>& calls = TheSystem().calls;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == token) return static_cast<int>(i);
        return -1;
    }
};

const uint32_t kEnabled = 0x4, kDenyOnly = 0x10;

// The thread's token comes first; the process token only when the thread has none.
TEST_F(AdminProbe, NotImpersonatingAsksTheProcessToken) {
    EXPECT_EQ(Probe(), 1);
    ASSERT_EQ(Asked("process"), 1);
    EXPECT_EQ(Asked("thread"), 0) << "the thread's token is asked first";
}

TEST_F(AdminProbe, ImpersonatingThreadIsJudgedByItsOwnToken) {
    // Error 0 means the thread's token opens. The probe then answers from it alone, and the
    // process token never appears in the log.
    TheSystem().token.threadOpenError = 0;
    TheSystem().token.processOpenError = 5;  // the process token would not do: it is never asked
    EXPECT_EQ(Probe(), 1);
    EXPECT_EQ(Asked("process"), -1);
}

TEST_F(AdminProbe, ThreadOpenFailingOtherwiseGivesZeroWithoutTheProcessToken) {
    // An open error of 5 ends the probe with 0. The log proves it did not fall back to the process
    // token.
    TheSystem().token.threadOpenError = 5;  // access denied
    EXPECT_EQ(Probe(), 0);
    EXPECT_EQ(Asked("process"), -1);
}

struct GroupCase {
    const char* name;
    std::vector<Group> groups;
    int expected;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class AdminGroups : public AdminProbe, public ::testing::WithParamInterface<GroupCase> {};

// Only the process token's groups are replaced; everything else stays at Reset's values.
TEST_P(AdminGroups, Decides) {
    TheSystem().token.groups = GetParam().groups;
    EXPECT_EQ(Probe(), GetParam().expected);
}

// Here a lone deny-only Administrators entry gives 1. A list without S-1-5-32-544, or an empty
// one, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, AdminGroups,
    ::testing::Values(
        GroupCase{"administrators_last", {{"S-1-1-0", kEnabled}, {"S-1-5-11", kEnabled}, {"S-1-5-32-544", kEnabled}}, 1},
        GroupCase{"without_administrators", {{"S-1-1-0", kEnabled}, {"S-1-5-11", kEnabled}}, 0},
        GroupCase{"deny_only_not_enabled", {{"S-1-5-32-544", kDenyOnly}}, 1},
        GroupCase{"power_users_only", {{"S-1-5-32-547", kEnabled}, {"S-1-5-32-545", kEnabled}}, 0},
        GroupCase{"no_groups", {}, 0}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    // A pointer to one of the native Token's error fields. Each case below sets exactly one of
    // them and expects 0.
    uint32_t sys::native::Token::*error;
    uint32_t value;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AdminFailures : public AdminProbe, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdminFailures, GiveZero) {
    // Writes the chosen error into that field through the member pointer; every other field keeps
    // Reset's value.
    TheSystem().token.*(GetParam().error) = GetParam().value;
    EXPECT_EQ(Probe(), 0);
}

// Both a length query that succeeds (0) and one failing with 87 must give 0, as must failures of
// the process open, the fetch and the alias build.
INSTANTIATE_TEST_SUITE_P(
    Calls, AdminFailures,
    ::testing::Values(FailureCase{"process_token", &sys::native::Token::processOpenError, 5},
                      FailureCase{"length_query_succeeds", &sys::native::Token::lengthError, 0},
                      FailureCase{"length_query_other_error", &sys::native::Token::lengthError, 87},
                      FailureCase{"allocation_or_fetch", &sys::native::Token::fetchError, 8},
                      FailureCase{"building_the_alias", &sys::native::Token::buildError, 8}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
