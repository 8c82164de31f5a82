// The string table compiled into builds without Windows, from the same list as the resource script.
#include "res/strings.h"

#include "res/resource.h"

namespace {
struct Entry {
    unsigned id;
    const char* text;
};
const Entry kStrings[] = {
#define RESOURCE_STRING(id, text) {id, text},
#include "res/strings.inc"
#undef RESOURCE_STRING
};
}  // namespace

const char* FindResourceString(unsigned id) {
    for (const Entry& e : kStrings)
        if (e.id == id) return e.text;
    return nullptr;
}
