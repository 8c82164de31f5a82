// The registry access layer as an in-process store, for the tests.
#include "platform/testing/registry.h"

#include "platform/errors.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace reg {

struct KeyHandle {
    Root root;
    std::string path;  // folded to lower case; the key itself, links already followed
};

namespace {

struct Value {
    uint32_t type;
    std::string bytes;
};

const int kRoots = 4;

// One key: its values, and what it is besides them.
struct Node {
    std::map<std::string, Value> values;  // folded name -> value
    KeyKind kind = kPlainKey;
    bool foreignOwner = false;  // owned by another account than Administrators or SYSTEM
    bool isProtected = false;
    Root linkRoot = kMachine;  // where a link points
    std::string linkPath;
};

struct Store {
    std::map<std::string, Node> keys[kRoots];  // folded path -> key
    int open = 0;
    std::string failSetOf;
    std::set<std::string> denied[kRoots];  // folded paths whose keys can't be opened
    bool mangle = false;
    bool mangleBinary = false;
    bool failProtect = false;
    bool failTakeBack = false;
    bool failDelete = false;
    bool oneView = false;
    bool creatorOwns = false;
    std::string failProtectOf;  // folded path whose protection fails; empty: none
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

bool Below(const std::string& path, const std::string& above) {
    return path.size() > above.size() && path.compare(0, above.size(), above) == 0 && path[above.size()] == '\\';
}

Key NewHandle(Root root, const std::string& path) {
    ++TheStore().open;
    return new KeyHandle{root, path};
}

const long kNotFound = errors::kFileNotFound, kMoreData = errors::kMoreData, kDenied = errors::kAccessDenied;

bool Denied(Root root, const std::string& folded) {
    for (const std::string& denied : TheStore().denied[root])
        if (folded == denied || Below(folded, denied)) return true;
    return false;
}

// Follows the links in the path, as Windows does: every name of it, or, reaching the key itself,
// every name but the last. False for a root that holds nothing, or a chain of links with no end.
bool Resolve(Root* root, std::string* path, bool itself) {
    if (*root == kMachineOther && TheStore().oneView) return false;
    for (int hops = 0; hops < 16; ++hops) {
        bool followed = false;
        for (size_t end = 0; end != std::string::npos && !followed;) {
            end = path->find('\\', end + 1);
            const std::string prefix = path->substr(0, end);
            if (itself && end == std::string::npos) break;
            auto it = TheStore().keys[*root].find(prefix);
            if (it == TheStore().keys[*root].end() || it->second.kind != kLinkKey) continue;
            const std::string rest = end == std::string::npos ? std::string() : path->substr(end);
            const Root target = it->second.linkRoot;
            *path = it->second.linkPath + rest;
            *root = target;
            followed = true;
        }
        if (!followed) return !(*root == kMachineOther && TheStore().oneView);
    }
    return false;
}

Node* Find(Root root, const std::string& path) {
    auto it = TheStore().keys[root].find(path);
    return it == TheStore().keys[root].end() ? nullptr : &it->second;
}

// A value's home: the key a handle names.
std::map<std::string, Value>& ValuesOf(Key key) { return TheStore().keys[key->root][key->path].values; }

}  // namespace

long Open(Root root, const char* path, Access access, Key* key) {
    *key = nullptr;
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, access == kWrite)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    if (!Find(root, folded)) return kNotFound;
    *key = NewHandle(root, folded);
    return 0;
}

long Create(Root root, const char* path, Key* key) {
    *key = nullptr;
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, false)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    // Every missing key on the way is made plain: none may be below a volatile one.
    for (size_t end = 0; end != std::string::npos;) {
        end = folded.find('\\', end + 1);
        const std::string prefix = folded.substr(0, end);
        if (Find(root, prefix)) continue;
        const size_t parent = prefix.rfind('\\');
        Node* above = parent == std::string::npos ? nullptr : Find(root, prefix.substr(0, parent));
        if (above && above->kind == kVolatileKey) return errors::kChildMustBeVolatile;
        TheStore().keys[root][prefix].foreignOwner = TheStore().creatorOwns;
    }
    *key = NewHandle(root, folded);
    return 0;
}

