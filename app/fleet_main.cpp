// KovalithFleet.exe: the fleet's console program, the startup script's run (lock-usb.bat) and the summary of the reports (usb-report.bat).
#include <string>
#include <vector>

#include "fleet/arguments.h"
#include "fleet/startup_run.h"
#include "fleet/summary_run.h"
#include "platform/system.h"

int main() {
    // The kit reads its command line by its own rules (fleet/arguments.h), not the C runtime's,
    // whose \" would take a quote for part of a password or a folder.
    std::string line;
    const bool exact = sys::CommandLine(&line);
    std::vector<std::string> args;
    const bool split = fleet::SplitCommandLine(line, &args);
    std::string output;
    int status;
    if (split && exact && !args.empty() && fleet::IsSwitch(args[0], "/SUMMARY")) {
        args.erase(args.begin());
        status = fleet::RunSummary(args, sys::FileTimeNow(), &output);
    } else {
        fleet::StartArguments arguments;
        // A password the code page can't hold exactly would reach Kovalith as another: refused
        // like a password split by cmd.exe, before anything is done.
        if (!split || !exact || !fleet::ParseStartArguments(args, &arguments)) {
            output = !split || !exact || args.empty() || !fleet::IsSwitch(args[0], "/SUMMARY") ? fleet::kStartUsage
                                                                                              : fleet::kSummaryUsage;
            status = fleet::kKitUsage;
        } else {
            status = fleet::RunAtStart(arguments, &output);
        }
    }
    sys::ConsoleWrite(output.data(), output.size());
    return status;
}
