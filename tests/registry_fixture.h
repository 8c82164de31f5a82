// Test access to the registry past the store: the in-process store natively, Wine's registry on Windows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace fixture {

extern const char kUsbStorKey[];
extern const char kUserKey[];
// Where a lock keeps its password and records in HKLM; where earlier versions kept them there
// (the path of kUserKey, in the machine's branch).
extern const char kLockKey[];
extern const char kEarlierLockKey[];

// Removes the program's user key and the USBSTOR key, then makes USBSTOR with start = 3.
void Reset();
void RemoveKey(reg::Root root, const char* path);
void RemoveValue(reg::Root root, const char* path, const char* name);
// Creates the key when missing and sets the value to exactly these bytes.
void SetValue(reg::Root root, const char* path, const char* name, uint32_t type, const std::string& bytes);
bool GetValue(reg::Root root, const char* path, const char* name, uint32_t* type, std::string* bytes);
// Sets a value in the lock's key, made first where missing as a lock makes it (through the
// program's own registry layer).
void SetLockValue(const char* name, uint32_t type, const std::string& bytes);
// Sets a value in an earlier version's lock key (kEarlierLockKey, in kMachine or kMachineOther),
// made first where missing as that version made it: with a protected DACL for Administrators and
// SYSTEM, owned by the administrator who locked.
void SetEarlierLockValue(reg::Root root, const char* name, uint32_t type, const std::string& bytes);
// A value's bytes; "<missing>" when there is none.
std::string Bytes(reg::Root root, const char* path, const char* name);
bool KeyExists(reg::Root root, const char* path);
// Keys the program has open now, or -1 where that cannot be seen.
int OpenKeys();

std::string Dword(uint32_t value);
void SetStart(uint32_t value);
// start as stored (-1 when missing, also for a stored 0xFFFFFFFF; tests don't need it apart).
int64_t Start();
// The raw bytes of Pass; "<missing>" when there is none.
std::string RawPass();

}  // namespace fixture
