// Owners for what Win32 calls hand out, one per kind of handle: every path releases it exactly once.
#pragma once
#include <windows.h>

#include <cstdlib>

namespace win {

// Which values a kind of handle is released for: the calls that give it out answer one of the
// others when they fail.
namespace valid {
template <typename T>
bool NotNull(T value) {
    return value != T();
}
// Kernel handles: CreateFile and FindFirstFile fail with INVALID_HANDLE_VALUE, OpenProcessToken
// and the like leave null. Neither is a handle to close.
inline bool Handle(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }
}  // namespace valid

// Owns one value obtained from Windows and releases it with Release when it goes, where Valid
// says it is one. It can't be copied, so no two owners release the same value.
template <typename T, void (*Release)(T), bool (*Valid)(T) = valid::NotNull<T>>
class Scoped {
public:
    Scoped() {}
    explicit Scoped(T value) : m_value(value) {}
    ~Scoped() { reset(); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    T get() const { return m_value; }
    // For calls that hand the value out through a pointer; the owner must be empty then.
    T* receive() { return &m_value; }
    explicit operator bool() const { return Valid(m_value); }
    // Releases what it holds now (a file must be closed before it can be deleted), and holds `value`.
    void reset(T value = T()) {
        if (Valid(m_value)) Release(m_value);
        m_value = value;
    }

private:
    T m_value = T();
};

namespace release {
inline void Key(HKEY key) { RegCloseKey(key); }
inline void Handle(HANDLE handle) { CloseHandle(handle); }
inline void Find(HANDLE find) { FindClose(find); }
inline void EventSource(HANDLE source) { DeregisterEventSource(source); }
inline void Heap(void* memory) { HeapFree(GetProcessHeap(), 0, memory); }
inline void Local(void* memory) { LocalFree(memory); }
inline void Library(HMODULE module) { FreeLibrary(module); }
inline void Sid(PSID sid) { FreeSid(sid); }
inline void Malloc(void* memory) { std::free(memory); }
inline void Service(SC_HANDLE service) { CloseServiceHandle(service); }
}  // namespace release

typedef Scoped<HKEY, release::Key> ScopedKey;
typedef Scoped<HANDLE, release::Handle, valid::Handle> ScopedHandle;
typedef Scoped<HANDLE, release::Find, valid::Handle> ScopedFind;  // FindFirstFile
typedef Scoped<HANDLE, release::EventSource> ScopedEventSource;
typedef Scoped<void*, release::Heap> ScopedHeap;           // HeapAlloc of the process heap
typedef Scoped<void*, release::Local> ScopedLocal;         // LocalAlloc, and what the SDDL calls return
typedef Scoped<HMODULE, release::Library> ScopedLibrary;   // LoadLibraryEx
typedef Scoped<PSID, release::Sid> ScopedSid;              // AllocateAndInitializeSid
typedef Scoped<void*, release::Malloc> ScopedMalloc;       // the C runtime's malloc
typedef Scoped<SC_HANDLE, release::Service> ScopedService; // OpenSCManager, OpenService

}  // namespace win
