// CString: a small byte string of the ANSI code page, sized by its length, so it may hold zero bytes.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>

// The program keeps its own string instead of std::string: the static C++ runtime that
// std::string drags in would be most of the executable.
class CString {
public:
    CString() {}
    CString(const char* text) { Assign(text, text ? std::strlen(text) : 0); }
    CString(const char* bytes, size_t length) { Assign(bytes, length); }
    CString(const CString& other) { Assign(other.m_pData, other.m_nLength); }
    CString& operator=(const CString& other) {
        if (this != &other) Assign(other.m_pData, other.m_nLength);
        return *this;
    }
    ~CString() { std::free(m_pData); }

    size_t GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    // Always terminated, also when empty.
    const char* GetString() const { return m_pData ? m_pData : ""; }
    operator const char*() const { return GetString(); }
    char operator[](size_t i) const { return m_pData[i]; }
    // Writable access to the bytes; only for in-place transforms of the same length.
    char* GetBuffer() { return m_pData; }

    bool operator==(const CString& other) const {
        return m_nLength == other.m_nLength &&
               (m_nLength == 0 || std::memcmp(m_pData, other.m_pData, m_nLength) == 0);
    }
    bool operator!=(const CString& other) const { return !(*this == other); }

private:
    void Assign(const char* bytes, size_t length) {
        char* data = static_cast<char*>(std::malloc(length + 1));
        if (!data) std::abort();  // out of memory at a few hundred bytes: nothing sane is left to do
        if (length) std::memcpy(data, bytes, length);
        data[length] = '\0';
        std::free(m_pData);
        m_pData = data;
        m_nLength = length;
    }

    char* m_pData = nullptr;
    size_t m_nLength = 0;
};

// lstrcpyn: copies at most count - 1 bytes of src and always terminates dst (count > 0).
inline void CopyBounded(char* dst, const char* src, size_t count) {
    size_t n = 0;
    while (n + 1 < count && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}
