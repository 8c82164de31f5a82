// The environment probes: Windows version classification and the Administrators group check.
#include "store/environment.h"

namespace {
const uint32_t kPlatformWindows = 1, kPlatformNt = 2;
const uint32_t kErrorNoToken = 1008, kErrorInsufficientBuffer = 122;
}  // namespace

int ClassifyOsVersion(const sys::VersionRecord& v) {
    if (v.platformId == kPlatformWindows) return kOsWindows9x;
    if (v.platformId != kPlatformNt) return kOsOther;
    switch (v.major) {
    case 3: return kOsNt3;
    case 4: return kOsNt4;
    case 5: return v.minor <= 2 ? static_cast<int>(kOsWindows2000 + v.minor) : kOsOther;  // 5.0, 5.1, 5.2
    default: return kOsOther;
    }
}

int IsAdministratorWith(sys::TokenCalls& calls) {
    uint32_t error = calls.OpenThreadToken();
    if (error != 0) {
        if (error != kErrorNoToken || calls.OpenProcessToken() != 0) return 0;
    }
    uint32_t length = 0;
    if (calls.QueryGroupsLength(&length) != kErrorInsufficientBuffer) return 0;
    if (calls.QueryGroups(length) != 0) return 0;
    if (calls.BuildAdministrators() != 0) return 0;
    // The identifier counts, enabled or not; but a deny-only entry (a restricted token's) grants nothing.
    for (uint32_t i = 0; i < calls.GroupCount(); ++i)
        if (calls.GroupIsAdministrators(i)) return 1;
    return 0;
}

int CurrentOsVersionCode() { return ClassifyOsVersion(sys::QueryVersion()); }

int IsAdministrator() {
    std::unique_ptr<sys::TokenCalls> calls = sys::NewTokenCalls();
    return IsAdministratorWith(*calls);
}
