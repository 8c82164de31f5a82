// Who a key's owner is: the administrators, one administrator, anyone else.
#include "platform/win32/key_owner.h"

#include <lm.h>

#include "platform/win32/scoped.h"

namespace win {
namespace {

// Builds the NT-authority SID from count sub-authorities and compares it: count 2 with the
// built-in domain and admins aliases gives Administrators; count 1 with the local-system RID gives
// SYSTEM, second then being unused. A failed build counts as no match.
bool IsWellKnown(PSID sid, DWORD count, DWORD first, DWORD second) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    ScopedSid known;
    return AllocateAndInitializeSid(&nt, static_cast<BYTE>(count), first, second, 0, 0, 0, 0, 0, 0, known.receive()) &&
           EqualSid(sid, known.get());
}

// The running token's user, or one of its groups that it may make an object's owner.
bool OwnerTheTokenMayGive(PSID owner) {
    // The thread's token first, so an impersonating thread is judged as the user it acts for; the
    // process token only where the thread has none.
    ScopedHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.receive()) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive()))
        return false;
    DWORD needed = 0;
    // This sizing call fails on purpose and only fills needed; zero leaves user null, and the user
    // test is skipped.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
    ScopedHeap user(needed ? HeapAlloc(GetProcessHeap(), 0, needed) : nullptr);
    if (user && GetTokenInformation(token.get(), TokenUser, user.get(), needed, &needed) &&
        EqualSid(owner, static_cast<TOKEN_USER*>(user.get())->User.Sid))
        return true;
    // Reset so the groups' size never reuses the user's.
    needed = 0;
    GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &needed);
    ScopedHeap groups(needed ? HeapAlloc(GetProcessHeap(), 0, needed) : nullptr);
    if (!groups || !GetTokenInformation(token.get(), TokenGroups, groups.get(), needed, &needed)) return false;
    const TOKEN_GROUPS* list = static_cast<TOKEN_GROUPS*>(groups.get());
    // Only groups marked SE_GROUP_OWNER count: other groups of the token cannot be set as an
    // owner.
    for (DWORD i = 0; i < list->GroupCount; ++i)
        if ((list->Groups[i].Attributes & SE_GROUP_OWNER) && EqualSid(owner, list->Groups[i].Sid)) return true;
    return false;
}

// Frees the buffer NetUserGetLocalGroups fills on every return below.
struct NetBuffer {
    void* data = nullptr;
    ~NetBuffer() {
        if (data) NetApiBufferFree(data);
    }
};

// A user account of the Administrators group, directly or through a domain's global group: the
// local groups Windows itself counts it in.
bool UserOfAdministrators(PSID owner) {
    // account holds domain, a backslash and name: 255 + 1 + 255 characters and the terminator fit
    // in 514.
    WCHAR name[256], domain[256], account[2 * 256 + 2];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, owner, name, &nameLength, domain, &domainLength, &use) || use != SidTypeUser)
        return false;
    lstrcpyW(account, domain);
    lstrcatW(account, L"\\");
    lstrcatW(account, name);
    // The group's name in this Windows' language, from its SID.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    ScopedSid administrators;
    WCHAR group[256], groupDomain[256];
    DWORD groupLength = 256, groupDomainLength = 256;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.receive()) ||
        !LookupAccountSidW(nullptr, administrators.get(), group, &groupLength, groupDomain, &groupDomainLength, &use))
        return false;
    NetBuffer buffer;
    DWORD read = 0, total = 0;
    // LG_INCLUDE_INDIRECT also lists local groups reached through a global group; any failure, an
    // unknown account included, gives false.
    if (NetUserGetLocalGroups(nullptr, account, 0, LG_INCLUDE_INDIRECT, reinterpret_cast<BYTE**>(&buffer.data),
                              MAX_PREFERRED_LENGTH, &read, &total) != NERR_Success)
        return false;
    const LOCALGROUP_USERS_INFO_0* groups = static_cast<LOCALGROUP_USERS_INFO_0*>(buffer.data);
    // Only the read entries are walked, matched to the group's name without regard to case.
    for (DWORD i = 0; i < read; ++i)
        if (groups[i].lgrui0_name && lstrcmpiW(groups[i].lgrui0_name, group) == 0) return true;
    return false;
}

}  // namespace

bool IsAdministratorsGroup(PSID sid) { return IsWellKnown(sid, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS); }
bool IsSystem(PSID sid) { return IsWellKnown(sid, 1, SECURITY_LOCAL_SYSTEM_RID, 0); }

reg::KeyOwner KeyOwnerOf(PSID owner) {
    // A missing or malformed owner cannot be told, so it is someone else's.
    if (!owner || !IsValidSid(owner)) return reg::kOwnedByOther;
    if (IsAdministratorsGroup(owner) || IsSystem(owner))
        return reg::kOwnedByAdministrators;
    // The token's own owners are checked before the account's group lookup.
    if (OwnerTheTokenMayGive(owner) || UserOfAdministrators(owner)) return reg::kOwnedByAnAdministrator;
    return reg::kOwnedByOther;
}

}  // namespace win
