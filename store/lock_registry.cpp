// CLockRegistry: reads and writes the lock state, the passwords and the keep-running setting.
#include "store/lock_registry.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace {

#define VENDOR_KEY "SOFTWARE\\Tolvane"
#define KOVALITH_KEY VENDOR_KEY "\\Kovalith"
const char kUsbStorKey[] = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR";
// The same path in every branch: the account's, SYSTEM's, and the machine's where earlier
// versions kept the lock's password.
const char kProgramKey[] = KOVALITH_KEY;
// The lock's own keys, from this version on: under HKLM\SYSTEM, where no account but the
// administrators and SYSTEM may create a key (Users and Power Users only read there on 2000, XP
// and 2003), so that nothing of another's can be in their place before a lock or between its
// steps; and beside the control sets, not in them, so that Last Known Good never brings back
// an earlier password. WOW64 shows SYSTEM as it is: one key for both builds.
const char kLockVendorKey[] = "SYSTEM\\Tolvane";
const char kLockKey[] = "SYSTEM\\Tolvane\\Kovalith";
// SYSTEM's branch under HKEY_USERS, and the one Windows 2000 gives it.
const char kSystemBranch[] = "S-1-5-18";
const char kSystemProgramKey[] = "S-1-5-18\\" KOVALITH_KEY;
const char kDefaultProgramKey[] = ".DEFAULT\\" KOVALITH_KEY;
#undef KOVALITH_KEY
#undef VENDOR_KEY

// A 32-bit value's bytes, least significant first, as the registry keeps a REG_DWORD.
int32_t LittleEndian32(const unsigned char (&bytes)[4]) {
    return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads a 32-bit value. One shorter than 4 bytes reads as if zero-filled above its bytes.
int ReadDword(reg::Root root, const char* path, const char* name, int32_t& out) {
    reg::ScopedKey key;
    if (key.Open(root, path, reg::kRead) != 0) return -1;
    unsigned char bytes[4] = {0, 0, 0, 0};
    uint32_t size = sizeof bytes;
    if (reg::Query(key.get(), name, bytes, &size) != 0) return -1;
    out = LittleEndian32(bytes);
    return 0;
}

// Date's content: seconds since 1970-01-01 UTC from a FILETIME count (100 ns since 1601), in
// 64 bits all the way, so that it stays right after 2038 in 32-bit builds too.
int64_t SecondsSince1970(uint64_t fileTime) {
    const uint64_t kTicksPerSecond = 10000000;
    const int64_t kSeconds1601To1970 = 11644473600;
    return static_cast<int64_t>(fileTime / kTicksPerSecond) - kSeconds1601To1970;
}

// A 64-bit value's bytes, least significant first, as Date and the records keep it.
void LittleEndian64(uint64_t value, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

int WriteDword(reg::Key key, const char* name, uint32_t value, long* error = nullptr) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    long rc = reg::Set(key, name, reg::kDword, bytes, sizeof bytes);
    if (error) *error = rc;
    return rc == 0 ? 0 : -1;
}

}  // namespace

