// The event log for the tests: a record of the registration and of every event reported.
#include "platform/testing/event_log.h"

#include <cstring>

#include "platform/errors.h"

namespace evlog {

namespace standin {

Log& TheLog() {
    static Log log;
    return log;
}

void Reset() { TheLog() = Log(); }

}  // namespace standin

Registration QueryRegistration() { return standin::TheLog().registration; }

long Register() {
    standin::Log& log = standin::TheLog();
    if (log.registerError) return log.registerError;
    ++log.registrations;
    log.registration.registered = log.registration.fileExists = log.registration.fileCurrent = true;
    return 0;
}

long Report(Type type, uint32_t id, const char* const* strings, size_t count) {
    standin::Log& log = standin::TheLog();
    if (log.reportError) return log.reportError;
    // The contract Windows holds the program to: no more strings than the call takes, and a
    // string too long for its buffer arrives empty.
    if (count > kMaxStrings) return errors::kInvalidParameter;
    standin::Event event{type, id, {log.account}};
    for (size_t i = 0; i < count; ++i)
        event.strings.push_back(std::strlen(strings[i]) < kMaxString ? strings[i] : "");
    log.events.push_back(event);
    return 0;
}

}  // namespace evlog
