// KovalithFleet.exe's dispatch: one table of the first words it knows, and what it does with a line it can't read.
#include "fleet/dispatch.h"

#include <vector>

#include "fleet/arguments.h"
#include "fleet/startup_run.h"
#include "fleet/summary_run.h"
#include "fleet/summary_words.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fleet {

std::string FleetUsage() { return Phrase(Word::kFleetUsage); }

namespace {

// The first words the program knows, regardless of case. A switch with a value (":" at its
// end) is known by its name.
struct Form {
    const char* word;
    Use use;
};
const Form kForms[] = {
    {"/SUMMARY", Use::kSummary}, {"/UNLOCK", Use::kStart},     {"/UNLOCK:", Use::kStart},
    {"/CHANGE", Use::kStart},    {"/PASSFILE:", Use::kStart}, {kByHand, Use::kStart},
};
// The words that ask for help as they read folded: help, ヘルプ (へるぷ, ﾍﾙﾌﾟ), and help typed
// with kana on, which the input method turns into へｌｐ.
const char* const kHelpWords[] = {"?", "HELP", "ヘルプ", "ヘLP"};

// The form a word takes, with or without its mark; false for none.
bool FormOf(const std::string& word, Use* use) {
    for (const Form& form : kForms) {
        std::string value;
        const size_t n = std::char_traits<char>::length(form.word);
        const bool known = form.word[n - 1] == ':' ? SwitchValue(word, form.word, &value) : IsSwitch(word, form.word);
        if (known) return *use = form.use, true;
    }
    return false;
}

}  // namespace

bool AskedForHelp(const std::string& word) {
    if (BeginsWithAMark(word)) return true;
    // Blanks around it (the input method's), and a question mark after it (help?, ヘルプ？),
    // change nothing.
    std::string folded = Folded(word);
    const size_t first = folded.find_first_not_of(' '), last = folded.find_last_not_of(" ?");
    if (first == std::string::npos || last == std::string::npos || last < first) return false;
    folded = folded.substr(first, last - first + 1);
    for (const char* help : kHelpWords)
        if (folded == help) return true;
    return false;
}

Use UseOf(const std::string& first, bool anyWord) {
    if (!anyWord) return Use::kHelp;
    const std::string folded = Folded(first);
    Use use = Use::kStart;
    // Exactly a form the program takes.
    if (FormOf(first, &use)) return use;
    // Anything else that looks like one is the usage text: a mistyped switch, a request for help,
    // a switch typed with a dash, without its slash or in full width.
    if (AskedForHelp(first) || FormOf(folded, &use) || FormOf("/" + folded, &use)) return Use::kHelp;
    // A word the input method's blank is part of (help　C:\reports typed as one) asks for the
    // usage where what stands before the blank does.
    const size_t blank = WideBlankAt(first);
    if (blank != std::string::npos && blank > 0 && UseOf(first.substr(0, blank), true) == Use::kHelp) return Use::kHelp;
    return Use::kStart;
}

int RunFleet(const std::string& line, bool exact, uint64_t now, std::string* output) {
    std::vector<std::string> args;
    const bool split = SplitCommandLine(line, &args);
    // A lock, /UNLOCK and /CHANGE act where Windows runs a start-up script (the process token's
    // user is LocalSystem: a computer's start, a task run as SYSTEM), or where a person asked for
    // a run by hand with /BYHAND first. Nothing a hand mistypes is taken for that: whatever else
    // a person types ends in the usage, with nothing done and no report written.
    const bool asSystem = sys::RunsAsSystem();
    const bool byHand = !args.empty() && IsSwitch(args[0], kByHand);
    if (byHand) args.erase(args.begin());
    // Only the start's own run reports a start refused for its parameters. /BYHAND before
    // /SUMMARY changes nothing: the summary is always a person's.
    const bool atStart = asSystem && !byHand;
    // A line that can't be read whole still shows which use was meant by its first word.
    const Use use = UseOf(args.empty() ? std::string() : args[0], !args.empty());
    if (use == Use::kHelp) {
        *output += FleetUsage() + StartUsage() + SummaryUsage();
        // Run as the startup policy runs it with a report folder last, it is a policy whose
        // password reads as a request for help: the report says the start was refused, so that
        // the summary never shows yesterday's state.
        if (atStart && args.size() >= 2) return RefuseAtStart(args, Refusal::kArguments, output);
        return kKitUsage;
    }
    if (use == Use::kSummary) {
        if (!split || !exact) return *output += SummaryUsage(), kSummaryUsageShown;
        args.erase(args.begin());
        return RunSummary(args, now, output);
    }
    // /UNLOCK:minutes is what the guides give a person at one PC: its switch and valid minutes
    // are the deliberate form, by hand as at a start.
    std::string minutes;
    if (!asSystem && !byHand && !SwitchValue(args[0], "/UNLOCK:", &minutes))
        return *output += StartUsage() + Phrase(Word::kSayStartOnly), kKitUsage;
    // A password cut by an open quote, or one the code page can't hold exactly, would reach
    // Kovalith as another: refused before anything is done. A new password that a start would
    // refuse as its first word (ヘルプ, SUMMARY) would make every later start the usage.
    // Every password on the line, wherever it stands (after /UNLOCK, /UNLOCK:minutes, as /CHANGE's
    // old or new one), is read by the rule of a start's first word: one a start would take for
    // help or a switch (ヘルプ, SUMMARY) is a slip, never a password.
    const auto noPassword = [](const std::string& password, const std::string& file) {
        return file.empty() && UseOf(password, true) != Use::kStart;
    };
    StartArguments arguments;
    if (!split || !exact || !ParseStartArguments(args, &arguments) ||
        noPassword(arguments.password, arguments.passwordFile) ||
        (arguments.mode == Mode::kChange && noPassword(arguments.newPassword, arguments.newPasswordFile))) {
        *output += StartUsage();
        std::string file;
        for (const std::string& arg : args)
            if ((SwitchValue(arg, "/PASSFILE:", &file) && BlankAtAnEnd(file)) || (files::IsFullPath(arg) && BlankAtAnEnd(arg)))
                *output += PhraseWith(Word::kSayBlankAtEnd, arg);
        if (!atStart) return kKitUsage;
        return RefuseAtStart(args, !exact ? Refusal::kCodePage : Refusal::kArguments, output);
    }
    arguments.byHand = !atStart;
    return RunAtStart(arguments, output);
}

}  // namespace fleet
