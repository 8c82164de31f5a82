// Tests of CLockRegistry: the scramble, and every value's format, against the registry of the build.
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>

#include "store/lock_registry.h"
#include "tests/registry_fixture.h"

using fixture::kUsbStorKey;
using fixture::kUserKey;

namespace {

// Tests CLockRegistry against the registry fixture, which is reset before each fixture test: the
// password scramble, the Pass and Date values of the user key, the FinFlag value, the start value
// of the USB storage key under the machine hive, and the LastLock and LastUnlock change records.
// Malformed or foreign values are planted with the fixture's raw setters, and what the store
// writes is read back as raw bytes and types, so each test checks the stored format as well as the
// round trip. Each test on the fixture also checks afterward that no registry key was left open.
std::string Bytes(const CString& s) { return std::string(s.GetString(), s.GetLength()); }
CString Text(const std::string& s) { return CString(s.data(), s.size()); }

// Every test on it starts from a freshly reset registry and owns a fresh CLockRegistry.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::Reset(); }
    void TearDown() override {
        // OpenKeys gives -1 when the fixture cannot count open keys; only then is the leak check
        // skipped.
        int open = fixture::OpenKeys();
        if (open != -1) {
            EXPECT_EQ(open, 0) << "a store operation left a key open";
        }
    }
    CLockRegistry store;
};

// Scrambled bytes worked out by hand for the mask 0xFD: (b + i) ^ 0xFD.
struct ScrambleCase {
    const char* name;
    std::string plain;
    std::string scrambled;
};
// Lets gtest name a failing case by its name instead of dumping its raw, often unprintable, bytes.
void PrintTo(const ScrambleCase& c, std::ostream* os) { *os << c.name; }

// Pads with 'A' so the tail starts at the given position, for example At(126, "~") puts '~' at
// position 126.
std::string At(size_t position, const std::string& tail) { return std::string(position, 'A') + tail; }

class ScrambleTable : public ::testing::TestWithParam<ScrambleCase> {};

TEST_P(ScrambleTable, BothDirections) {
    const ScrambleCase& c = GetParam();
    std::string scrambled = Bytes(CLockRegistry::TransformPassword(Text(c.plain), CLockRegistry::kScramble));
    // Only the tail is worked out by hand; the 'A' padding is checked by the round trip.
    ASSERT_EQ(scrambled.size(), c.plain.size());
    EXPECT_EQ(scrambled.substr(scrambled.size() - c.scrambled.size()), c.scrambled);
    EXPECT_EQ(Bytes(CLockRegistry::TransformPassword(Text(scrambled), CLockRegistry::kUnscramble)), c.plain);
}

// By the formula above, with the sum taken modulo 256: 'a' (0x61) at 0 gives 0x61 ^ 0xFD = 0x9C;
// 0x7F at 126 sums to 0xFD and scrambles to zero; 0xFF at 126 sums to 0x17D, wraps to 0x7D and
// gives 0x80; '~' (0x7E) at 126 sums to 0xFC and gives 0x01.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrambleTable,
    ::testing::Values(
        ScrambleCase{"abc", "abc", "\x9c\x9e\x98"},
        ScrambleCase{"byte_01_at_0", "\x01", "\xfc"},
        ScrambleCase{"byte_FF_at_0", "\xff", "\x02"},
        ScrambleCase{"byte_FD_at_0_scrambles_to_zero", "\xfd", std::string(1, '\0')},
        ScrambleCase{"byte_FC_at_1_scrambles_to_zero", "a\xfc", std::string("\x9c\0", 2)},
        ScrambleCase{"byte_7F_at_126_scrambles_to_zero", At(126, "\x7f"), std::string(1, '\0')},
        ScrambleCase{"byte_FF_at_126_wraps", At(126, "\xff"), "\x80"},
        ScrambleCase{"tilde_at_126", At(126, "~"), "\x01"},
        ScrambleCase{"space_at_0", " ", "\xdd"},
        ScrambleCase{"shift_jis_ro", "\x83\x8d", "\x7e\x73"}),
    [](const ::testing::TestParamInfo<ScrambleCase>& info) { return std::string(info.param.name); });

