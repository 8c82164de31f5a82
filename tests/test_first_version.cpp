// The first version's Pass (its scramble through RegSetValueExA, with the terminator it left): each stored value admits at most one password, and exactly the one locked with where the conversion kept every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/system.h"
#include "store/lock_registry.h"
#include "tests/registry_fixture.h"

namespace {

const char kKey[] = "SOFTWARE\\Tolvane\\Kovalith";

std::string Scramble(const std::string& text) {
    CString s = CLockRegistry::TransformPassword(CString(text.data(), text.size()), CLockRegistry::kScramble);
    return std::string(s.GetString(), s.GetLength());
}
std::string Unscramble(const std::string& bytes) {
    CString s = CLockRegistry::TransformPassword(CString(bytes.data(), bytes.size()), CLockRegistry::kUnscramble);
    return std::string(s.GetString(), s.GetLength());
}
std::string Stored(const std::string& bytes) {
    CString s = reg::AnsiStoredForm(bytes.data(), bytes.size());
    return std::string(s.GetString(), s.GetLength());
}

// What the conversion makes of every byte string of one character (a byte; a lead byte and any
// byte after it), read backwards: for each UTF-16 unit, the strings that give that unit alone.
// Where a string gives two units, the second is its second byte read on its own.
const std::map<uint16_t, std::vector<std::string>>& Sources() {
    static std::map<uint16_t, std::vector<std::string>> sources;
    if (!sources.empty()) return sources;
    for (int first = 0; first < 0x100; ++first) {
        std::vector<std::string> strings{std::string(1, static_cast<char>(first))};
        if (sys::LeadByte(static_cast<unsigned char>(first)))
            for (int second = 0; second < 0x100; ++second)
                strings.push_back(std::string{static_cast<char>(first), static_cast<char>(second)});
        for (const std::string& s : strings) {
            const std::string units = Stored(s);
            if (units.size() < 2) continue;
            const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(units[0]) |
                                                        static_cast<unsigned char>(units[1]) << 8);
            sources[unit].push_back(units.size() == 2 ? s : s.substr(0, 1));
        }
    }
    return sources;
}

struct Admitted {
    size_t tried = 0;
    std::vector<std::string> matched;
};

// Every password whose scramble the first version would have stored as `value` (up to `limit`
// of them, the true one always among them), and which of them an unlock takes.
Admitted Admits(const std::string& value, const std::string& truth, size_t limit) {
    fixture::SetValue(reg::kUser, kKey, "Pass", reg::kSz, value + std::string(2, '\0'));
    const CLockRegistry::LockPassword lock = CLockRegistry().LoadLockPassword();
    std::vector<const std::vector<std::string>*> choices;
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(value[i]) |
                                                    static_cast<unsigned char>(value[i + 1]) << 8);
        auto it = Sources().find(unit);
        if (it == Sources().end()) return {};
        choices.push_back(&it->second);
    }
    Admitted admitted;
    auto consider = [&](const std::string& password) {
        ++admitted.tried;
        if (lock.Matches(CString(password.data(), password.size()))) admitted.matched.push_back(password);
    };
    consider(truth);
    std::vector<size_t> at(choices.size(), 0);
    for (size_t n = 0; n < limit; ++n) {
        std::string scrambled;
        for (size_t i = 0; i < choices.size(); ++i) scrambled += (*choices[i])[at[i]];
        if (Stored(scrambled) == value && Unscramble(scrambled) != truth) consider(Unscramble(scrambled));
        size_t i = 0;
        while (i < at.size() && ++at[i] == choices[i]->size()) at[i++] = 0;
        if (i == at.size()) break;
    }
    return admitted;
}

class FirstVersion : public ::testing::Test {
protected:
    void SetUp() override { fixture::Reset(); }
};

struct Row {
    const char* password;
    bool exact;  // the conversion kept every byte of its scramble
};

// "fleet", "secret" and "password" scramble to a lead byte alone or an undefined pair: the first
// version stored U+30FB, which thousands of byte strings give. "◯" (81 FC) scrambles to 7C 00: the first
// version stored "|" alone, which is the scramble of a lead byte alone, no password.
const Row kRows[] = {{"pw", true},     {"aa", true},      {"Abc1", true}, {"fleet", false},
                     {"secret", false}, {"password", false}, {"\x81\xFC", false}};

