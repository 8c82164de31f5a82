// The operating system's answers for the tests, from a record that they set.
#include "platform/testing/system.h"

#include <iconv.h>

#include <ctime>
#include <vector>

namespace sys {
namespace standin {

System& TheSystem() {
    static System system = [] {
        System s;
        s.token.groups = AdministratorGroups();
        return s;
    }();
    return system;
}

// Assigning a fresh System leaves token.groups empty, so the groups must be set again. Without
// that, a reset token would hold no Administrators alias.
void Reset() {
    TheSystem() = System();
    TheSystem().token.groups = AdministratorGroups();
}

// Each entry is a SID's text and its attributes. The alias S-1-5-32-544 carries 15, and 15 & 0x10
// is 0, so GroupIsAdministrators accepts it.
std::vector<Group> AdministratorGroups() {
    return {{"S-1-1-0", 7}, {"S-1-5-32-544", 15}, {"S-1-5-32-545", 7}, {"S-1-5-11", 7}};
}

namespace {

// Mirrors the Win32 implementation's ownership: each success obtains something to release.
class StandinTokenCalls : public TokenCalls {
public:
    // Each success through Call raises both m_held and the shared obtained count. Adding m_held to
    // released here means the two totals balance once every TokenCalls object is destroyed.
    ~StandinTokenCalls() override { TheSystem().released += m_held; }
    // Once the thread token opens, the group queries read threadGroups instead of the process's
    // list. The default error of 1008 keeps the process's list in use.
    uint32_t OpenThreadToken() override {
        const uint32_t error = Call("thread", TheSystem().token.threadOpenError);
        if (error == 0) m_groups = &TheSystem().token.threadGroups;
        return error;
    }
    uint32_t OpenProcessToken() override { return Call("process", TheSystem().token.processOpenError); }
    // The reported length is 4 plus 16 per group, e.g. 68 for four groups. The length is set even
    // though lengthError (122 by default) is returned, and this call is not counted as obtained.
    uint32_t QueryGroupsLength(uint32_t* length) override {
        TheSystem().calls.push_back("length");
        *length = static_cast<uint32_t>(4 + 16 * Groups().size());
        return TheSystem().token.lengthError;
    }
    uint32_t QueryGroups(uint32_t) override { return Call("groups", TheSystem().token.fetchError); }
    uint32_t BuildAdministrators() override { return Call("build", TheSystem().token.buildError); }
    uint32_t GroupCount() const override { return static_cast<uint32_t>(Groups().size()); }
    // True only for the alias SID without the deny-only bit. For example, attributes 15 pass,
    // while 31 (31 & 0x10 = 16) does not.
    bool GroupIsAdministrators(uint32_t index) const override {
        const uint32_t kDenyOnly = 0x10;  // SE_GROUP_USE_FOR_DENY_ONLY
        return Groups()[index].sid == "S-1-5-32-544" && (Groups()[index].attributes & kDenyOnly) == 0;
    }

private:
    // Records the call's name in order, and only on error 0 counts one thing held by this object
    // and obtained by the system.
    uint32_t Call(const char* name, uint32_t error) {
        TheSystem().calls.push_back(name);
        if (error == 0) {
            ++m_held;
            ++TheSystem().obtained;
        }
        return error;
    }
    // The token opened: the thread's, once it opened, else the process's.
    const std::vector<Group>& Groups() const { return m_groups ? *m_groups : TheSystem().token.groups; }
    int m_held = 0;
    const std::vector<Group>* m_groups = nullptr;
};

}  // namespace
}  // namespace standin

VersionRecord QueryVersion() {
    standin::TheSystem().calls.push_back("version");
    return standin::TheSystem().version;
}

// Each call gives a fresh object whose destructor settles its own releases.
std::unique_ptr<TokenCalls> NewTokenCalls() { return std::unique_ptr<TokenCalls>(new standin::StandinTokenCalls); }

bool JapaneseCodePage() { return standin::TheSystem().japanese; }

unsigned AnsiCodePage() { return standin::TheSystem().japanese ? 932 : 1252; }

// Only under code page 932 can a byte lead a pair; under 1252 every byte stands alone.
bool LeadByte(unsigned char b) {
    return standin::TheSystem().japanese && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
}

namespace {

// The pairs code page 932 defines, as glibc's table has them (Windows' MultiByteToWideChar with
// MB_ERR_INVALID_CHARS refuses the others, 0x85 0x40 among them): made once.
bool DefinedPair(unsigned char lead, unsigned char trail) {
    // The table has 65536 entries, indexed by lead << 8 | trail, e.g. 0x88 0x9F gives 0x889F. If
    // iconv cannot open the conversion, every pair stays false, and any double-byte text then
    // fails ExactAnsiText.
    static const std::vector<bool> defined = [] {
        std::vector<bool> table(65536, false);
        iconv_t cd = iconv_open("UTF-16LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return table;
        for (unsigned pair = 0x8100; pair <= 0xFCFF; ++pair) {
            char in[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)}, out[8];
            char* from = in;
            char* to = out;
            size_t left = 2, room = sizeof out;
            // Resets the conversion state before each pair, so one pair's outcome cannot carry
            // into the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A pair counts as defined only if the conversion succeeds and consumes both bytes.
            table[pair] = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
        }
        iconv_close(cd);
        return table;
    }();
    return defined[static_cast<size_t>(lead) << 8 | trail];
}

}  // namespace

bool ExactAnsiText(const char* bytes, size_t length) {
    // Code page 932 by its structure: single bytes 0x01-0x7F and 0xA1-0xDF (half-width
    // katakana); lead bytes 0x81-0x9F and 0xE0-0xFC, each with a trail byte 0x40-0x7E or
    // 0x80-0xFC, the pair one the code page defines. Elsewhere any byte but zero.
    for (size_t i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // A zero byte fails under either code page.
        if (b == 0) return false;
        if (!standin::TheSystem().japanese || b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        // A byte that is neither single nor a lead (0x80, 0xA0, 0xFD-0xFF) fails. So does a lead
        // with nothing after it: for "\x82" alone, ++i makes i equal length.
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) || ++i == length) return false;
        unsigned char trail = static_cast<unsigned char>(bytes[i]);
        // The trail range is checked first, so the table is consulted only for plausible pairs.
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC || !DefinedPair(b, trail)) return false;
    }
    return true;
}