TEST(Scramble, UnscrambleUndoesScrambleForEveryByteAtEveryPosition) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // Each pass keeps the text at 127 bytes, and a longer 'x' prefix moves the same bytes one
    // position further along.
    for (size_t shift = 0; shift < 127; ++shift) {
        std::string text = std::string(shift, 'x') + all.substr(0, 127 - shift);
        CString scrambled = CLockRegistry::TransformPassword(Text(text), CLockRegistry::kScramble);
        ASSERT_EQ(Bytes(CLockRegistry::TransformPassword(scrambled, CLockRegistry::kUnscramble)), text) << shift;
    }
}

TEST(Scramble, NoPrintableAsciiByteScramblesToZeroAtAnyPosition) {
    // Only a byte whose sum with its position is 0xFD scrambles to zero, and for printable bytes
    // at positions 0 to 126 the sum runs from 0x20 to 0xFC, so it never reaches 0xFD.
    for (int b = 0x20; b <= 0x7e; ++b) {
        std::string text(127, static_cast<char>(b));
        std::string scrambled = Bytes(CLockRegistry::TransformPassword(Text(text), CLockRegistry::kScramble));
        EXPECT_EQ(scrambled.find('\0'), std::string::npos) << "byte " << b;
    }
}

TEST_F(StoreTest, ThreeLettersAreStoredAsThreeScrambledBytesWithTheTime) {
    time_t before = time(nullptr);
    ASSERT_EQ(store.SavePassword("abc"), 0);
    time_t after = time(nullptr);

    // Pass must be a REG_SZ of exactly the scrambled bytes, and Date an 8-byte REG_BINARY.
    uint32_t type = 0;
    std::string pass, date;
    ASSERT_TRUE(fixture::GetValue(reg::kUser, kUserKey, "Pass", &type, &pass));
    EXPECT_EQ(type, reg::kSz);
    EXPECT_EQ(pass, "\x9c\x9e\x98");
    ASSERT_TRUE(fixture::GetValue(reg::kUser, kUserKey, "Date", &type, &date));
    EXPECT_EQ(type, reg::kBinary);
    ASSERT_EQ(date.size(), 8u);
    int64_t stamp = 0;
    // Date is read as a little-endian integer, highest byte first into the shift, and must lie
    // between the clock readings taken before and after the save, so it is taken as seconds in
    // time_t terms.
    for (int i = 7; i >= 0; --i) stamp = stamp << 8 | static_cast<unsigned char>(date[i]);
    EXPECT_GE(stamp, static_cast<int64_t>(before));
    EXPECT_LE(stamp, static_cast<int64_t>(after));

    // The sentinel shows that a successful load overwrites the out argument.
    CString loaded("sentinel");
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), "abc");
}

TEST_F(StoreTest, EmptyPasswordIsAZeroByteValue) {
    ASSERT_EQ(store.SavePassword(""), 0);
    // An empty password is stored as a Pass of no bytes, and Date is still written.
    EXPECT_EQ(fixture::RawPass(), "");
    uint32_t type;
    std::string date;
    EXPECT_TRUE(fixture::GetValue(reg::kUser, kUserKey, "Date", &type, &date));
    CString loaded("sentinel");
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), "");
}

// A byte that scrambles to zero must not cut the password: its prefix would unlock.
TEST_F(StoreTest, ByteThatScramblesToZeroIsKeptWithTheRest) {
    const std::string password = "a\xfc\x40" "c";  // 髙 after a: its lead byte at position 1
    ASSERT_EQ(store.SavePassword(Text(password)), 0);
    // Position 1 holds 0xFC, which sums to 0xFD and scrambles to zero; all four bytes must still
    // be stored and loaded.
    EXPECT_EQ(fixture::RawPass().size(), 4u);
    CString loaded;
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), password);
    EXPECT_NE(loaded, CString("a"));
}