CLockRegistry::StartValue CLockRegistry::ReadUsbStorStart() {
    reg::ScopedKey key;
    long rc = key.Open(reg::kMachine, kUsbStorKey, reg::kRead);
    if (rc == errors::kFileNotFound) return {StartValue::kMissing, 0};
    if (rc != 0) return {StartValue::kUnreadable, 0};
    // Room for one byte more than a DWORD, so that a longer value is seen as such.
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    uint32_t size = sizeof bytes, type = 0;
    rc = reg::Query(key.get(), "start", bytes, &size, &type);
    if (rc == errors::kFileNotFound) return {StartValue::kMissing, 0};
    if (rc == errors::kMoreData) return {StartValue::kOtherType, 0};
    if (rc != 0) return {StartValue::kUnreadable, 0};
    if (type != reg::kDword || size != 4) return {StartValue::kOtherType, 0};
    const unsigned char dword[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return {StartValue::kValue, LittleEndian32(dword)};
}

int CLockRegistry::GetUsbStorStart() {
    StartValue start = ReadUsbStorStart();
    return start.kind == StartValue::kValue ? start.value : kUnknown;
}

int CLockRegistry::SetUsbStorStart(LockState state, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    reg::ScopedKey key;
    if ((rc = key.Open(reg::kMachine, kUsbStorKey, reg::kWrite)) != 0) return -1;
    return WriteDword(key.get(), "start", static_cast<uint32_t>(state), &rc);
}

int CLockRegistry::WritePass(reg::Key key, reg::Type type, const CString& password, long& error) {
    CString scrambled = TransformPassword(password, kScramble);
    error = reg::Set(key, "Pass", type, scrambled.GetString(), static_cast<uint32_t>(scrambled.GetLength()));
    if (error != 0) return -1;
    int64_t now = SecondsSince1970(sys::FileTimeNow());
    unsigned char date[8];
    LittleEndian64(static_cast<uint64_t>(now), date);
    return reg::Set(key, "Date", reg::kBinary, date, sizeof date) == 0 ? 0 : -1;
}

int CLockRegistry::SavePassword(const CString& password, long* error) {
    return SavePassIn(reg::kUser, reg::kSz, password, error);
}

namespace {

// Where the machine's values are read, in this order: the lock's own key, then where earlier
// versions kept them (HKLM\SOFTWARE, where a Power User may create keys; and, on x64 Windows, the
// 32-bit view an earlier x86 version saw).
struct MachinePlace {
    reg::Root root;
    const char* path;
    bool lockOwn;
};
const MachinePlace kMachinePlaces[] = {
    {reg::kMachine, kLockKey, true},
    {reg::kMachine, kProgramKey, false},
    {reg::kMachineOther, kProgramKey, false},
};

// Whether a key holds what a lock wrote: reached as itself (no link on the way), no one but the
// administrators and SYSTEM may open it, and its owner, who may always change that, is one of
// them: Administrators or SYSTEM, as a lock makes its key; for an earlier version's key, also
// the administrator who locked (Windows XP gives what an administrator creates to the account
// itself; under Wine, to a group of its token), never another account.
bool LockMade(const reg::KeyFacts& facts, bool lockOwn) {
    return facts.kind == reg::kPlainKey && facts.administratorsOnly &&
           (facts.owner == reg::kOwnedByAdministrators || (!lockOwn && facts.owner == reg::kOwnedByAnAdministrator));
}

enum class Place { kTrusted, kMissing, kUntrusted };
// Opens a place's key, and tells whether what it holds may be read as the lock's: the look and
// the read go through one handle.
Place OpenPlace(const MachinePlace& place, reg::Access access, reg::ScopedKey& key) {
    reg::KeyFacts facts;
    const long rc = reg::OpenExamined(place.root, place.path, access, key.receive(), &facts);
    if (rc == errors::kFileNotFound) return Place::kMissing;
    return rc == 0 && LockMade(facts, place.lockOwn) ? Place::kTrusted : Place::kUntrusted;
}

const size_t kPlaces = sizeof kMachinePlaces / sizeof kMachinePlaces[0];

// Which machine place holds the lock's password (*index): the lock's own key wherever it is, with
// a Pass or none (then no password is the lock's: nothing an earlier key holds ever decides again
// once a lock made its own); where it is not, the first earlier key that holds a Pass. kNone where
// none does; kUntrusted where a key met first is not as a lock made it (but in the 32-bit view,
// which is passed over). The lock's records are read where its password is.
enum class LockPlace { kFound, kNone, kUntrusted };
LockPlace FindLockPlace(size_t* index) {
    for (size_t i = 0; i < kPlaces; ++i) {
        reg::ScopedKey key;
        const Place opened = OpenPlace(kMachinePlaces[i], reg::kRead, key);
        if (opened == Place::kMissing || (opened == Place::kUntrusted && kMachinePlaces[i].root == reg::kMachineOther))
            continue;
        *index = i;
        if (opened == Place::kUntrusted) return LockPlace::kUntrusted;
        char probe[1];
        uint32_t size = 0;
        if (kMachinePlaces[i].lockOwn || reg::Query(key.get(), "Pass", probe, &size) != errors::kFileNotFound)
            return LockPlace::kFound;
    }
    return LockPlace::kNone;
}

// Deletes the key as itself with everything below it; where the administrators are shut out, takes
// it back for them first.
long RemoveTree(const char* path) {
    long rc = reg::DeleteTree(reg::kMachine, path);
    if (rc == errors::kAccessDenied && reg::TakeBack(reg::kMachine, path) == 0) rc = reg::DeleteTree(reg::kMachine, path);
    return rc;
}

// The key at path as a lock makes it, open with all access in `key`: the one there where it is
// as a lock made it (plain, owned by Administrators or SYSTEM, for them alone); anything else of
// that name, whoever made it, deleted as itself with what is below it, and the key created new
// with those rights. Nothing found is ever made the lock's by repair: whoever made it could keep
// a handle on it.
long MakeAsLock(const char* path, reg::ScopedKey& key, bool* made = nullptr) {
    reg::KeyFacts facts;
    long rc = reg::OpenPlain(reg::kMachine, path, key.receive(), &facts);
    if (made) *made = rc != 0 || !LockMade(facts, true);
    if (rc == 0 && LockMade(facts, true)) return 0;
    key.reset();
    if (rc != errors::kFileNotFound && (rc = RemoveTree(path)) != 0) return rc;
    return reg::CreateForAdministrators(reg::kMachine, path, key.receive());
}

}  // namespace

int CLockRegistry::SaveMachinePassword(const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    bool made = false;
    if ((rc = OpenLockKey(key, &made)) != 0) return -1;
    const bool dateWritten = WritePass(key.get(), reg::kBinary, password, rc) == 0;
    if (rc != 0) {
        // A lock's key made by this lock and left without a password would shut out every
        // password: it goes again, and what was read before decides as before.
        key.reset();
        if (made) reg::DeleteTree(reg::kMachine, kLockKey);
        return -1;
    }
    RemoveEarlierLocks();
    return dateWritten ? 0 : -1;
}

long CLockRegistry::OpenLockKey(reg::ScopedKey& key, bool* made) {
    reg::ScopedKey vendor;
    const long rc = MakeAsLock(kLockVendorKey, vendor);
    return rc != 0 ? rc : MakeAsLock(kLockKey, key, made);
}

void CLockRegistry::RemoveEarlierLocks() {
    // The lock's key now decides: a lock an earlier version left must not come back, for an
    // earlier version either. Its key goes whole, so that a handle anyone kept on it from before
    // reaches nothing. Only a key a lock made, reached as itself: what another account made is not
    // the lock's, and is never read while the lock's key is there.
    for (const MachinePlace& place : kMachinePlaces) {
        bool earlierLock = false;
        {
            reg::ScopedKey key;
            earlierLock = !place.lockOwn && OpenPlace(place, reg::kWrite, key) == Place::kTrusted;
        }
        if (earlierLock) reg::DeleteTree(place.root, place.path);
    }
}

long CLockRegistry::KeepEarlierLock() {
    size_t index = 0;
    const LockPlace found = FindLockPlace(&index);
    // The lock's own key decides already, as it stands.
    if (found != LockPlace::kNone && kMachinePlaces[index].lockOwn) return 0;
    // The password that unlocks now, read once: what anyone writes meanwhile is not taken for it.
    const LockPassword now = LoadLockPassword();
    reg::ScopedKey key;
    long rc = OpenLockKey(key);
    // No password that unlocks now (none stored, or none that can be read: a key emptied, renamed
    // away, given other rights, another's in front): the lock's key stays empty, so that nothing
    // put back later decides; no password is the lock's until the next lock.
    if (rc != 0 || !now.Matches(now.text) || now.source == PasswordSource::kNone) return rc;
    // Date, a record of when, need not be written for the lock to hold; Pass must.
    WritePass(key.get(), reg::kBinary, now.text, rc);
    if (rc != 0) return rc;
    // An earlier lock's time and records come along, as they are.
    reg::ScopedKey earlier;
    if (now.source == PasswordSource::kMachine && found == LockPlace::kFound &&
        OpenPlace(kMachinePlaces[index], reg::kRead, earlier) == Place::kTrusted) {
        for (const char* name : {"Date", "LastLock", "LastUnlock"}) {
            unsigned char bytes[kMaxAccount + 16];  // any value a lock writes: a record is 9 + kMaxAccount bytes at most
            uint32_t size = sizeof bytes, type = 0;
            if (reg::Query(earlier.get(), name, bytes, &size, &type) == 0)
                reg::Set(key.get(), name, static_cast<reg::Type>(type), bytes, size);
        }
    }
    earlier.reset();
    RemoveEarlierLocks();
    return 0;
}

int CLockRegistry::SavePassIn(reg::Root root, reg::Type type, const CString& password, long* error) {
    long ignored = 0;
    long& rc = error ? *error : ignored;
    rc = 0;
    if (password.GetLength() > kMaxPassword) return -1;
    reg::ScopedKey key;
    if ((rc = key.Create(root, kProgramKey)) != 0) return -1;
    return WritePass(key.get(), type, password, rc);
}

int CLockRegistry::LoadPassword(CString& password) {
    LockPassword stored;
    if (ReadPass(reg::kUser, kProgramKey, reg::kSz, stored) != Stored::kFound || !stored.hasText) return -1;
    password = stored.text;
    return 0;
}

CLockRegistry::LockPassword CLockRegistry::LoadLockPassword() {
    LockPassword lock;
    lock.source = PasswordSource::kMachine;
    // The first key of the machine's that holds a Pass decides, where a lock made it. One that
    // another account made, or reached through a link, holds no password of the lock's: nothing
    // matches, and nothing falls back past it; but in the 32-bit view, which anyone may fill
    // where no x86 version ever locked, such a key is passed over.
    // Where a lock made its own key, that key decides, with a Pass or without (then none is the
    // lock's): nothing an earlier key holds decides again.
    Stored found = Stored::kMissing;
    for (const MachinePlace& place : kMachinePlaces) {
        reg::ScopedKey key;
        const Place opened = OpenPlace(place, reg::kRead, key);
        if (opened == Place::kMissing || (opened == Place::kUntrusted && place.root == reg::kMachineOther)) continue;
        found = opened == Place::kTrusted ? ReadPassFrom(key.get(), reg::kBinary, lock) : Stored::kUnreadable;
        if (found == Stored::kMissing && place.lockOwn) found = Stored::kUnreadable;
        if (found != Stored::kMissing) break;
    }
    if (found == Stored::kMissing) {
        found = ReadPass(reg::kUser, kProgramKey, reg::kSz, lock);
        lock.source = PasswordSource::kAccount;
    }
    if (found == Stored::kMissing) {
        reg::ScopedKey system;
        bool loaded = system.Open(reg::kUsers, kSystemBranch, reg::kRead) != errors::kFileNotFound;
        found = ReadPass(reg::kUsers, loaded ? kSystemProgramKey : kDefaultProgramKey, reg::kSz, lock);
        lock.source = PasswordSource::kComputer;
    }
    if (found == Stored::kMissing) lock.source = PasswordSource::kNone;
    lock.readable = found != Stored::kUnreadable;
    if (!lock.readable) lock = LockPassword{lock.source, false, false, CString(), false};
    return lock;
}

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

// The password of a Pass the first version stored: it gave RegSetValueExA its scramble, which
// held no zero byte, from a zero-filled buffer, so Windows kept the UTF-16 of that text and a
// terminating zero unit. The password is the one whose scramble is the only byte string stored
// so; where several byte strings are, the first version itself could not read it back, and no
// password is taken for it.
bool FirstVersionPassword(const char* units, size_t size, CString& password) {
    static const StoredUnits* table = new StoredUnits;
    CString scrambled;
    if (!table->BytesOf(units, size, &scrambled) || scrambled.GetLength() > CLockRegistry::kMaxPassword) return false;
    for (size_t i = 0; i < scrambled.GetLength(); ++i)
        if (scrambled.GetString()[i] == '\0') return false;  // the first version's text ended there
    return PasswordFrom(scrambled.GetString(), scrambled.GetLength(), password);
}

}  // namespace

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

