// The registry access layer as an in-process store, for the tests.
#include "platform/testing/registry.h"

#include "platform/errors.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace reg {

struct KeyHandle {
    Root root;
    std::string path;  // folded to lower case
};

namespace {

struct Value {
    uint32_t type;
    std::string bytes;
};

const int kRoots = 4;

struct Store {
    std::set<std::string> keys[kRoots];                          // every key's folded path
    std::map<std::string, std::map<std::string, Value>> values[kRoots];  // folded path -> folded name -> value
    int open = 0;
    std::string failSetOf;
    std::set<std::string> denied[kRoots];  // folded paths whose keys can't be opened
    bool mangle = false;
    bool mangleBinary = false;
    bool failProtect = false;
    bool failTakeBack = false;
    bool oneView = false;
    std::set<std::string> protectedKeys[kRoots];
    std::map<std::string, KeyKind> kinds[kRoots];  // volatile keys and links; plain where absent
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string Fold(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Key NewHandle(Root root, const std::string& path) {
    ++TheStore().open;
    return new KeyHandle{root, path};
}

const long kNotFound = errors::kFileNotFound, kMoreData = errors::kMoreData, kDenied = errors::kAccessDenied;

bool Denied(Root root, const std::string& folded) {
    for (const std::string& denied : TheStore().denied[root])
        if (folded == denied || folded.compare(0, denied.size() + 1, denied + "\\") == 0) return true;
    return false;
}

}  // namespace

long Open(Root root, const char* path, Access, Key* key) {
    *key = nullptr;
    if (root == kMachineOther && TheStore().oneView) return kNotFound;
    std::string folded = Fold(path);
    if (Denied(root, folded)) return kDenied;
    if (!TheStore().keys[root].count(folded)) return kNotFound;
    *key = NewHandle(root, folded);
    return 0;
}

long Create(Root root, const char* path, Key* key) {
    *key = nullptr;
    if (root == kMachineOther && TheStore().oneView) return kNotFound;
    std::string folded = Fold(path);
    if (Denied(root, folded)) return kDenied;
    for (size_t at = folded.find('\\'); at != std::string::npos; at = folded.find('\\', at + 1))
        TheStore().keys[root].insert(folded.substr(0, at));
    TheStore().keys[root].insert(folded);
    *key = NewHandle(root, folded);
    return 0;
}

long Query(Key key, const char* name, void* data, uint32_t* size, uint32_t* type) {
    auto& values = TheStore().values[key->root][key->path];
    auto it = values.find(Fold(name));
    if (it == values.end()) return kNotFound;
    const std::string& bytes = it->second.bytes;
    if (bytes.size() > *size) return kMoreData;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    *size = static_cast<uint32_t>(bytes.size());
    if (type) *type = it->second.type;
    return 0;
}

CString AnsiStoredForm(const char* text, size_t length) {
    // Windows converts with code page 932's table, and puts U+30FB where a byte or pair has no
    // character there; glibc's table stands in for Windows' here.
    std::string in(text, length), out;
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return CString();
    for (size_t at = 0; at < in.size();) {
        unsigned char b = static_cast<unsigned char>(in[at]);
        size_t width = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && at + 1 < in.size() ? 2 : 1;
        char* from = &in[at];
        char converted[8];
        char* to = converted;
        size_t left = width, room = sizeof converted;
        if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += "\xFB\x30";
        } else {
            out.append(converted, to);
        }
        at += width;
    }
    iconv_close(cd);
    return CString(out.data(), out.size());
}

bool AnsiOfStoredForm(const char* bytes, size_t size, CString* text) {
    if (size % 2 != 0) return false;
    std::string in(bytes, size), out(2 * size + 1, '\0');
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* from = &in[0];
    char* to = &out[0];
    size_t left = in.size(), room = out.size();
    bool exact = size == 0 || iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (exact) *text = CString(out.data(), out.size() - room);
    return exact;
}

long DeleteValue(Key key, const char* name) {
    return TheStore().values[key->root][key->path].erase(Fold(name)) ? 0 : kNotFound;
}

long Inspect(Root root, const char* path, KeyKind* kind) {
    *kind = kPlainKey;
    Key key = nullptr;
    long rc = Open(root, path, kRead, &key);
    if (rc != 0) return rc;
    Close(key);
    auto it = TheStore().kinds[root].find(Fold(path));
    if (it != TheStore().kinds[root].end()) *kind = it->second;
    return 0;
}

long DeleteKey(Root root, const char* path) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (Denied(root, folded)) return kDenied;
    if (!store.keys[root].count(folded)) return kNotFound;
    for (const std::string& other : store.keys[root])
        if (other.compare(0, folded.size() + 1, folded + "\\") == 0) return kDenied;
    native::Remove(root, path);
    return 0;
}