// Valid Shift_JIS ("|ﾜｺ") whose scramble, 81 20 41, is not: a code-page conversion would change it.
TEST_F(StoreTest, ScrambleThatIsNotShiftJisReadsBackByteForByte) {
    ASSERT_EQ(store.SavePassword("|\xdc\xba"), 0);
    // RawPass gives the stored bytes as they are, so this also checks that the store writes them
    // with no conversion.
    EXPECT_EQ(fixture::RawPass(), "\x81\x20\x41");
    CString loaded;
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), "|\xdc\xba");
}

TEST_F(StoreTest, PasswordLengthLimit) {
    ASSERT_EQ(store.SavePassword("old"), 0);
    // 127 bytes is the longest accepted; 128 is refused with -1 before anything is written.
    EXPECT_EQ(store.SavePassword(Text(std::string(128, 'x'))), -1);
    CString loaded;
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), "old") << "a refused password must leave the stored one";

    ASSERT_EQ(store.SavePassword(Text(std::string(127, 'y'))), 0);
    ASSERT_EQ(store.LoadPassword(loaded), 0);
    EXPECT_EQ(Bytes(loaded), std::string(127, 'y'));
}

TEST_F(StoreTest, EachSaveReplacesPassAndDate) {
    ASSERT_EQ(store.SavePassword("first"), 0);
    // Zeroing Date by hand makes it visible that the second save writes a new time and not only a
    // new Pass.
    fixture::SetValue(reg::kUser, kUserKey, "Date", reg::kBinary, std::string(8, '\0'));
    ASSERT_EQ(store.SavePassword("second"), 0);
    uint32_t type;
    std::string date;
    ASSERT_TRUE(fixture::GetValue(reg::kUser, kUserKey, "Date", &type, &date));
    EXPECT_NE(date, std::string(8, '\0'));
    CString loaded;
    store.LoadPassword(loaded);
    EXPECT_EQ(Bytes(loaded), "second");
}

TEST_F(StoreTest, MissingUserKeyFailsReadsAndLeavesOutArguments) {
    CString password("sentinel");
    int32_t keep = 77;
    // With no user key both loads fail with -1, and the out arguments keep their values.
    EXPECT_EQ(store.LoadPassword(password), -1);
    EXPECT_EQ(store.LoadKeepRunning(keep), -1);
    EXPECT_EQ(Bytes(password), "sentinel");
    EXPECT_EQ(keep, 77);
    EXPECT_FALSE(fixture::KeyExists(reg::kUser, kUserKey)) << "reads must create nothing";
}

TEST_F(StoreTest, WritesCreateTheUserKeyWithItsParents) {
    // Removing the parent key shows that each kind of write creates the whole path down to the
    // user key.
    fixture::RemoveKey(reg::kUser, "SOFTWARE\\Tolvane");
    EXPECT_EQ(store.SaveKeepRunning(1), 0);
    EXPECT_TRUE(fixture::KeyExists(reg::kUser, kUserKey));
    fixture::RemoveKey(reg::kUser, "SOFTWARE\\Tolvane");
    EXPECT_EQ(store.SavePassword("p"), 0);
    EXPECT_TRUE(fixture::KeyExists(reg::kUser, kUserKey));
}

TEST_F(StoreTest, MissingPassFailsLoad) {
    // Saving FinFlag creates the user key but no Pass, so the load fails on the missing value
    // alone.
    store.SaveKeepRunning(0);
    CString password("sentinel");
    EXPECT_EQ(store.LoadPassword(password), -1);
    EXPECT_EQ(Bytes(password), "sentinel");
}

TEST_F(StoreTest, OversizedPassFailsLoad) {
    // A stored Pass of 128 bytes or more fails to load, matching the limit on saving, and leaves
    // the out argument alone.
    for (size_t size : {128u, 129u, 300u}) {
        fixture::SetValue(reg::kUser, kUserKey, "Pass", reg::kSz, std::string(size, 'q'));
        CString password("sentinel");
        EXPECT_EQ(store.LoadPassword(password), -1) << size;
        EXPECT_EQ(Bytes(password), "sentinel") << size;
    }
}