namespace {

const char* RecordName(CLockRegistry::Change change) {
    return change == CLockRegistry::Change::kUnlock ? "LastUnlock" : "LastLock";
}
const size_t kRecordHead = 9;  // the time and the way

// What a record may hold: a time a date field shows, one of the two ways, an account that fits.
bool Holdable(const CLockRegistry::ChangeRecord& record) {
    return record.time < CLockRegistry::kRecordTimeEnd &&
           (record.way == CLockRegistry::Way::kDialog || record.way == CLockRegistry::Way::kCommandLine) &&
           CLockRegistry::AccountFits(record.account);
}

}  // namespace

bool CLockRegistry::AccountFits(const CString& account) {
    const size_t n = account.GetLength();
    if (n == 0 || n > kMaxAccount || !sys::ExactAnsiText(account.GetString(), n)) return false;
    // Control characters and ';' are single bytes below 0x40: never the second byte of a character.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(account.GetString()[i]);
        if (c < 0x20 || c == 0x7F || c == ';') return false;
    }
    return true;
}

long CLockRegistry::SaveRecord(Change change, const ChangeRecord& record) {
    if (!Holdable(record)) return errors::kInvalidData;
    unsigned char bytes[kRecordHead + kMaxAccount];
    LittleEndian64(record.time, bytes);
    bytes[8] = static_cast<unsigned char>(record.way);
    for (size_t i = 0; i < record.account.GetLength(); ++i) bytes[kRecordHead + i] = static_cast<unsigned char>(record.account.GetString()[i]);
    // The record says who may use USB storage now: only administrators may write it. It stands
    // beside the password of the lock it records: on a PC an earlier version locked, in that
    // version's key. A lock's key made for a record alone would decide with no password, and shut
    // out the one an earlier version's next lock writes where it always has (a share's kit not
    // yet upgraded); this version's own lock moves both into its key.
    reg::ScopedKey key;
    size_t index = 0;
    long rc = 0;
    if (FindLockPlace(&index) == LockPlace::kFound && !kMachinePlaces[index].lockOwn)
        rc = OpenPlace(kMachinePlaces[index], reg::kWrite, key) == Place::kTrusted ? 0 : errors::kAccessDenied;
    else
        rc = OpenLockKey(key);
    if (rc == 0)
        rc = reg::Set(key.get(), RecordName(change), reg::kBinary, bytes,
                      static_cast<uint32_t>(kRecordHead + record.account.GetLength()));
    return rc;
}