uint64_t FileTimeNow() {
    // A nonzero fileTime set by the test wins. Otherwise Unix seconds are shifted to 1601 and
    // scaled to 100 ns ticks, e.g. time 0 gives 116444736000000000.
    if (standin::TheSystem().fileTime) return standin::TheSystem().fileTime;
    const uint64_t kTicksPerSecond = 10000000, kSeconds1601To1970 = 11644473600;
    return (static_cast<uint64_t>(std::time(nullptr)) + kSeconds1601To1970) * kTicksPerSecond;
}

LocalTime LocalTimeNow() { return standin::TheSystem().localTime; }

bool LocalTimeOf(uint64_t fileTime, LocalTime* local) {
    // Windows' FILETIME limit; the C library's calendar, at the test's own offset from UTC.
    if (fileTime >= 0x8000000000000000ull) return false;
    const int64_t kSeconds1601To1970 = 11644473600;
    // The division drops sub-second ticks. Adding the offset lets gmtime_r yield local fields:
    // with 540 minutes, 32400 seconds are added, so midnight UTC reads 09:00.
    const time_t seconds = static_cast<time_t>(static_cast<int64_t>(fileTime / 10000000) - kSeconds1601To1970 +
                                               standin::TheSystem().utcOffsetMinutes * 60);
    struct tm t;
    if (!gmtime_r(&seconds, &t)) return false;
    *local = LocalTime{static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
                       static_cast<unsigned>(t.tm_mday), static_cast<unsigned>(t.tm_hour),
                       static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec)};
    return true;
}

