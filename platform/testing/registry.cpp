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
#include <vector>

namespace reg {

// A handle names a key by its identity, as Windows' handles do: it follows a rename, and
// outlives a delete only to fail.
struct KeyHandle {
    Root root;
    // Matches Node::id, which comes from Store::lastId and is not reused until Reset, so a handle
    // to a deleted key finds nothing even where a key is made again at the same path.
    uint64_t id;
};

namespace {

// type is as passed to Set; bytes hold exactly the size given there, after any injected mangling.
struct Value {
    uint32_t type;
    std::string bytes;
};

// Each Root indexes the keys and denied arrays, which have this many entries.
const int kRoots = 4;

// One key: its values, and what it is besides them.
struct Node {
    uint64_t id = 0;
    std::map<std::string, Value> values;  // folded name -> value
    KeyKind kind = kPlainKey;
    KeyOwner owner = kOwnedByAdministrators;
    bool isProtected = false;  // the protected DACL a lock gives its keys
    Root linkRoot = kMachine;  // where a link points
    std::string linkPath;
};

struct Store {
    std::map<std::string, Node> keys[kRoots];  // folded path -> key
    uint64_t lastId = 0;
    // Handles from NewHandle not yet Closed; Hold and Release leave it alone.
    int open = 0;
    // A value name whose Set is refused, on any key; empty: none.
    std::string failSetOf;
    std::set<std::string> denied[kRoots];  // folded paths whose keys can't be opened
    // Set turns each byte of 0x80 or above in a kSz value into '?'.
    bool mangle = false;
    // Set inverts the last byte of a non-empty kBinary value.
    bool mangleBinary = false;
    bool failProtect = false;
    bool failTakeBack = false;
    bool failDelete = false;
    // kMachineOther has no view of its own: any path reaching it fails to resolve.
    bool oneView = false;
    // Create makes its missing keys owned by kOwnedByAnAdministrator instead of the
    // administrators.
    bool creatorOwns = false;
    std::string failProtectOf;  // folded path whose creation for the administrators fails; empty: none
    // Run by Turn before each of the program's calls.
    std::function<void()> between;
    // Set while between runs, so the registry calls it makes don't start another turn; without it,
    // between would call itself without end.
    bool acting = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// The other process's turn, before one of the program's calls.
void Turn() {
    Store& store = TheStore();
    if (!store.between || store.acting) return;
    store.acting = true;
    store.between();
    store.acting = false;
}

// Lower-cases byte by byte with std::tolower; a null text folds to the empty string, the name of a
// key's default value.
std::string Fold(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strictly under: "a\\b" is below "a", but neither "a" itself nor "ab" is.
bool Below(const std::string& path, const std::string& above) {
    return path.size() > above.size() && path.compare(0, above.size(), above) == 0 && path[above.size()] == '\\';
}

// A path with no backslash has the empty parent.
std::string Parent(const std::string& path) {
    const size_t at = path.rfind('\\');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// Each handle is allocated on the heap and counted in open; Close deletes and uncounts it.
Key NewHandle(Root root, const Node& node) {
    ++TheStore().open;
    return new KeyHandle{root, node.id};
}

const long kNotFound = errors::kFileNotFound, kMoreData = errors::kMoreData, kDenied = errors::kAccessDenied;

// A denial covers the whole subtree: denying "a" also denies "a\\b".
bool Denied(Root root, const std::string& folded) {
    for (const std::string& denied : TheStore().denied[root])
        if (folded == denied || Below(folded, denied)) return true;
    return false;
}

// Follows the links in the path, as Windows does: every name of it, or, reaching the key itself,
// every name but the last. False for a root that holds nothing, or a chain of links with no end.
// *followed (where given) tells whether a link was followed.
bool Resolve(Root* root, std::string* path, bool itself, bool* followed = nullptr) {
    if (followed) *followed = false;
    if (*root == kMachineOther && TheStore().oneView) return false;
    // At most 16 rounds; each rescans the rewritten path from its first name and follows the first
    // link met, so a link to a link takes two rounds, and a path still meeting links after 16
    // counts as an endless chain.
    for (int hops = 0; hops < 16; ++hops) {
        bool hop = false;
        for (size_t end = 0; end != std::string::npos && !hop;) {
            end = path->find('\\', end + 1);
            const std::string prefix = path->substr(0, end);
            // With itself set the whole path is never looked up, so a link there is reached as the
            // link key and not followed.
            if (itself && end == std::string::npos) break;
            auto it = TheStore().keys[*root].find(prefix);
            if (it == TheStore().keys[*root].end() || it->second.kind != kLinkKey) continue;
            // The remainder keeps its leading backslash: link "a" to "x\\y" turns "a\\b" into
            // "x\\y\\b" in the link's root.
            const std::string rest = end == std::string::npos ? std::string() : path->substr(end);
            const Root target = it->second.linkRoot;
            *path = it->second.linkPath + rest;
            *root = target;
            hop = true;
        }
        // Checked again here because a link may lead into kMachineOther.
        if (!hop) return !(*root == kMachineOther && TheStore().oneView);
        if (followed) *followed = true;
    }
    return false;
}

Node* Find(Root root, const std::string& path) {
    auto it = TheStore().keys[root].find(path);
    return it == TheStore().keys[root].end() ? nullptr : &it->second;
}

// A new key at path, of the given owner.
Node& Make(Root root, const std::string& path, KeyOwner owner) {
    // Callers make only missing keys; each call takes a new id, so handles to any earlier key of
    // that path never match it.
    Node& node = TheStore().keys[root][path];
    node.id = ++TheStore().lastId;
    node.owner = owner;
    return node;
}

// The key a handle names, wherever it is now; null where it was deleted.
Node* NodeOf(Key key, std::string* path = nullptr) {
    // Scans every key of the handle's root for the id; the path returned is where the key is now,
    // after any Rename.
    for (auto& entry : TheStore().keys[key->root])
        if (entry.second.id == key->id) {
            if (path) *path = entry.first;
            return &entry.second;
        }
    return nullptr;
}

// isProtected is reported as administratorsOnly; callers adjust kind afterwards as their call
// requires.
KeyFacts FactsOf(const Node& node) {
    KeyFacts facts;
    facts.kind = node.kind;
    facts.owner = node.owner;
    facts.administratorsOnly = node.isProtected;
    return facts;
}

// Every key at path and below it, as themselves.
void Erase(Root root, const std::string& folded) {
    // Removes the key and its whole subtree by path; keys a link there points to are untouched.
    auto& keys = TheStore().keys[root];
    for (auto it = keys.begin(); it != keys.end();)
        it = it->first == folded || Below(it->first, folded) ? keys.erase(it) : std::next(it);
}

}  // namespace

// For kWrite the last name isn't followed, so a link there opens as the link key itself; for
// reading it leads to its target. Denial is checked on the resolved path.
long Open(Root root, const char* path, Access access, Key* key) {
    Turn();
    *key = nullptr;
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, access == kWrite)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    *key = NewHandle(root, *node);
    return 0;
}

// Follows links in every name, the last included, then makes each missing key from the top down;
// an existing key is opened, not an error. A refusal under a volatile key leaves the keys already
// made above it in place.
long Create(Root root, const char* path, Key* key) {
    Turn();
    *key = nullptr;
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, false)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    // Every missing key on the way is made plain: none may be below a volatile one.
    for (size_t end = 0; end != std::string::npos;) {
        end = folded.find('\\', end + 1);
        const std::string prefix = folded.substr(0, end);
        if (Find(root, prefix)) continue;
        const Node* above = Find(root, Parent(prefix));
        if (above && above->kind == kVolatileKey) return errors::kChildMustBeVolatile;
        Make(root, prefix, TheStore().creatorOwns ? kOwnedByAnAdministrator : kOwnedByAdministrators);
    }
    *key = NewHandle(root, *Find(root, folded));
    return 0;
}

// Only the last key is made, and its own name isn't followed. Checks in order: parent missing,
// parent denied, key already there, parent volatile, parent a link, then the injected protect
// failures; only after all of them is the key made, protected and owned by the administrators.
long CreateForAdministrators(Root root, const char* path, Key* key) {
    Turn();
    *key = nullptr;
    Store& store = TheStore();
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return kNotFound;
    const std::string parent = Parent(folded);
    const Node* above = Find(root, parent);
    if (!above) return kNotFound;
    if (Denied(root, parent)) return kDenied;
    if (Find(root, folded)) return errors::kAlreadyExists;
    if (above->kind == kVolatileKey) return errors::kChildMustBeVolatile;
    if (above->kind == kLinkKey) return errors::kBadKey;
    if (store.failProtect || folded == store.failProtectOf) return kDenied;
    Node& node = Make(root, folded, kOwnedByAdministrators);
    node.isProtected = true;
    *key = NewHandle(root, node);
    return 0;
}

// *size carries the buffer's room in and the value's length out; a longer value gives kMoreData
// and leaves the buffer and *size as they were. An empty value copies nothing, and type may be
// null.
long Query(Key key, const char* name, void* data, uint32_t* size, uint32_t* type) {
    Turn();
    Node* node = NodeOf(key);
    if (!node) return errors::kKeyDeleted;
    auto it = node->values.find(Fold(name));
    if (it == node->values.end()) return kNotFound;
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
    // Where iconv lacks either encoding, an empty CString comes back.
    if (cd == reinterpret_cast<iconv_t>(-1)) return CString();
    for (size_t at = 0; at < in.size();) {
        unsigned char b = static_cast<unsigned char>(in[at]);
        // A byte in 0x81–0x9F or 0xE0–0xFC starts a pair unless it is the last byte, which is
        // converted alone; each character is converted on its own, so one unconvertible pair
        // yields exactly one replacement.
        size_t width = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && at + 1 < in.size() ? 2 : 1;
        char* from = &in[at];
        char converted[8];
        char* to = converted;
        size_t left = width, room = sizeof converted;
        if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1)) {
            // Resets the converter's state after a failure so the next character starts clean.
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

// Value names fold like keys: "Name" and "NAME" are one value.
long DeleteValue(Key key, const char* name) {
    Turn();
    Node* node = NodeOf(key);
    if (!node) return errors::kKeyDeleted;
    return node->values.erase(Fold(name)) ? 0 : kNotFound;
}

// Describes the key at the path itself, its last name not followed, so a link there reports
// kLinkKey; a volatile key reads as plain unless volatility was asked for.
long Inspect(Root root, const char* path, KeyFacts* facts, bool volatility) {
    Turn();
    *facts = KeyFacts();
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    *facts = FactsOf(*node);
    if (node->kind == kVolatileKey && !volatility) facts->kind = kPlainKey;
    return 0;
}

// Reports kLinkKey where any link was followed, even one in a parent name, though the handle is to
// the target; under kWrite a link at the last name is opened and reported as itself.
long OpenExamined(Root root, const char* path, Access access, Key* key, KeyFacts* facts) {
    Turn();
    *key = nullptr;
    *facts = KeyFacts();
    std::string folded = Fold(path);
    bool followed = false;
    if (!Resolve(&root, &folded, access == kWrite, &followed)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    *facts = FactsOf(*node);
    if (facts->kind == kVolatileKey) facts->kind = kPlainKey;  // not asked
    if (followed) facts->kind = kLinkKey;
    *key = NewHandle(root, *node);
    return 0;
}

// facts are filled even on refusal: a link or a volatile key gives kBadKey, the facts describing
// it, and no handle.
long OpenPlain(Root root, const char* path, Key* key, KeyFacts* facts) {
    Turn();
    *key = nullptr;
    *facts = KeyFacts();
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (Denied(root, folded)) return kDenied;
    const Node* node = Find(root, folded);
    if (!node) return kNotFound;
    *facts = FactsOf(*node);
    if (node->kind != kPlainKey) return errors::kBadKey;
    *key = NewHandle(root, *node);
    return 0;
}

// The last name is not followed, so deleting a link removes the link's own key, not its target.
long DeleteTree(Root root, const char* path) {
    Turn();
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (store.failDelete || Denied(root, folded)) return kDenied;
    if (!Find(root, folded)) return kNotFound;
    // Every key of the tree is opened before any is deleted: one that can't be stops them all.
    for (const auto& entry : store.keys[root])
        if (Below(entry.first, folded) && Denied(root, entry.first)) return kDenied;
    Erase(root, folded);
    return 0;
}

// failTakeBack refuses before anything else, even for a missing key. Every denial at or below the
// key is lifted, and the whole subtree becomes unprotected and the administrators', its kinds and
// values kept.
long TakeBack(Root root, const char* path) {
    Turn();
    std::string folded = Fold(path);
    Store& store = TheStore();
    if (store.failTakeBack) return kDenied;
    if (!Resolve(&root, &folded, true)) return kNotFound;
    if (!Find(root, folded)) return kNotFound;
    for (auto it = store.denied[root].begin(); it != store.denied[root].end();)
        it = *it == folded || Below(*it, folded) ? store.denied[root].erase(it) : std::next(it);
    for (auto& entry : store.keys[root])
        if (entry.first == folded || Below(entry.first, folded)) {
            entry.second.isProtected = false;  // Administrators alone: not a lock's rights
            entry.second.owner = kOwnedByAdministrators;
        }
    return 0;
}

// failSetOf matches by folded name on any key; mangling works on a copy, so the caller's data is
// untouched, and the result replaces any value of that folded name.
long Set(Key key, const char* name, Type type, const void* data, uint32_t size) {
    Turn();
    Store& store = TheStore();
    Node* node = NodeOf(key);
    if (!node) return errors::kKeyDeleted;
    if (!store.failSetOf.empty() && Fold(name) == Fold(store.failSetOf.c_str())) return kDenied;
    std::string bytes(static_cast<const char*>(data), size);
    if (store.mangle && type == kSz)
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    if (store.mangleBinary && type == kBinary && !bytes.empty()) bytes.back() = static_cast<char>(~bytes.back());
    node->values[Fold(name)] = Value{type, bytes};
    return 0;
}

// For handles from NewHandle only; Hold's handles go to Release, which leaves the open count
// alone.
void Close(Key key) {
    --TheStore().open;
    delete key;
}

namespace standin {

// Reads the store directly, with no links followed, no denial and no turn of the other process.
bool Get(Root root, const char* path, const char* name, uint32_t* type, std::string* bytes) {
    const Node* node = Find(root, Fold(path));
    if (!node) return false;
    auto value = node->values.find(Fold(name));
    if (value == node->values.end()) return false;
    *type = value->second.type;
    *bytes = value->second.bytes;
    return true;
}

// With a name it removes that value; with null, the key and its whole subtree.
void Remove(Root root, const char* path, const char* name) {
    std::string folded = Fold(path);
    if (name) {
        if (Node* node = Find(root, folded)) node->values.erase(Fold(name));
        return;
    }
    Erase(root, folded);
}

bool KeyExists(Root root, const char* path) { return Find(root, Fold(path)) != nullptr; }

void Reset() { TheStore() = Store(); }
int OpenKeys() { return TheStore().open; }
void FailSetOf(const std::string& name) { TheStore().failSetOf = name; }
void MangleStrings(bool on) { TheStore().mangle = on; }
void FailProtect(bool on) { TheStore().failProtect = on; }
// Kept folded, to match the folded path CreateForAdministrators reaches after following links.
void FailProtectOf(const char* path) { TheStore().failProtectOf = Fold(path); }
void MangleBinary(bool on) { TheStore().mangleBinary = on; }
bool Protected(Root root, const char* path) {
    const Node* node = Find(root, Fold(path));
    return node && node->isProtected;
}
void Unprotect(Root root, const char* path) {
    if (Node* node = Find(root, Fold(path))) node->isProtected = false;
}
void Protect(Root root, const char* path) {
    if (Node* node = Find(root, Fold(path))) node->isProtected = true;
}
void DenyOpen(Root root, const char* path) { TheStore().denied[root].insert(Fold(path)); }
void FailTakeBack(bool on) { TheStore().failTakeBack = on; }
void FailDelete(bool on) { TheStore().failDelete = on; }
void OneView(bool on) { TheStore().oneView = on; }
void CreatorOwns(bool on) { TheStore().creatorOwns = on; }

namespace {
// The key at path and the keys above it, made where missing as the given owner's.
Node& Made(Root root, const char* path, KeyOwner owner = kOwnedByAdministrators) {
    std::string folded = Fold(path);
    for (size_t end = 0; end != std::string::npos;) {
        end = folded.find('\\', end + 1);
        if (!Find(root, folded.substr(0, end))) Make(root, folded.substr(0, end), owner);
    }
    return *Find(root, folded);
}
}  // namespace

void MakeKind(Root root, const char* path, KeyKind kind) { Made(root, path).kind = kind; }
// The target is stored folded and need not exist; following a link into nothing makes the open
// fail as not found.
void MakeLink(Root root, const char* path, Root targetRoot, const char* target) {
    Node& node = Made(root, path);
    node.kind = kLinkKey;
    node.linkRoot = targetRoot;
    node.linkPath = Fold(target);
}
void MakeForeign(Root root, const char* path) { Made(root, path).owner = kOwnedByOther; }
void SetOwner(Root root, const char* path, KeyOwner owner) { Made(root, path).owner = owner; }

// Refuses anything at or under "system" in the machine roots, and any missing key whose parent is
// protected or a link; keys made before a refusal stay. Existing keys are passed over unchanged,
// so true may mean nothing was planted.
bool PlantAsPowerUser(Root root, const char* path) {
    std::string folded = Fold(path);
    const bool machine = root == kMachine || root == kMachineOther;
    if (machine && (folded == "system" || Below(folded, "system"))) return false;
    for (size_t end = 0; end != std::string::npos;) {
        end = folded.find('\\', end + 1);
        const std::string prefix = folded.substr(0, end);
        if (Find(root, prefix)) continue;
        const Node* above = Find(root, Parent(prefix));
        if (above && (above->isProtected || above->kind == kLinkKey)) return false;
        Make(root, prefix, kOwnedByOther);
    }
    return true;
}

// A handle for the test itself, uncounted in open; links are followed except at the last name, and
// null comes back where no key is there. Rename takes such a handle.
Key Hold(Root root, const char* path) {
    std::string folded = Fold(path);
    if (!Resolve(&root, &folded, true)) return nullptr;
    const Node* node = Find(root, folded);
    return node ? new KeyHandle{root, node->id} : nullptr;
}

void Release(Key key) { delete key; }

// Fails where the handle's key is gone, the target exists or the target's parent is missing. The
// key and its subtree move with their ids kept, so every handle to them, the program's included,
// follows them to the new path.
bool Rename(Key key, const char* to) {
    std::string from;
    if (!NodeOf(key, &from)) return false;
    const std::string target = Fold(to);
    auto& keys = TheStore().keys[key->root];
    if (Find(key->root, target) || !Find(key->root, Parent(target))) return false;
    std::vector<std::pair<std::string, Node>> moved;
    for (auto it = keys.begin(); it != keys.end();) {
        if (it->first == from || Below(it->first, from)) {
            moved.emplace_back(target + it->first.substr(from.size()), it->second);
            it = keys.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& entry : moved) keys[entry.first] = entry.second;
    return true;
}

// The action runs before each of the program's calls until it is replaced, an empty function
// ending the turns.
void Between(std::function<void()> act) { TheStore().between = std::move(act); }

}  // namespace standin
}  // namespace reg
