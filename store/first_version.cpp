// The first version's stored password read back: which byte strings of code page 932 Windows turned into each UTF-16 unit.
#include "store/first_version.h"

#include "platform/registry.h"
#include "platform/system.h"
#include "store/lock_registry.h"

namespace first_version {
namespace {

// Which byte strings of the code page RegSetValueExA turns into each UTF-16 unit: a unit that
// only one of them gives names that one; a unit that several give (U+30FB, which a lead byte
// alone, every undefined pair and 0x81 0x45 all become; a character the code page has twice)
// names none.
class StoredUnits {
public:
    StoredUnits() {
        for (unsigned first = 0; first < 0x100; ++first) {
            const char one[1] = {static_cast<char>(first)};
            Note(one, 1);
            if (!sys::LeadByte(static_cast<unsigned char>(first))) continue;
            for (unsigned second = 0; second < 0x100; ++second) {
                const char two[2] = {static_cast<char>(first), static_cast<char>(second)};
                Note(two, 2);
            }
        }
    }
    // The one byte string whose stored form units is, where there is exactly one.
    bool BytesOf(const char* units, size_t size, CString* text) const {
        if (size % 2 != 0) return false;
        char bytes[2 * CLockRegistry::kMaxPassword + 2];
        size_t length = 0;
        for (size_t i = 0; i < size; i += 2) {
            const unsigned unit = static_cast<unsigned char>(units[i]) | static_cast<unsigned char>(units[i + 1]) << 8;
            if (m_sources[unit] != 1 || length + 2 > sizeof bytes) return false;
            if (m_code[unit] > 0xFF) bytes[length++] = static_cast<char>(m_code[unit] >> 8);
            bytes[length++] = static_cast<char>(m_code[unit]);
        }
        *text = CString(bytes, length);
        return reg::AnsiStoredForm(bytes, length) == CString(units, size);
    }

private:
    void Note(const char* bytes, size_t length) {
        const CString units = reg::AnsiStoredForm(bytes, length);
        if (units.GetLength() < 2) return;
        const unsigned unit =
            static_cast<unsigned char>(units.GetString()[0]) | static_cast<unsigned char>(units.GetString()[1]) << 8;
        // Where one string gives two units (a lead byte, then a second byte read alone), the
        // first stands for the lead byte alone, which other strings give too.
        if (units.GetLength() != 2 || m_sources[unit] > 0) {
            m_sources[unit] = 2;
            return;
        }
        m_sources[unit] = 1;
        m_code[unit] = static_cast<uint16_t>(length == 1 ? static_cast<unsigned char>(bytes[0])
                                                         : static_cast<unsigned char>(bytes[0]) << 8 |
                                                               static_cast<unsigned char>(bytes[1]));
    }
    unsigned char m_sources[0x10000] = {};
    uint16_t m_code[0x10000] = {};
};

}  // namespace

bool ScrambleOf(const char* units, size_t size, CString* scrambled) {
    static const StoredUnits* table = new StoredUnits;
    if (!table->BytesOf(units, size, scrambled) || scrambled->GetLength() > CLockRegistry::kMaxPassword) return false;
    for (size_t i = 0; i < scrambled->GetLength(); ++i)
        if (scrambled->GetString()[i] == '\0') return false;  // the first version's text ended there
    return true;
}

}  // namespace first_version
