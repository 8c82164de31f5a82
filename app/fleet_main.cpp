// KovalithFleet.exe: the fleet's console program, the startup script's run (lock-usb.bat) and the summary of the reports (usb-report.bat).
#include <string>

#include "fleet/dispatch.h"
#include "platform/system.h"

int main() {
    // The kit reads its command line by its own rules (fleet/arguments.h), not the C runtime's,
    // whose \" would take a quote for part of a password or a folder.
    std::string line, output;
    const bool exact = sys::CommandLine(&line);
    const int status = fleet::RunFleet(line, exact, sys::FileTimeNow(), &output);
    sys::ConsoleWrite(output.data(), output.size());
    return status;
}
