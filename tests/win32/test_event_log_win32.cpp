// The event log's Windows texts: the path a subst drive stands for, paths EventMessageFile can't hold, and an account Windows can't name.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <string>

#include "platform/win32/account.h"
#include "platform/win32/event_log_paths.h"

namespace {

TEST(EventLogPaths, ASubstDrivesPathIsThePathItStandsFor) {
    struct Row {
        const wchar_t* path;
        const wchar_t* device;  // QueryDosDevice's answer for the path's drive
        const wchar_t* expected;  // null: not subst's, the path stays
    };
    const Row rows[] = {
        {L"S:\\Kovalith.exe", L"\\??\\C:\\tools", L"C:\\tools\\Kovalith.exe"},
        {L"S:\\bin\\Kovalith.exe", L"\\??\\C:\\Program Files\\x", L"C:\\Program Files\\x\\bin\\Kovalith.exe"},
        {L"S:\\Kovalith.exe", L"\\??\\C:\\", L"C:\\Kovalith.exe"},
        {L"S:\\Kovalith.exe", L"\\??\\UNC\\server\\share\\tools", L"\\\\server\\share\\tools\\Kovalith.exe"},
        {L"S:\\Kovalith.exe", L"\\??\\unc\\server\\share", L"\\\\server\\share\\Kovalith.exe"},  // either case
        {L"S:\\Kovalith.exe", L"\\??\\C:", L"C:\\Kovalith.exe"},  // shorter than "UNC\": compared up to its end only
        {L"S:\\Kovalith.exe", L"\\??\\UN", L"UN\\Kovalith.exe"},
        {L"C:\\Kovalith.exe", L"\\Device\\HarddiskVolume1", nullptr},
        {L"Z:\\Kovalith.exe", L"\\Device\\LanmanRedirector\\;Z:0\\server\\share", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(&row - rows));
        WCHAR out[MAX_PATH + 1] = L"untouched";
        bool substituted = evlog::SubstitutedPath(row.path, row.device, out, MAX_PATH + 1);
        EXPECT_EQ(substituted, row.expected != nullptr);
        EXPECT_EQ(std::wstring(out), std::wstring(row.expected ? row.expected : L"untouched"));
    }
    // A result that would not fit is no result.
    WCHAR small[16] = L"untouched";
    EXPECT_FALSE(evlog::SubstitutedPath(L"S:\\Kovalith.exe", L"\\??\\C:\\tools", small, 16));
    EXPECT_EQ(std::wstring(small), L"untouched");
}

TEST(EventLogPaths, PathsTheValueCantHoldAsTheyAre) {
    SetEnvironmentVariableW(L"KOVALITH_TEST_VAR", L"elsewhere");
    struct Row {
        const wchar_t* path;
        bool unfit;
    };
    const Row rows[] = {
        {L"C:\\Program Files\\Kovalith\\Kovalith.exe", false},
        {L"C:\\a;b\\Kovalith.exe", true},                   // the value is a ';'-separated list
        {L"C:\\%KOVALITH_TEST_VAR%\\Kovalith.exe", true},   // would expand to C:\elsewhere
        {L"C:\\100%\\Kovalith.exe", false},                 // a lone % expands to itself
        {L"C:\\%KOVALITH_NO_SUCH_VAR%\\Kovalith.exe", false},  // an unknown name stays as it is
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(&row - rows));
        EXPECT_EQ(evlog::PathUnfit(row.path), row.unfit);
    }
}

// An account that can't be looked up on this machine is named by its SID's text.
TEST(EventLogAccount, AnAccountWithoutANameIsItsSid) {
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-21-1111-2222-3333-4242", &sid));
    WCHAR name[win::kAccountChars];
    win::AccountName(sid, name);
    LocalFree(sid);
    EXPECT_EQ(std::wstring(name), L"S-1-5-21-1111-2222-3333-4242");

    win::AccountName(nullptr, name);
    EXPECT_EQ(std::wstring(name), L"?");
}

}  // namespace
