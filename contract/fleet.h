// The fleet's contract with Kovalith.exe and with the scripts that run KovalithFleet.exe: the start-up run's and the summary's exit statuses, and which of Kovalith's answers the kit takes.
#pragma once
#include "contract/kovalith.h"

// The start-up run's own exit statuses, beside Kovalith's, which it passes on.
enum KitStatus {
    kKitNotConfirmed = 3,     // Kovalith answered 0, but the check did not find the state asked (/UNLOCK: 4)
    kKitNotConfirmedUnlock = 4,
    kKitUsage = 5,            // the arguments were not understood: nothing done
    kKitNoProgram = 20,       // Kovalith.exe was found neither beside this program nor on the PC
    kKitUnsupportedWindows = 21,  // a Windows Kovalith refuses: it was not started
    kKitOtherPassword = 22,   // /CHANGE: locked under neither password; left so
    kKitNoAnswer = 23,        // Kovalith.exe did not end within its time: it was ended
    kKitAbnormalEnd = 24,     // Kovalith.exe ended with a status no Kovalith gives (a crash, 0xC0000005...)
};
// Every one of them, for what goes over them all (the docs' check).
const KitStatus kEveryKitStatus[] = {kKitNotConfirmed,       kKitNotConfirmedUnlock, kKitUsage,    kKitNoProgram,
                                     kKitUnsupportedWindows, kKitOtherPassword,      kKitNoAnswer, kKitAbnormalEnd};

// The summary's exit statuses: what a scheduled task that runs it learns, worst first where
// several hold (a file not written or a list not read says more than the rows).
enum SummaryStatus {
    kSummaryAllWell = 0,         // nothing to do and no report stale: each PC locked (under the script's
                                 // password, under another, or found not locked at its start and locked
                                 // then), or not locked after a start that asked /UNLOCK
    kSummaryToDo = 1,            // a PC not locked (until an end included), unreadable, unknown, without a
                                 // report, refused, still locked after /UNLOCK, or locked with a device in use
    kSummaryNothingRead = 2,     // no report folder, a file given for it, or no report in it
    kSummaryStale = 3,           // all locked, but some report stale (or dated ahead)
    kSummaryFileNotWritten = 4,  // /CSV:, /HTML: or /HISTORY: not written, or a history none of ours
    kSummaryUsageShown = 5,      // the arguments were not understood: the usage text, nothing read
    kSummaryNotListed = 6,       // the folder could not be listed to its end: nothing summed up
    kSummaryListUnread = 7,      // /EXPECT:'s list not read whole: PCs may be missing that it can't show
};
const SummaryStatus kEverySummaryStatus[] = {kSummaryAllWell,        kSummaryToDo,      kSummaryNothingRead,
                                             kSummaryStale,          kSummaryFileNotWritten, kSummaryUsageShown,
                                             kSummaryNotListed,      kSummaryListUnread};

namespace contract {

// What the kit takes from a run of Kovalith: what this contract lets Kovalith answer, the 0 the
// first version gives to every run (it chooses no status: the PC's own copy may be one), and the
// kit's own statuses for a run that could not start, did not end or ended otherwise. The start-up
// run takes any other status for kKitAbnormalEnd, and the summary reads no other: one rule, so
// that the two never drift apart.
bool KitTakes(Run run, int status);

// The LOCK the earlier kit (lock-usb.bat of 1.0.0.5) wrote after a state check: whatever its
// Kovalith answered but a check's own answers, or its kKitNoProgram, kKitOtherPassword and
// kKitNoAnswer. It knew no statuses past those.
bool EarlierKitLock(int status);

}  // namespace contract
