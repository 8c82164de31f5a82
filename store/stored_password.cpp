// CLockRegistry and Pass: a password written scrambled with its Date, and read back from every form a lock wrote.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "store/first_version.h"
#include "store/registry_values.h"

using namespace store_values;

namespace {

// The password a Pass's bytes stand for, when it is one a lock takes: at most kMaxPassword
// bytes that unscramble to a text the system's code page holds exactly. A lock takes nothing
// else, so no password typed or given on a command line could match other bytes.
bool PasswordFrom(const char* bytes, size_t size, CString& password) {
    if (size > CLockRegistry::kMaxPassword) return false;
    CString text = CLockRegistry::TransformPassword(CString(bytes, size), CLockRegistry::kUnscramble);
    if (!sys::ExactAnsiText(text.GetString(), text.GetLength())) return false;
    password = text;
    return true;
}

// The password of a Pass in the first version's form: its scramble, unscrambled as any other.
bool FirstVersionPassword(const char* units, size_t size, CString& password) {
    CString scrambled;
    return first_version::ScrambleOf(units, size, &scrambled) &&
           PasswordFrom(scrambled.GetString(), scrambled.GetLength(), password);
}

}  // namespace

int CLockRegistry::WritePass(reg::Key key, reg::Type type, const CString& password, long& error) {
    CString scrambled = TransformPassword(password, kScramble);
    error = reg::Set(key, "Pass", type, scrambled.GetString(), static_cast<uint32_t>(scrambled.GetLength()));
    if (error != 0) return -1;
    int64_t now = SecondsSince1970(sys::FileTimeNow());
    unsigned char date[8];
    LittleEndian64(static_cast<uint64_t>(now), date);
    return reg::Set(key, "Date", reg::kBinary, date, sizeof date) == 0 ? 0 : -1;
}

CLockRegistry::Stored CLockRegistry::ReadPass(reg::Root root, const char* path, reg::Type type, LockPassword& lock) {
    reg::ScopedKey key;
    if (key.Open(root, path, reg::kRead) != 0) return Stored::kMissing;
    return ReadPassFrom(key.get(), type, lock);
}

CLockRegistry::Stored CLockRegistry::ReadPassFrom(reg::Key key, reg::Type type, LockPassword& lock) {
    // Room for the first version's UTF-16 of a 127-byte text and its terminator, and one byte more.
    char buffer[2 * kMaxPassword + 2 + 1];
    uint32_t size = sizeof buffer, stored = 0;
    long rc = reg::Query(key, "Pass", buffer, &size, &stored);
    if (rc == errors::kFileNotFound) return Stored::kMissing;
    if (rc != 0 || stored != type) return Stored::kUnreadable;
    // A REG_SZ that ends in a zero unit is the first version's. So is one that ends in U+30FB:
    // RegSetValueExA counts the zero after a text into it, and where the text ends in a lead
    // byte alone the two became that one unit. Every later version stores the scramble's bytes
    // as they are, and the stored size, not a terminator, ends them.
    const unsigned last = size >= 2 && size % 2 == 0
                              ? static_cast<unsigned char>(buffer[size - 2]) | static_cast<unsigned char>(buffer[size - 1]) << 8
                              : 0xFFFFFFFFu;
    const unsigned kLeadByteAlone = 0x30FB;
    lock.firstVersionForm = type == reg::kSz && (last == 0 || last == kLeadByteAlone);
    // A lone zero unit is what an export and an import make of a value, no text of the first version's.
    lock.hasText = !lock.firstVersionForm ? PasswordFrom(buffer, size, lock.text)
                   : last == 0 && size > 2 && FirstVersionPassword(buffer, size - 2, lock.text);
    return lock.hasText ? Stored::kFound : Stored::kUnreadable;
}

bool CLockRegistry::LockPassword::Matches(const CString& given) const {
    return readable && hasText && given == text;
}

CString CLockRegistry::TransformPassword(const CString& text, int direction) {
    CString result(text);
    if (direction != kScramble && direction != kUnscramble) return result;
    char* bytes = result.GetBuffer();
    for (size_t i = 0; i < result.GetLength(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        unsigned char pos = static_cast<unsigned char>(i);
        if (direction == kScramble)
            b = static_cast<unsigned char>((b + pos) ^ kScrambleMask);
        else
            b = static_cast<unsigned char>((b ^ kScrambleMask) - pos);
        bytes[i] = static_cast<char>(b);
    }
    return result;
}
