// KovalithFleet.exe's dispatch: one table of the first words it knows, and what it does with a line it can't read.
#include "fleet/dispatch.h"

#include <vector>

#include "fleet/arguments.h"
#include "fleet/startup_run.h"
#include "fleet/summary_run.h"

namespace fleet {

const char kUsage[] =
    "KovalithFleet.exe: the startup script's run (lock-usb.bat), or the summary of the reports (usb-report.bat).\r\n";

namespace {

// The first words the program knows, regardless of case. A switch with a value (":" at its
// end) is known by its name.
struct Form {
    const char* word;
    Use use;
};
const Form kForms[] = {
    {"/SUMMARY", Use::kSummary}, {"/UNLOCK", Use::kStart}, {"/CHANGE", Use::kStart},
    {"/PASSFILE:", Use::kStart}, {"?", Use::kHelp},        {"HELP", Use::kHelp},
};

}  // namespace

Use UseOf(const std::string& first, bool anyWord) {
    if (!anyWord) return Use::kHelp;
    for (const Form& form : kForms) {
        std::string value;
        const size_t n = std::char_traits<char>::length(form.word);
        if (form.word[n - 1] == ':' ? SwitchValue(first, form.word, &value) : IsSwitch(first, form.word)) return form.use;
    }
    // Any other switch, with either mark: a mistyped one, or a request for help.
    if (!first.empty() && (first[0] == '-' || first[0] == '/')) return Use::kHelp;
    return Use::kStart;
}

int RunFleet(const std::string& line, bool exact, uint64_t now, std::string* output) {
    std::vector<std::string> args;
    const bool split = SplitCommandLine(line, &args);
    // A line that can't be read whole still shows which use was meant by its first word.
    const Use use = UseOf(args.empty() ? std::string() : args[0], !args.empty());
    if (use == Use::kHelp) return *output += std::string(kUsage) + kStartUsage + kSummaryUsage, kKitUsage;
    if (use == Use::kSummary) {
        if (!split || !exact) return *output += kSummaryUsage, kKitUsage;
        args.erase(args.begin());
        return RunSummary(args, now, output);
    }
    // A password cut by an open quote, or one the code page can't hold exactly, would reach
    // Kovalith as another: refused before anything is done.
    StartArguments arguments;
    if (!split || !exact || !ParseStartArguments(args, &arguments)) {
        *output += kStartUsage;
        return RefuseAtStart(args, !exact ? Refusal::kCodePage : Refusal::kArguments, output);
    }
    return RunAtStart(arguments, output);
}

}  // namespace fleet
