// The in-process registry that the tests run the program against: what they may see and change in it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry.h"

namespace reg {
namespace standin {

// Empties both roots and clears every fault below.
void Reset();

// How many keys are open now: every operation must leave this at 0.
int OpenKeys();

// Direct access for tests, past the layer: a value's type and bytes (false when missing)...
bool Get(Root root, const char* path, const char* name, uint32_t* type, std::string* bytes);
// ...and removal of a value, or with no name of a key and everything below it.
void Remove(Root root, const char* path, const char* name = nullptr);
bool KeyExists(Root root, const char* path);
// Whether the key has the protected DACL a lock gives its keys (CreateForAdministrators),
// not changed since.
bool Protected(Root root, const char* path);
// Gives a key other rights, as another program or an earlier state of the machine would...
void Unprotect(Root root, const char* path);
// ...or the administrators' protected DACL, as an earlier version's lock gave its key.
void Protect(Root root, const char* path);

// Faults, for the failure paths: writes of values with this name fail (empty: none)...
void FailSetOf(const std::string& name);
// ...and REG_SZ data is stored changed, as a conversion through an unfit code page would.
void MangleStrings(bool on);
// ...and creating a key for the administrators fails with access denied (every key, or the one
// at this path; empty: none)...
void FailProtect(bool on);
void FailProtectOf(const char* path);
// ...and REG_BINARY data is stored changed (its last byte flipped).
void MangleBinary(bool on);
// ...and opening or creating the key at this path, or a key below it, fails with access denied,
// until TakeBack gives it back...
void DenyOpen(Root root, const char* path);
// ...which fails too, where this is on.
void FailTakeBack(bool on);
// Keys created from now on (but by CreateForAdministrators, which names its owner) are owned by
// the administrator who creates them, not by Administrators: Windows XP's and 2003's default.
void CreatorOwns(bool on);
// A Windows with one view of HKLM (32-bit Windows): kMachineOther holds nothing.
void OneView(bool on);
// ...and deleting a key fails with access denied.
void FailDelete(bool on);
// Creates the key where missing and makes it volatile, or a link to nothing.
void MakeKind(Root root, const char* path, KeyKind kind);
// Creates the key where missing and makes it a link to the key at target (which need not exist).
void MakeLink(Root root, const char* path, Root targetRoot, const char* target);
// Creates the key where missing and gives it an owner other than Administrators or SYSTEM...
void MakeForeign(Root root, const char* path);
// ...or this owner.
void SetOwner(Root root, const char* path, KeyOwner owner);

// Another account's process at work beside the program's (a Power User's, who on Windows 2000,
// XP and 2003 may create keys under HKLM\SOFTWARE but not under HKLM\SYSTEM):
// Makes the key and the missing keys above it as that account may: refused (false, nothing made)
// under the machine's SYSTEM, or below a key whose rights are the administrators' alone. What it
// makes is its own (kOwnedByOther), with rights that let it write.
bool PlantAsPowerUser(Root root, const char* path);
// A handle that process opened on an existing key while it could (as itself, with all access),
// and holds: reg::Set and the like work through it as through any handle, whatever rights the
// key has been given since. Not counted by OpenKeys; given back with Release.
Key Hold(Root root, const char* path);
void Release(Key key);
// Renames a key through a handle, as NtRenameKey does: the key and everything below it move to
// the path `to` (whose key above must exist); handles on them follow. False where `to` is taken.
bool Rename(Key key, const char* to);
// Runs `act` before each call the program makes into this layer (not again while it runs): the
// other process acting in any window between two of the program's steps. Empty: none.
void Between(std::function<void()> act);

}  // namespace standin
}  // namespace reg
