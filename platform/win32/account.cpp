// The account that runs the program, as the event log and the lock's records name it.
#include "platform/win32/account.h"

#include <sddl.h>

namespace win {

PSID TokenUser(ScopedHeap& memory) {
    ScopedHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.receive()) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive()))
        return nullptr;
    DWORD needed = 0;
    // The first call has no buffer and is expected to fail: it only reports the size the
    // TOKEN_USER needs, and zero means the token couldn't be read.
    GetTokenInformation(token.get(), ::TokenUser, nullptr, 0, &needed);
    if (needed == 0 || !(*memory.receive() = HeapAlloc(GetProcessHeap(), 0, needed))) return nullptr;
    if (!GetTokenInformation(token.get(), ::TokenUser, memory.get(), needed, &needed)) return nullptr;
    // The SID points into `memory`, so it stays valid only while the caller keeps that buffer.
    return static_cast<TOKEN_USER*>(memory.get())->User.Sid;
}

void AccountName(PSID sid, WCHAR (&out)[kAccountChars]) {
    lstrcpyW(out, L"?");
    if (!sid) return;
    // Each part holds at most 256 units, so domain, backslash, name and terminator fit
    // kAccountChars (2 * 256 + 2).
    WCHAR name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) {
        out[0] = 0;
        if (domain[0]) {
            lstrcpyW(out, domain);
            lstrcatW(out, L"\\");
        }
        lstrcatW(out, name);
        return;
    }
    // If the SID has no text either, `out` keeps the "?" written above.
    SidText(sid, out);
}

bool SidText(PSID sid, WCHAR (&out)[kAccountChars]) {
    WCHAR* sidText = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &sidText)) return false;
    ScopedLocal text(sidText);
    lstrcpynW(out, sidText, kAccountChars);
    return true;
}

}  // namespace win