bool RunsAsSystem() { return standin::TheSystem().tokenUser == standin::kLocalSystem; }

// With no account set it returns false and leaves name unchanged.
bool AccountName(CString* name) {
    if (standin::TheSystem().account.empty()) return false;
    *name = CString(standin::TheSystem().account.c_str());
    return true;
}
CString ComputerName() { return CString(standin::TheSystem().computerName.c_str()); }
CString ProgramFilesFolder() { return CString(standin::TheSystem().programFiles.c_str()); }
CString ProgramFolder() { return CString(standin::TheSystem().programFolder.c_str()); }
// Folder and name are joined directly, so the folder must end in a backslash, as the default
// "\\server\kovalith\" does.
CString ProgramPath() { return CString((standin::TheSystem().programFolder + standin::TheSystem().programName).c_str()); }

// The line is always filled in; the result only reports commandLineExact.
bool CommandLine(std::string* line) {
    *line = standin::TheSystem().commandLine;
    return standin::TheSystem().commandLineExact;
}

bool AnsiFromUnicode(const std::string& bytes, bool utf16, std::string* text) {
    // glibc's table stands in for Windows'; nothing is converted but exactly.
    iconv_t cd = iconv_open("CP932", utf16 ? "UTF-16LE" : "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(bytes), out(2 * bytes.size() + 4, '\0');
    char* from = &in[0];
    char* to = &out[0];
    size_t left = in.size(), room = out.size();
    // Empty input counts as exact without calling iconv. Any iconv failure returns false and
    // leaves text unchanged.
    const bool exact = in.empty() || iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    // The converted length is the buffer size minus the room left.
    if (exact) *text = out.substr(0, out.size() - room);
    return exact;
}

// Each call rebuilds the statics from args. argv ends with a null pointer, and flags has one extra
// true entry for it. inexactArgs indexes beyond the arguments are ignored.
void GetArgs(int* argc, char*** argv, const bool** exact) {
    // The runtime's argv outlives the program's use of it; so does this copy.
    standin::TheSystem().calls.push_back("args");
    static std::vector<std::string> copy;
    static std::vector<char*> pointers;
    static std::unique_ptr<bool[]> flags;
    copy = standin::TheSystem().args;
    pointers.clear();
    for (std::string& a : copy) pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    flags.reset(new bool[copy.size() + 1]);
    for (size_t i = 0; i <= copy.size(); ++i) flags[i] = true;
    for (size_t i : standin::TheSystem().inexactArgs)
        if (i < copy.size()) flags[i] = false;
    *argc = static_cast<int>(copy.size());
    *argv = pointers.data();
    *exact = flags.get();
}

void ConsoleWrite(const char* bytes, size_t length) { standin::TheSystem().console.append(bytes, length); }

ServiceStatus QueryServiceState(const char* name) {
    standin::TheSystem().serviceQueries.push_back(name);
    const ServiceStatus& answer = standin::TheSystem().service;
    // With an error set, the state is reported as 0 rather than the stored state.
    return answer.error ? ServiceStatus{answer.error, 0} : answer;
}

bool StartSockets() {
    standin::TheSystem().calls.push_back("sockets");
    return !standin::TheSystem().socketsFail;
}

// existed is true only when another process holds the mutex and its owner is one of the
// administrators. Ownership is taken only when none exists. The record's address serves as the
// handle.
void* CreateInstanceMutex(const char*, bool* existed) {
    standin::System& s = standin::TheSystem();
    s.calls.push_back("mutex");
    *existed = s.mutexExists && s.mutexAdministrators;
    if (!s.mutexExists) s.mutexOwned = true;
    return &s;
}

void ReleaseInstanceMutex(void*) {
    standin::TheSystem().calls.push_back("release");
    standin::TheSystem().mutexOwned = false;
}

}  // namespace sys
