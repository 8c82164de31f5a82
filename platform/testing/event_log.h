// The event log as the tests present it to the program: what was reported, and faults to inject.
#pragma once
#include <string>
#include <vector>

#include "platform/event_log.h"

namespace evlog {
namespace standin {

struct Event {
    Type type;
    uint32_t id;
    std::vector<std::string> strings;  // as reported: the account first
};

struct Log {
    // The account the program runs as, as the event log would name it.
    std::string account = "KOVALITH-PC\\admin";
    Registration registration;
    int registrations = 0;      // calls of Register that succeeded
    long registerError = 0;     // non-zero: Register fails with it
    long reportError = 0;       // non-zero: Report fails with it, and nothing is stored
    std::vector<Event> events;
};

Log& TheLog();
void Reset();

}  // namespace standin
}  // namespace evlog
