// Prints Kovalith's command-line contract as a plain table, for the check of the docs' status tables (tests/docs/contract_tables.py).
#include <cstdio>

#include "contract/fleet.h"
#include "contract/kovalith.h"

// Every status any run could answer lies in 0..kHighest: a status past it would be missed here
// and found missing from the docs by nobody, so keep it well above the contract's highest.
const int kHighest = 40;

int main() {
    // One line a run: "run /S: 0 1 2 ...", the statuses it may answer.
    for (contract::Run run : contract::kEveryRun) {
        std::printf("run %s", contract::PrefixOf(run));
        for (int status = 0; status <= kHighest; ++status)
            if (contract::MayAnswer(run, status)) std::printf(" %d", status);
        std::printf("\n");
    }
    // The start-up run's own statuses: "kit 3 4 ...", and the summary's: "summary 0 1 ...".
    std::printf("kit");
    for (int status : kEveryKitStatus) std::printf(" %d", status);
    std::printf("\nsummary");
    for (int status : kEverySummaryStatus) std::printf(" %d", status);
    std::printf("\n");
    return 0;
}
