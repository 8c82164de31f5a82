// The fleet's contract as tables: the statuses the kit adds to Kovalith's answers, and those the earlier kit could write.
#include "contract/fleet.h"

#include <cstddef>

namespace contract {
namespace {

// The kit's own answers for a run of Kovalith, and the first version's 0 to every run.
const int kKitsOwn[] = {kExitOk, kKitNoProgram, kKitNoAnswer, kKitAbnormalEnd};

// The statuses Kovalith gave while the earlier kit was current (0 to 13), but the state check's
// (3, 4) and /C:'s 13, which no lock or unlock gives; then the earlier kit's own.
const int kEarlierKitLocks[] = {
    kExitOk, kExitWrongPassword, kExitRegistryFailed, kExitUsage, kExitPasswordTooLong, kExitUnsupportedOs,
    kExitNotAdministrator, kExitAlreadyRunning, kExitSocketsFailed, kExitNoWindow, kExitPasswordNotShiftJis,
    kKitNoProgram, kKitOtherPassword, kKitNoAnswer,
};

template <size_t N>
bool Among(const int (&statuses)[N], int status) {
    for (int s : statuses)
        if (s == status) return true;
    return false;
}

}  // namespace

bool KitTakes(Run run, int status) { return MayAnswer(run, status) || Among(kKitsOwn, status); }

bool EarlierKitLock(int status) { return Among(kEarlierKitLocks, status); }

}  // namespace contract