bool CLockRegistry::LoadRecord(Change change, ChangeRecord* record) {
    // From the key whose password is the lock's (the lock's own where none holds one), where a
    // lock made it: never a record an earlier key holds beside a later lock's password.
    size_t index = 0;
    const LockPlace found = FindLockPlace(&index);
    if (found == LockPlace::kUntrusted) return false;
    if (found == LockPlace::kNone) index = 0;
    reg::ScopedKey key;
    if (OpenPlace(kMachinePlaces[index], reg::kRead, key) != Place::kTrusted) return false;
    // One byte more than any record, so that a longer value is seen as such.
    unsigned char bytes[kRecordHead + kMaxAccount + 1];
    uint32_t size = sizeof bytes, type = 0;
    if (reg::Query(key.get(), RecordName(change), bytes, &size, &type) != 0 || type != reg::kBinary ||
        size <= kRecordHead || size > kRecordHead + kMaxAccount)
        return false;
    ChangeRecord read;
    for (int i = 7; i >= 0; --i) read.time = read.time << 8 | bytes[i];
    read.way = static_cast<Way>(bytes[8]);
    read.account = CString(reinterpret_cast<const char*>(bytes) + kRecordHead, size - kRecordHead);
    if (!Holdable(read)) return false;
    *record = read;
    return true;
}

