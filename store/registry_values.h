// A registry value's bytes as Windows keeps them, least significant first: the store's DWORDs, Date and the records.
#pragma once
#include <cstdint>

#include "platform/registry.h"

namespace store_values {

// A 32-bit value's bytes, least significant first, as the registry keeps a REG_DWORD.
inline int32_t LittleEndian32(const unsigned char (&bytes)[4]) {
    return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads a 32-bit value. One shorter than 4 bytes reads as if zero-filled above its bytes.
inline int ReadDword(reg::Root root, const char* path, const char* name, int32_t& out) {
    reg::ScopedKey key;
    if (key.Open(root, path, reg::kRead) != 0) return -1;
    unsigned char bytes[4] = {0, 0, 0, 0};
    uint32_t size = sizeof bytes;
    if (reg::Query(key.get(), name, bytes, &size) != 0) return -1;
    out = LittleEndian32(bytes);
    return 0;
}

// Date's content: seconds since 1970-01-01 UTC from a FILETIME count (100 ns since 1601), in
// 64 bits all the way, so that it stays right after 2038 in 32-bit builds too.
inline int64_t SecondsSince1970(uint64_t fileTime) {
    const uint64_t kTicksPerSecond = 10000000;
    const int64_t kSeconds1601To1970 = 11644473600;
    return static_cast<int64_t>(fileTime / kTicksPerSecond) - kSeconds1601To1970;
}

// A 64-bit value's bytes, least significant first, as Date and the records keep it.
inline void LittleEndian64(uint64_t value, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline int WriteDword(reg::Key key, const char* name, uint32_t value, long* error = nullptr) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    long rc = reg::Set(key, name, reg::kDword, bytes, sizeof bytes);
    if (error) *error = rc;
    return rc == 0 ? 0 : -1;
}

}  // namespace store_values
