// Owners for what Win32 calls hand out, one per kind of handle: every path releases it exactly once.
#pragma once
#include <windows.h>

#include <cstdlib>

namespace win {

// Owns one value obtained from Windows and releases it with Release when it goes. It can't be
// copied, so no two owners release the same value.
template <typename T, void (*Release)(T)>
class Scoped {
public:
    Scoped() {}
    explicit Scoped(T value) : m_value(value) {}
    ~Scoped() {
        if (m_value) Release(m_value);
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    T get() const { return m_value; }
    // For calls that hand the value out through a pointer; the owner must be empty then.
    T* receive() { return &m_value; }
    explicit operator bool() const { return m_value != T(); }

private:
    T m_value = T();
};

namespace release {
inline void Key(HKEY key) { RegCloseKey(key); }
inline void Handle(HANDLE handle) { CloseHandle(handle); }
inline void EventSource(HANDLE source) { DeregisterEventSource(source); }
inline void Heap(void* memory) { HeapFree(GetProcessHeap(), 0, memory); }
inline void Local(void* memory) { LocalFree(memory); }
inline void Library(HMODULE module) { FreeLibrary(module); }
inline void Sid(PSID sid) { FreeSid(sid); }
inline void Malloc(void* memory) { std::free(memory); }
}  // namespace release

typedef Scoped<HKEY, release::Key> ScopedKey;
typedef Scoped<HANDLE, release::Handle> ScopedHandle;
typedef Scoped<HANDLE, release::EventSource> ScopedEventSource;
typedef Scoped<void*, release::Heap> ScopedHeap;           // HeapAlloc of the process heap
typedef Scoped<void*, release::Local> ScopedLocal;         // LocalAlloc, and what the SDDL calls return
typedef Scoped<HMODULE, release::Library> ScopedLibrary;   // LoadLibraryEx
typedef Scoped<PSID, release::Sid> ScopedSid;              // AllocateAndInitializeSid
typedef Scoped<void*, release::Malloc> ScopedMalloc;       // the C runtime's malloc

}  // namespace win
