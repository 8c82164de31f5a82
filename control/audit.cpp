// CLockDlg's audit trail: one event in the Application log for each lock or unlock it carries out or refuses.
#include "control/lock_dlg.h"
#include "kovalith_msg.h"  // the message table's ids, made from res/kovalith.mc
#include "platform/event_log.h"

namespace {

// The two top bits of a message id are its severity; Event Viewer expects the event's type to match.
evlog::Type TypeOf(uint32_t id) {
    switch (id >> 30) {
    case 3: return evlog::kError;
    case 2: return evlog::kWarning;
    default: return evlog::kInformation;
    }
}

}  // namespace

const uint32_t CLockDlg::kEventLocked = EVENT_LOCKED;
const uint32_t CLockDlg::kEventUnlocked = EVENT_UNLOCKED;
const uint32_t CLockDlg::kEventWrongPassword = EVENT_WRONG_PASSWORD;
const uint32_t CLockDlg::kEventPasswordRefused = EVENT_PASSWORD_REFUSED;
const uint32_t CLockDlg::kEventWriteFailed = EVENT_WRITE_FAILED;

bool ShouldRegisterEventSource(const evlog::Registration& now) {
    // A viewer loads the message file whenever it shows an event, also from another machine:
    // a copy on a share would tie the log to that share. A file of this PC's serves as long as it
    // exists, whichever copy of the program registered it.
    if (now.programOnNetwork) return false;
    return !now.registered || !now.fileExists;
}

void CLockDlg::Audit(uint32_t id, const char* operation, const char* value, long number) {
    const char* strings[evlog::kMaxStrings];
    size_t count = 0;
    strings[count++] = m_bCommandLine ? "command line" : "dialog";
    if (operation) strings[count++] = operation;
    if (value) strings[count++] = value;
    // Exit statuses and Windows error codes, in decimal as Windows' own tools show them.
    char digits[24];
    if (operation) {
        char* p = digits + sizeof digits;
        *--p = 0;
        unsigned long n = static_cast<unsigned long>(number);
        do *--p = static_cast<char>('0' + n % 10); while (n /= 10);
        strings[count++] = p;
    }
    // Neither result is consulted: the operation's outcome stands as it is without the log.
    if (ShouldRegisterEventSource(evlog::QueryRegistration())) evlog::Register();
    evlog::Report(TypeOf(id), id, strings, count);
}