long Query(Key key, const char* name, void* data, uint32_t* size, uint32_t* type) {
    auto& values = ValuesOf(key);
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

long DeleteValue(Key key, const char* name) { return ValuesOf(key).erase(Fold(name)) ? 0 : kNotFound; }

long Inspect(Root root, const char* path, KeyFacts* facts, bool volatility) {
    *facts = KeyFacts();
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    facts->kind = node->kind == kVolatileKey && !volatility ? kPlainKey : node->kind;
    facts->administratorsOwn = !node->foreignOwner;
    return 0;
}

long OpenPlain(Root root, const char* path, Key* key) {
    *key = nullptr;
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    if (node->kind != kPlainKey) return errors::kBadKey;
    *key = NewHandle(root, folded);
    return 0;
}

long DeleteTree(Root root, const char* path) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (store.failDelete || Denied(root, folded)) return kDenied;
    if (!Find(root, folded)) return kNotFound;
    for (auto it = store.keys[root].begin(); it != store.keys[root].end();)
        it = it->first == folded || Below(it->first, folded) ? store.keys[root].erase(it) : std::next(it);
    return 0;
}

long TakeBack(Root root, const char* path) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (store.failTakeBack) return kDenied;
    if (!Resolve(&root, &folded, true)) return kNotFound;
    Node* node = Find(root, folded);
    if (!node) return kNotFound;
    store.denied[root].erase(folded);
    node->isProtected = true;
    node->foreignOwner = false;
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
    ValuesOf(key)[Fold(name)] = Value{type, bytes};
    return 0;
}

long ProtectForAdministrators(Key key) {
    if (TheStore().failProtect || key->path == TheStore().failProtectOf) return kDenied;
    Node& node = TheStore().keys[key->root][key->path];
    node.isProtected = true;
    node.foreignOwner = false;
    return 0;
}

long OwnByAdministrators(Key key) {
    TheStore().keys[key->root][key->path].foreignOwner = false;
    return 0;
}

void Close(Key key) {
    --TheStore().open;
    delete key;
}

namespace native {

bool Get(Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    const Node* node = Find(root, Fold(path));
    if (!node) return false;
    auto value = node->values.find(Fold(name));
    if (value == node->values.end()) return false;
    *type = value->second.type;
    *bytes = value->second.bytes;
    return true;
}

void Remove(Root root, const char* path, const char* name) {
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (name) {
        if (Node* node = Find(root, folded)) node->values.erase(Fold(name));
        return;
    }
    for (auto it = store.keys[root].begin(); it != store.keys[root].end();)
        it = it->first == folded || Below(it->first, folded) ? store.keys[root].erase(it) : std::next(it);
}

bool KeyExists(Root root, const char* path) { return Find(root, Fold(path)) != nullptr; }

void Reset() { TheStore() = Store(); }
int OpenKeys() { return TheStore().open; }
void FailSetOf(const std::string& name) { TheStore().failSetOf = name; }
void MangleStrings(bool on) { TheStore().mangle = on; }
void FailProtect(bool on) { TheStore().failProtect = on; }
void FailProtectOf(const char* path) { TheStore().failProtectOf = Fold(path); }
void MangleBinary(bool on) { TheStore().mangleBinary = on; }
bool Protected(Root root, const char* path) {
    const Node* node = Find(root, Fold(path));
    return node && node->isProtected;
}
void Unprotect(Root root, const char* path) {
    if (Node* node = Find(root, Fold(path))) node->isProtected = false;
}
void DenyOpen(Root root, const char* path) { TheStore().denied[root].insert(Fold(path)); }
void FailTakeBack(bool on) { TheStore().failTakeBack = on; }
void FailDelete(bool on) { TheStore().failDelete = on; }
void OneView(bool on) { TheStore().oneView = on; }
void CreatorOwns(bool on) { TheStore().creatorOwns = on; }

namespace {
Node& Made(Root root, const char* path) {
    std::string folded = Fold(path);
    for (size_t end = 0; end != std::string::npos;) {
        end = folded.find('\\', end + 1);
        TheStore().keys[root][folded.substr(0, end)];
    }
    return TheStore().keys[root][folded];
}
}  // namespace

void MakeKind(Root root, const char* path, KeyKind kind) { Made(root, path).kind = kind; }
void MakeLink(Root root, const char* path, Root targetRoot, const char* target) {
    Node& node = Made(root, path);
    node.kind = kLinkKey;
    node.linkRoot = targetRoot;
    node.linkPath = Fold(target);
}
void MakeForeign(Root root, const char* path) { Made(root, path).foreignOwner = true; }

}  // namespace native
}  // namespace reg
