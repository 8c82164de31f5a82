// Tests of the environment probes: version classification everywhere, and the real probes on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <ostream>

#include "store/environment.h"
#include "store/lock_registry.h"

namespace {

// One case of the table: the three fields fed to ClassifyOsVersion as a sys::VersionRecord, and
// the code it must return.
struct VersionCase {
    uint32_t platformId, major, minor;
    int code;
};

// Lets gtest name a failing case, e.g. "2.5.1->6".
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.platformId << '.' << c.major << '.' << c.minor << "->" << c.code;
}

class VersionTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, Classifies) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(ClassifyOsVersion(sys::VersionRecord{c.platformId, c.major, c.minor}), c.code);
}

// On platform 2, 5.0, 5.1 and 5.2 map to 5, 6 and 7, while 5.3, any 6.x and 10.0 give 0. Major 4
// gives 4 whatever the minor, 3.51 gives 3 and 2.0 gives 0. Platform 1 with major 4 gives 1, and
// platforms 0 and 3 give 0.
INSTANTIATE_TEST_SUITE_P(Triples, VersionTable,
                         ::testing::Values(VersionCase{2, 5, 0, 5}, VersionCase{2, 5, 1, 6}, VersionCase{2, 5, 2, 7},
                                           VersionCase{2, 5, 3, 0}, VersionCase{2, 6, 0, 0}, VersionCase{2, 6, 1, 0},
                                           VersionCase{2, 10, 0, 0}, VersionCase{2, 4, 0, 4}, VersionCase{2, 4, 90, 4},
                                           VersionCase{2, 3, 51, 3}, VersionCase{2, 2, 0, 0}, VersionCase{1, 4, 10, 1},
                                           VersionCase{1, 4, 90, 1}, VersionCase{0, 3, 10, 0}, VersionCase{3, 5, 0, 0},
                                           // a failed query leaves the zero fill
                                           VersionCase{0, 0, 0, 0}));

#ifdef _WIN32
// The run says which Windows Wine plays (its Version value); Wine's token always holds the
// Administrators alias.
TEST(RealProbes, VersionCodeOfTheWindowsThisRunPlays) {
    // A run without the variable fails here rather than passing untested.
    const char* version = std::getenv("KOVALITH_WINVER");
    ASSERT_NE(version, nullptr) << "KOVALITH_WINVER names the Windows version of this run";
    const struct {
        const char* name;
        int code;
    } kCodes[] = {{"win2k", 5}, {"winxp", 6}, {"winxp64", 7}, {"win2003", 7}};
    // The value stays -1 when the name matches no row, so an unknown name fails the next assert
    // before any comparison.
    int expected = -1;
    for (const auto& c : kCodes)
        if (std::strcmp(c.name, version) == 0) expected = c.code;
    ASSERT_NE(expected, -1) << version;
    EXPECT_EQ(CurrentOsVersionCode(), expected) << version;
}
TEST(RealProbes, WineTokenHoldsAdministrators) { EXPECT_EQ(IsAdministrator(), 1); }
#endif

}  // namespace
