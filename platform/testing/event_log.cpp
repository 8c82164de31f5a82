// The event log for the tests: a record of the registration and of every event reported.
#include "platform/testing/event_log.h"

namespace evlog {

namespace native {

Log& TheLog() {
    static Log log;
    return log;
}

void Reset() { TheLog() = Log(); }

}  // namespace native

Registration QueryRegistration() { return native::TheLog().registration; }

long Register() {
    native::Log& log = native::TheLog();
    if (log.registerError) return log.registerError;
    ++log.registrations;
    log.registration.registered = log.registration.fileExists = true;
    return 0;
}

long Report(Type type, uint32_t id, const char* const* strings, size_t count) {
    native::Log& log = native::TheLog();
    if (log.reportError) return log.reportError;
    native::Event event{type, id, {log.account}};
    for (size_t i = 0; i < count; ++i) event.strings.push_back(strings[i]);
    log.events.push_back(event);
    return 0;
}

}  // namespace evlog