long TakeBack(Root root, const char* path) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (store.failTakeBack) return kDenied;
    if (!store.keys[root].count(folded)) return kNotFound;
    store.denied[root].erase(folded);
    store.protectedKeys[root].insert(folded);
    return 0;
}

long Set(Key key, const char* name, Type type, const void* data, uint32_t size) {
    Store& store = TheStore();
    if (!store.failSetOf.empty() && Fold(name) == Fold(store.failSetOf.c_str())) return kDenied;
    std::string bytes(static_cast<const char*>(data), size);
    if (store.mangle && type == kSz)
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    if (store.mangleBinary && type == kBinary && !bytes.empty()) bytes.back() = static_cast<char>(~bytes.back());
    store.values[key->root][key->path][Fold(name)] = Value{type, bytes};
    return 0;
}

long ProtectForAdministrators(Key key) {
    if (TheStore().failProtect) return kDenied;
    TheStore().protectedKeys[key->root].insert(key->path);
    return 0;
}

void Close(Key key) {
    --TheStore().open;
    delete key;
}

namespace native {

bool Get(Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    auto& keys = TheStore().values[root];
    auto key = keys.find(Fold(path));
    if (key == keys.end()) return false;
    auto value = key->second.find(Fold(name));
    if (value == key->second.end()) return false;
    *type = value->second.type;
    *bytes = value->second.bytes;
    return true;
}

void Remove(Root root, const char* path, const char* name) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (name) {
        store.values[root][folded].erase(Fold(name));
        return;
    }
    for (auto it = store.keys[root].begin(); it != store.keys[root].end();) {
        bool below = *it == folded || it->compare(0, folded.size() + 1, folded + "\\") == 0;
        if (below) {
            store.values[root].erase(*it);
            store.protectedKeys[root].erase(*it);
            store.kinds[root].erase(*it);
            it =  store.keys[root].erase(it);
        } else {
            ++it;
        }
    }
}

bool KeyExists(Root root, const char* path) { return TheStore().keys[root].count(Fold(path)) != 0; }

void Reset() { TheStore() = Store(); }
int OpenKeys() { return TheStore().open; }
void FailSetOf(const std::string& name) { TheStore().failSetOf = name; }
void MangleStrings(bool on) { TheStore().mangle = on; }
void FailProtect(bool on) { TheStore().failProtect = on; }
void MangleBinary(bool on) { TheStore().mangleBinary = on; }
bool Protected(Root root, const char* path) { return TheStore().protectedKeys[root].count(Fold(path)) != 0; }
void Unprotect(Root root, const char* path) { TheStore().protectedKeys[root].erase(Fold(path)); }
void DenyOpen(Root root, const char* path) { TheStore().denied[root].insert(Fold(path)); }
void FailTakeBack(bool on) { TheStore().failTakeBack = on; }
void OneView(bool on) { TheStore().oneView = on; }
void MakeKind(Root root, const char* path, KeyKind kind) {
    Key key = nullptr;
    Create(root, path, &key);
    if (key) Close(key);
    TheStore().kinds[root][Fold(path)] = kind;
}

}  // namespace native
}  // namespace reg