TEST_F(StoreTest, MissingUsbStorKeyFailsBothWaysAndIsNotCreated) {
    fixture::RemoveKey(reg::kMachine, kUsbStorKey);
    // Neither the read nor the write creates the key when it is missing.
    EXPECT_EQ(store.GetUsbStorStart(), -1);
    EXPECT_EQ(store.SetUsbStorStart(CLockRegistry::kLocked), -1);
    EXPECT_FALSE(fixture::KeyExists(reg::kMachine, kUsbStorKey));
}

TEST_F(StoreTest, MissingStartValueReadsAsMinusOneAndIsWritten) {
    fixture::RemoveValue(reg::kMachine, kUsbStorKey, "start");
    EXPECT_EQ(store.GetUsbStorStart(), -1);
    // A missing start value reads as -1, yet writing it succeeds; kLocked is stored as 4.
    EXPECT_EQ(store.SetUsbStorStart(CLockRegistry::kLocked), 0);
    EXPECT_EQ(fixture::Start(), 4);
}

TEST_F(StoreTest, SetUsbStorStartWritesADword) {
    ASSERT_EQ(store.SetUsbStorStart(CLockRegistry::kLocked), 0);
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(fixture::GetValue(reg::kMachine, kUsbStorKey, "start", &type, &bytes));
    EXPECT_EQ(type, reg::kDword);
    // The value is written as a REG_DWORD of four little-endian bytes.
    EXPECT_EQ(bytes, fixture::Dword(4));
}

struct DwordReadCase {
    const char* name;
    uint32_t type;
    std::string bytes;
    int start;    // the lock state read from start: only a 4-byte REG_DWORD is one, else -1
    int finFlag;  // FinFlag as read: any type, up to 4 bytes zero-extended; -1 for a failed read
};
void PrintTo(const DwordReadCase& c, std::ostream* os) { *os << c.name; }

class DwordReads : public StoreTest, public ::testing::WithParamInterface<DwordReadCase> {};

TEST_P(DwordReads, StartAndFinFlag) {
    const DwordReadCase& c = GetParam();
    // The same bytes are planted under both values, so each case checks the two readers' different
    // rules side by side.
    fixture::SetValue(reg::kMachine, kUsbStorKey, "start", c.type, c.bytes);
    EXPECT_EQ(store.GetUsbStorStart(), c.start);

    fixture::SetValue(reg::kUser, kUserKey, "FinFlag", c.type, c.bytes);
    int32_t value = 12345;
    int result = store.LoadKeepRunning(value);
    // FinFlag fails to load only when it holds more than four bytes; then the result is -1 and the
    // out argument keeps 12345.
    bool unreadable = c.bytes.size() > 4;
    EXPECT_EQ(result, unreadable ? -1 : 0);
    EXPECT_EQ(value, unreadable ? 12345 : c.finFlag);
}

