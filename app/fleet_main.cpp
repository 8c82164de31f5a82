// KovalithFleet.exe: the fleet's console program, the startup script's run (lock-usb.bat) and the summary of the reports (usb-report.bat).
#include <string>
#include <vector>

#include "fleet/startup_run.h"
#include "fleet/summary_run.h"
#include "platform/system.h"

int main() {
    int argc = 0;
    char** argv = nullptr;
    const bool* exact = nullptr;
    sys::GetArgs(&argc, &argv, &exact);
    std::vector<std::string> args;
    bool allExact = true;
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
        allExact = allExact && exact[i];
    }
    std::string output;
    int status;
    if (!args.empty() && (args[0] == "/SUMMARY" || args[0] == "/summary")) {
        args.erase(args.begin());
        status = fleet::RunSummary(args, sys::FileTimeNow(), &output);
    } else {
        fleet::StartArguments arguments;
        // A password the code page can't hold exactly would reach Kovalith as another: refused
        // like a password split by cmd.exe, before anything is done.
        if (!allExact || !fleet::ParseStartArguments(args, &arguments)) {
            output = fleet::kStartUsage;
            status = fleet::kKitUsage;
        } else {
            status = fleet::RunAtStart(arguments, &output);
        }
    }
    sys::ConsoleWrite(output.data(), output.size());
    return status;
}