namespace {

const char kRelockValue[] = "RelockAt";

}  // namespace

long CLockRegistry::SaveRelockTime(uint64_t time) {
    unsigned char bytes[8];
    LittleEndian64(time, bytes);
    reg::ScopedKey key;
    long rc = OpenLockKey(key);
    return rc ? rc : reg::Set(key.get(), kRelockValue, reg::kBinary, bytes, sizeof bytes);
}

bool CLockRegistry::LoadRelockTime(uint64_t* time) {
    reg::ScopedKey key;
    if (OpenPlace(kMachinePlaces[0], reg::kRead, key) != Place::kTrusted) return false;
    unsigned char bytes[9];  // one more than the value, so that a longer one is seen as such
    uint32_t size = sizeof bytes, type = 0;
    const long rc = reg::Query(key.get(), kRelockValue, bytes, &size, &type);
    if (rc == errors::kFileNotFound) return false;
    uint64_t read = 0;
    for (int i = 7; i >= 0; --i) read = read << 8 | bytes[i];
    *time = rc == 0 && type == reg::kBinary && size == 8 && read < kRecordTimeEnd ? read : 0;
    return true;
}

long CLockRegistry::RemoveRelockTime() {
    // Only from the lock's key as a lock made it: a key of another's there holds no end of ours.
    reg::ScopedKey key;
    const Place opened = OpenPlace(kMachinePlaces[0], reg::kWrite, key);
    if (opened == Place::kMissing) return 0;
    if (opened != Place::kTrusted) return errors::kAccessDenied;
    const long removed = reg::DeleteValue(key.get(), kRelockValue);
    return removed == errors::kFileNotFound ? 0 : removed;
}

int CLockRegistry::SaveKeepRunning(uint32_t value) {
    reg::ScopedKey key;
    if (key.Create(reg::kUser, kProgramKey) != 0) return -1;
    return WriteDword(key.get(), "FinFlag", value);
}

int CLockRegistry::LoadKeepRunning(int32_t& value) { return ReadDword(reg::kUser, kProgramKey, "FinFlag", value); }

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