// In all_ones, 0xFFFFFFFF read as a signed 32-bit value is -1, so that start value looks the same
// as a failed read; in no_bytes, FinFlag reads as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, DwordReads,
    ::testing::Values(DwordReadCase{"zero", reg::kDword, fixture::Dword(0), 0, 0},
                      DwordReadCase{"one", reg::kDword, fixture::Dword(1), 1, 1},
                      DwordReadCase{"two", reg::kDword, fixture::Dword(2), 2, 2},
                      DwordReadCase{"three", reg::kDword, fixture::Dword(3), 3, 3},
                      DwordReadCase{"four", reg::kDword, fixture::Dword(4), 4, 4},
                      DwordReadCase{"all_ones", reg::kDword, fixture::Dword(0xFFFFFFFFu), -1, -1},
                      // Windows may well not honour these as a start type: none is a lock state.
                      DwordReadCase{"binary_of_four_bytes", reg::kBinary, fixture::Dword(4), -1, 4},
                      DwordReadCase{"string_of_four_bytes", reg::kSz, fixture::Dword(4), -1, 4},
                      DwordReadCase{"dword_of_one_byte", reg::kDword, std::string("\x04", 1), -1, 4},
                      DwordReadCase{"dword_of_three_bytes", reg::kDword, std::string("\x04\x00\x00", 3), -1, 4},
                      DwordReadCase{"binary_of_two_bytes", reg::kBinary, std::string("\x04\x00", 2), -1, 4},
                      DwordReadCase{"no_bytes", reg::kBinary, "", -1, 0},
                      DwordReadCase{"dword_of_five_bytes", reg::kDword, std::string("\x04\x00\x00\x00\x00", 5), -1, -1}),
    [](const ::testing::TestParamInfo<DwordReadCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, KeepRunningWritesADwordOfTheValueGiven) {
    for (uint32_t value : {0u, 1u}) {
        ASSERT_EQ(store.SaveKeepRunning(value), 0);
        uint32_t type = 0;
        std::string bytes;
        ASSERT_TRUE(fixture::GetValue(reg::kUser, kUserKey, "FinFlag", &type, &bytes));
        EXPECT_EQ(type, reg::kDword);
        EXPECT_EQ(bytes, fixture::Dword(value));
    }
}

// The records of who changed the state: one value each, read back only as Kovalith writes them.
std::string Record(uint64_t time, unsigned char way, const std::string& account) {
    std::string bytes;
    // Layout: the time as 8 little-endian bytes, then one byte for the way, then the account bytes
    // with no terminator.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(time >> (8 * i));
    return bytes + static_cast<char>(way) + account;
}
const uint64_t kDecember2026 = 134415253800000000ull;  // 2026-12-12 05:03:00 UTC

struct RecordCase {
    const char* name;
    uint32_t type;
    std::string bytes;
    bool read;
    std::string account;  // as read
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
class RecordReads : public StoreTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordReads, OnlyWhatKovalithWritesIsARecord) {
    const RecordCase& c = GetParam();
    // Removing LastLock first makes the lock read below fail, so a value planted under LastUnlock
    // is never taken as the lock record.
    fixture::RemoveValue(reg::kMachine, fixture::kLockKey, "LastLock");
    fixture::SetLockValue("LastUnlock", c.type, c.bytes);
    CLockRegistry::ChangeRecord record;
    record.account = "untouched";
    // LoadRecord reports success as a bool, and on failure the account keeps its earlier value.
    ASSERT_EQ(store.LoadRecord(CLockRegistry::Change::kUnlock, &record), c.read);
    EXPECT_EQ(Bytes(record.account), c.read ? c.account : "untouched");
    EXPECT_FALSE(store.LoadRecord(CLockRegistry::Change::kLock, &record)) << "the two are kept apart";
    if (c.read) {
        EXPECT_EQ(record.time, kDecember2026);
        // Way byte 1 reads as kDialog; byte 2 is what kCommandLine is written as.
        EXPECT_EQ(record.way, CLockRegistry::Way::kDialog);
    }
}

