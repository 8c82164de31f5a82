// The registry access layer: the only way the program reaches its persistent store.
#pragma once
#include <cstdint>

#include "platform/cstring.h"

// Two implementations exist. win32/registry.cpp calls advapi32; testing/registry.cpp is an
// in-process store for builds without Windows, with the same rules:
//  - three roots: the machine's, the current user's and every loaded user's (HKEY_USERS);
//    keys are backslash-separated paths;
//  - the machine's root is one for every build: on x64 Windows its 64-bit view, which the x64
//    program sees and the x86 one would not see by itself under WOW64 (it would see Wow6432Node).
//    The 32-bit view there is a fourth root of its own, kMachineOther, where earlier x86
//    versions kept what they wrote; on Windows with one view that root holds nothing: opening
//    any key of it fails with errors::kFileNotFound;
//  - key paths and value names match regardless of case;
//  - opening a missing key fails and creates nothing; creating a key makes its whole path;
//  - a key may be a link to another key: opening it for reading, and creating it, follow the
//    link; opening it for writing, inspecting, deleting and taking it back reach the key itself
//    (the last name of the path; a link above it is followed): what is created is inspected first;
//  - no plain key is made below a volatile one;
//  - a handle names a key, not a path: a key renamed meanwhile is still the one it reaches, and
//    through a handle whose key was deleted meanwhile every call fails (errors::kKeyDeleted);
//    rights are checked when a key is opened, never on a handle already held;
//  - a value holds a type and a string of bytes; setting one creates or replaces it;
//  - a query fails when the value is missing or larger than the caller's buffer;
//  - a REG_SZ value reads back byte for byte as it was written, on every code page, also
//    with no terminating zero, with zero bytes inside, or with 0 bytes.
// Every call returns 0 for success and non-zero for failure: Windows' error code, which the program
// reports in the event log but never acts on.
namespace reg {

enum Root { kMachine, kUser, kUsers, kMachineOther };
enum Access { kRead, kWrite };  // KEY_READ and KEY_WRITE

enum Type : uint32_t { kSz = 1, kBinary = 3, kDword = 4 };

// An open key. Obtained from Open or Create, released exactly once by Close.
typedef struct KeyHandle* Key;

long Open(Root root, const char* path, Access access, Key* key);
// Opens the key, or creates it with any missing keys above it; non-volatile, all access.
long Create(Root root, const char* path, Key* key);
// *size holds the buffer's size on entry and the value's size on success. On success the
// value's bytes start the buffer and the rest of the buffer is untouched, and *type (when
// not null) holds the value's type; on failure their contents are not defined.
long Query(Key key, const char* name, void* data, uint32_t* size, uint32_t* type = nullptr);
// The bytes Windows keeps for a REG_SZ given to RegSetValueExA as this ANSI text (no
// terminator): its UTF-16, converted as the narrow call converts it, a byte the code page
// leaves undefined included. How the first version of the program stored its password.
CString AnsiStoredForm(const char* text, size_t length);
long Set(Key key, const char* name, Type type, const void* data, uint32_t size);
// Removes a value; errors::kFileNotFound where there was none.
long DeleteValue(Key key, const char* name);
void Close(Key key);
// Creates the key at path as the administrators', from its creation on: Administrators its owner,
// and a protected DACL, full control for Administrators and SYSTEM, inherited by the keys below
// it, nothing inherited from above; no other account ever holds a handle on it. It is made below
// the key above it reached as itself, and must be new: errors::kAlreadyExists where a key (a link
// included) of that name is there, so that nothing found is ever adopted; errors::kFileNotFound
// where the key above is missing. The key is handed out with all access.
long CreateForAdministrators(Root root, const char* path, Key* key);

// What a key is besides its values: a plain key; a volatile one (gone, with everything in it,
// at the next start of Windows); a symbolic link to another key.
enum KeyKind { kPlainKey, kVolatileKey, kLinkKey };
// Who owns a key: an owner may always change its DACL, whatever the DACL says.
enum KeyOwner {
    kOwnedByAdministrators,   // the Administrators group, or SYSTEM
    kOwnedByAnAdministrator,  // an account of the Administrators group, or one the running administrator's token holds
    kOwnedByOther,
};
struct KeyFacts {
    KeyKind kind = kPlainKey;
    KeyOwner owner = kOwnedByOther;
    // Its DACL is the one CreateForAdministrators gives, exactly: full control for Administrators
    // and SYSTEM, for the keys below too, nothing else, nothing inherited from above.
    bool administratorsOnly = false;
};
// The key itself, never what a link of that name points to; errors::kFileNotFound where there
// is no such key. Whether a key is volatile is found by making a plain key below it under a name
// of this call's own, and removing it: a key of that name found there already proves nothing.
// Without `volatility`, that is not asked (and the key is left unchanged): kind is then a link
// or a plain key.
long Inspect(Root root, const char* path, KeyFacts* facts, bool volatility = true);
// Opens a key as Open does (kRead follows links, kWrite reaches the key itself; kWrite also
// reads) and tells, from that same handle, what the key it reached is: kLinkKey where that is
// not the key at this path (a link on the way, at any level), its owner and its rights. Nothing
// put in the key's place between a look and a read is read unseen. Volatility is not asked.
long OpenExamined(Root root, const char* path, Access access, Key* key, KeyFacts* facts);
// Deletes the key itself (a link, not what it points to) with its values and every key below
// it, each reached as itself: no link is followed. Every key of the tree, of any depth and
// width, is opened before any is deleted: where one can't be, nothing is.
long DeleteTree(Root root, const char* path);
// Opens a key as itself, with all access, and tells on that handle what it is (as Inspect,
// volatility included): what is written through the handle reaches this key alone. A link or a
// volatile key is refused (errors::kBadKey), the key not handed out; so is a key the
// administrators can't open with all access (errors::kAccessDenied).
long OpenPlain(Root root, const char* path, Key* key, KeyFacts* facts);
// Makes an existing key and every key below it the administrators' again, whatever rights they
// were given, so that they can be deleted: Administrators take ownership (a privilege every
// administrator holds) and give each a protected DACL of full control for Administrators alone:
// rights CreateForAdministrators never gives, so that what a key taken back holds is never taken
// for what a lock wrote. Each key itself: no link is followed.
long TakeBack(Root root, const char* path);

// Owns one open key for one store operation, so that every path closes it.
class ScopedKey {
public:
    ScopedKey() {}
    ~ScopedKey() { if (m_key) Close(m_key); }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    long Open(Root root, const char* path, Access access) { return reg::Open(root, path, access, &m_key); }
    long Create(Root root, const char* path) { return reg::Create(root, path, &m_key); }
    Key get() const { return m_key; }
    // Closes what it holds, so that it can receive another.
    void reset() {
        if (m_key) Close(m_key);
        m_key = nullptr;
    }
    // For the calls that hand a key out through a pointer; the owner must be empty then.
    Key* receive() { return &m_key; }

private:
    Key m_key = nullptr;
};

}  // namespace reg
