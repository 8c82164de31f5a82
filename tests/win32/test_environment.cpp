// Checks that the Windows suite runs where it means to: Wine under code page 932.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(Environment, AnsiCodePageIsJapanese) { EXPECT_EQ(GetACP(), 932u); }

// Why the registry layer keeps away from the narrow value calls: through them, REG_SZ bytes
// that are not valid Shift_JIS come back changed.
TEST(Environment, NarrowRegistryCallsChangeBytesThatAreNotShiftJis) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvane\\KovalithProbe", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE written[] = {0x81, 0x20, 0x41};
    ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, written, sizeof written), ERROR_SUCCESS);
    BYTE read[16];
    FillMemory(read, sizeof read, 0xEE);
    DWORD size = sizeof read;
    ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, read, &size), ERROR_SUCCESS);
    EXPECT_NE(std::string(reinterpret_cast<char*>(read), 3), std::string(reinterpret_cast<const char*>(written), 3));
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvane\\KovalithProbe");
}