// Accepted: a REG_BINARY with a way of 1 or 2, a time before kRecordTimeEnd, and an account of 1
// to 255 bytes of text in the code page. Refused: a wrong type, a short value, no account or one
// of 256 bytes, a control character, ';', a zero byte, a lead byte with no second byte, and a byte
// the code page leaves undefined.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReads,
    ::testing::Values(
        RecordCase{"plain", reg::kBinary, Record(kDecember2026, 1, "OFFICE\\tanaka"), true, "OFFICE\\tanaka"},
        RecordCase{"one_byte_account", reg::kBinary, Record(kDecember2026, 1, "a"), true, "a"},
        RecordCase{"longest_account", reg::kBinary, Record(kDecember2026, 1, std::string(255, 'n')), true,
                   std::string(255, 'n')},
        // ソ and 表 end in the byte of '\'; a name of them is one account, not a path.
        RecordCase{"kanji_ending_in_backslash_bytes", reg::kBinary, Record(kDecember2026, 1, "\x83\x5c\x95\x5c\\\x93\x63\x92\x86"),
                   true, "\x83\x5c\x95\x5c\\\x93\x63\x92\x86"},
        RecordCase{"account_too_long", reg::kBinary, Record(kDecember2026, 1, std::string(256, 'n')), false, ""},
        RecordCase{"no_account", reg::kBinary, Record(kDecember2026, 1, ""), false, ""},
        RecordCase{"too_short", reg::kBinary, std::string("\x01\x02\x03", 3), false, ""},
        RecordCase{"empty", reg::kBinary, "", false, ""},
        RecordCase{"as_a_string", reg::kSz, Record(kDecember2026, 1, "OFFICE\\tanaka"), false, ""},
        RecordCase{"as_a_dword", reg::kDword, fixture::Dword(1), false, ""},
        RecordCase{"way_zero", reg::kBinary, Record(kDecember2026, 0, "OFFICE\\tanaka"), false, ""},
        RecordCase{"way_three", reg::kBinary, Record(kDecember2026, 3, "OFFICE\\tanaka"), false, ""},
        RecordCase{"year_10000", reg::kBinary, Record(CLockRegistry::kRecordTimeEnd, 1, "a"), false, ""},
        RecordCase{"control_character", reg::kBinary, Record(kDecember2026, 1, "OFFICE\\ta\x1b[2Jnaka"), false, ""},
        RecordCase{"separator", reg::kBinary, Record(kDecember2026, 1, "OFFICE\\ta;naka"), false, ""},
        RecordCase{"zero_byte", reg::kBinary, Record(kDecember2026, 1, std::string("ta\0ka", 5)), false, ""},
        RecordCase{"lead_byte_without_its_second", reg::kBinary, Record(kDecember2026, 1, "tanaka\x83"), false, ""},
        RecordCase{"byte_the_code_page_leaves_undefined", reg::kBinary, Record(kDecember2026, 1, "\xa0"), false, ""}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EachChangeKeepsItsOwnRecord) {
    CLockRegistry::ChangeRecord unlock{kDecember2026, CLockRegistry::Way::kDialog, "OFFICE\\tanaka"};
    CLockRegistry::ChangeRecord lock{kDecember2026 + 1, CLockRegistry::Way::kCommandLine, "NT AUTHORITY\\SYSTEM"};
    fixture::SetLockValue("Pass", reg::kBinary, "");  // the lock's key, as a lock made it
    ASSERT_EQ(store.SaveRecord(CLockRegistry::Change::kUnlock, unlock), 0);
    ASSERT_EQ(store.SaveRecord(CLockRegistry::Change::kLock, lock), 0);
    // Each change writes its own value, and the way is stored as 1 for kDialog and 2 for
    // kCommandLine.
    EXPECT_EQ(fixture::Bytes(reg::kMachine, fixture::kLockKey, "LastUnlock"), Record(kDecember2026, 1, "OFFICE\\tanaka"));
    EXPECT_EQ(fixture::Bytes(reg::kMachine, fixture::kLockKey, "LastLock"), Record(kDecember2026 + 1, 2, "NT AUTHORITY\\SYSTEM"));
    CLockRegistry::ChangeRecord read;
    ASSERT_TRUE(store.LoadRecord(CLockRegistry::Change::kUnlock, &read));
    EXPECT_EQ(Bytes(read.account), "OFFICE\\tanaka");
    EXPECT_EQ(read.way, CLockRegistry::Way::kDialog);
    // A name that no record takes is not written: the record before stays.
    CLockRegistry::ChangeRecord unfit{kDecember2026 + 2, CLockRegistry::Way::kDialog, "ta;naka"};
    // A name with ';' is refused: SaveRecord returns non-zero and LastUnlock keeps its earlier
    // bytes.
    EXPECT_NE(store.SaveRecord(CLockRegistry::Change::kUnlock, unfit), 0);
    EXPECT_EQ(fixture::Bytes(reg::kMachine, fixture::kLockKey, "LastUnlock"), Record(kDecember2026, 1, "OFFICE\\tanaka"));
}

}  // namespace