TEST_F(FirstVersion, EachStoredValueAdmitsAtMostOnePassword) {
    for (const Row& row : kRows) {
        std::string scrambled = Scramble(row.password);
        scrambled = scrambled.substr(0, scrambled.find('\0'));  // the first version's text ended there
        const Admitted admitted = Admits(Stored(scrambled), row.password, 4000);
        ASSERT_GE(admitted.tried, 1u) << row.password;
        EXPECT_EQ(admitted.matched.size(), row.exact ? 1u : 0u) << row.password;
        if (row.exact && !admitted.matched.empty()) {
            EXPECT_EQ(admitted.matched[0], row.password);
        }
    }
}

// A password is 127 bytes at most: the first version's Pass of a 127-byte password is read back,
// one of 128 bytes (which no version let a lock take) admits no password, neither itself nor
// the 127 bytes before its last.
TEST_F(FirstVersion, APasswordOf127BytesIsTheLongestRead) {
    // A password of letters and digits, each chosen so that its scramble is a single byte whose
    // stored unit only that byte gives: read back exactly wherever its length is allowed.
    std::string longest;
    for (size_t at = 0; at < 128; ++at) {
        for (char c : std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            const unsigned char byte = static_cast<unsigned char>(Scramble(longest + c)[at]);
            if (byte == 0 || sys::LeadByte(byte)) continue;
            const std::string unit = Stored(std::string(1, static_cast<char>(byte)));
            if (unit.size() != 2) continue;
            auto it = Sources().find(static_cast<uint16_t>(static_cast<unsigned char>(unit[0]) |
                                                           static_cast<unsigned char>(unit[1]) << 8));
            if (it == Sources().end() || it->second.size() != 1) continue;
            longest += c;
            break;
        }
    }
    ASSERT_EQ(longest.size(), 128u) << "no letter or digit stored as one unit of one source at " << longest.size();
    const std::string of127 = longest.substr(0, 127);
    fixture::SetValue(reg::kUser, kKey, "Pass", reg::kSz, Stored(Scramble(of127)) + std::string(2, '\0'));
    EXPECT_TRUE(CLockRegistry().LoadLockPassword().Matches(CString(of127.data(), of127.size())));
    fixture::SetValue(reg::kUser, kKey, "Pass", reg::kSz, Stored(Scramble(longest)) + std::string(2, '\0'));
    const CLockRegistry::LockPassword of128 = CLockRegistry().LoadLockPassword();
    EXPECT_FALSE(of128.Matches(CString(longest.data(), longest.size())));
    EXPECT_FALSE(of128.Matches(CString(of127.data(), of127.size())));
    EXPECT_FALSE(of128.Matches(""));
}

// Random lower-case passwords of 4 to 16 letters: never more than one password per value, and
// the one locked with wherever every unit has one source.
TEST_F(FirstVersion, RandomPasswordsAreMatchedExactlyOrNotAtAll) {
    std::mt19937 random(36);
    int exact = 0, lossy = 0;
    for (int n = 0; n < 60; ++n) {
        std::string password(4 + random() % 13, 'a');
        for (char& c : password) c = static_cast<char>('a' + random() % 26);
        const std::string scrambled = Scramble(password);
        ASSERT_EQ(scrambled.find('\0'), std::string::npos);
        const std::string value = Stored(scrambled);
        bool unique = true;
        for (size_t i = 0; i < value.size(); i += 2) {
            const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(value[i]) |
                                                        static_cast<unsigned char>(value[i + 1]) << 8);
            unique = unique && Sources().at(unit).size() == 1;
        }
        const Admitted admitted = Admits(value, password, 300);
        EXPECT_LE(admitted.matched.size(), 1u) << password;
        EXPECT_EQ(admitted.matched.size(), unique ? 1u : 0u) << password;
        if (unique && !admitted.matched.empty()) {
            EXPECT_EQ(admitted.matched[0], password);
        }
        (unique ? exact : lossy)++;
    }
    // Both kinds were tried.
    EXPECT_GT(exact, 0);
    EXPECT_GT(lossy, 0);
}

}  // namespace
