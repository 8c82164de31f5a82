// The first version's form of a stored password: what its REG_SZ's UTF-16 units stand for.
#pragma once
#include <cstddef>

#include "platform/cstring.h"

namespace first_version {

// The scramble of a Pass the first version stored (units without their terminating zero unit): it gave RegSetValueExA its scramble, which
// held no zero byte, from a zero-filled buffer, so Windows kept the UTF-16 of that text and a
// terminating zero unit. The password is the one whose scramble is the only byte string stored
// so; where several byte strings are, the first version itself could not read it back, and no
// password is taken for it. False too where it is longer than a password or holds a zero byte.
bool ScrambleOf(const char* units, size_t size, CString* scrambled);

}  // namespace first_version
