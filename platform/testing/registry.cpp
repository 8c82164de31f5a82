// The registry access layer as an in-process store, for the tests.
#include "platform/testing/registry.h"

#include "platform/errors.h"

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

struct Store {
    std::set<std::string> keys[3];                          // every key's folded path
    std::map<std::string, std::map<std::string, Value>> values[3];  // folded path -> folded name -> value
    int open = 0;
    std::string failSetOf;
    std::set<std::string> denied[3];  // folded paths whose keys can't be opened
    bool mangle = false;
    bool mangleBinary = false;
    bool failProtect = false;
    std::set<std::string> protectedKeys[3];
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

}  // namespace

long Open(Root root, const char* path, Access, Key* key) {
    *key = nullptr;
    std::string folded = Fold(path);
    for (const std::string& denied : TheStore().denied[root])
        if (folded == denied || folded.compare(0, denied.size() + 1, denied + "\\") == 0) return kDenied;
    if (!TheStore().keys[root].count(folded)) return kNotFound;
    *key = NewHandle(root, folded);
    return 0;
}

long Create(Root root, const char* path, Key* key) {
    std::string folded = Fold(path);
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

}  // namespace native
}  // namespace reg
