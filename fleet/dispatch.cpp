// KovalithFleet.exe's dispatch: one table of the first words it knows, and what it does with a line it can't read.
#include "fleet/dispatch.h"

#include <vector>

#include "fleet/arguments.h"
#include "fleet/startup_run.h"
#include "fleet/summary_run.h"
#include "fleet/summary_words.h"
#include "platform/system.h"

namespace fleet {

std::string FleetUsage() { return W(Word::kFleetUsage); }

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
// "Help" in Japanese (ヘルプ), which has no case.
const char kHelpInJapanese[] = "\x83\x77\x83\x8B\x83\x76";

// The word as a hurried hand meant it: the full-width forms the Japanese input method gives
// (Ａ to Ｚ, ａ to ｚ, ０ to ９, ／, －, ー, ‐, ？, ：) as their ASCII letters and marks, read
// character by character.
std::string AsTyped(const std::string& word) {
    std::string typed;
    for (size_t i = 0; i < word.size();) {
        const unsigned char lead = static_cast<unsigned char>(word[i]);
        if (!sys::LeadByte(lead) || i + 1 == word.size()) {
            typed += word[i++];
            continue;
        }
        const unsigned char second = static_cast<unsigned char>(word[i + 1]);
        char ascii = 0;
        if (lead == 0x82 && second >= 0x60 && second <= 0x79) ascii = static_cast<char>('A' + (second - 0x60));
        else if (lead == 0x82 && second >= 0x81 && second <= 0x9A) ascii = static_cast<char>('a' + (second - 0x81));
        else if (lead == 0x82 && second >= 0x4F && second <= 0x58) ascii = static_cast<char>('0' + (second - 0x4F));
        else if (lead == 0x81 && second == 0x5E) ascii = '/';
        else if (lead == 0x81 && (second == 0x7C || second == 0x5B || second == 0x5D)) ascii = '-';
        else if (lead == 0x81 && second == 0x48) ascii = '?';
        else if (lead == 0x81 && second == 0x46) ascii = ':';
        if (ascii) typed += ascii;
        else typed.append(word, i, 2);
        i += 2;
    }
    return typed;
}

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
    if (word == kHelpInJapanese) return true;
    const std::string typed = AsTyped(word);
    Use use = Use::kStart;
    if (!typed.empty() && (typed[0] == '-' || typed[0] == '/')) return true;
    return FormOf(typed, &use) && use == Use::kHelp;
}

Use UseOf(const std::string& first, bool anyWord) {
    if (!anyWord) return Use::kHelp;
    const std::string typed = AsTyped(first);
    Use use = Use::kStart;
    // Exactly a form the program takes.
    if (typed == first && FormOf(first, &use)) return use;
    // Anything else that looks like one is the usage text: a mistyped switch, a request for help,
    // a switch typed with a dash, without its slash or in full width.
    if (AskedForHelp(first) || FormOf(typed, &use) || FormOf("/" + typed, &use)) return Use::kHelp;
    return Use::kStart;
}

int RunFleet(const std::string& line, bool exact, uint64_t now, std::string* output) {
    std::vector<std::string> args;
    const bool split = SplitCommandLine(line, &args);
    // A line that can't be read whole still shows which use was meant by its first word.
    const Use use = UseOf(args.empty() ? std::string() : args[0], !args.empty());
    if (use == Use::kHelp) return *output += FleetUsage() + StartUsage() + SummaryUsage(), kKitUsage;
    if (use == Use::kSummary) {
        if (!split || !exact) return *output += SummaryUsage(), kKitUsage;
        args.erase(args.begin());
        return RunSummary(args, now, output);
    }
    // A password cut by an open quote, or one the code page can't hold exactly, would reach
    // Kovalith as another: refused before anything is done.
    StartArguments arguments;
    if (!split || !exact || !ParseStartArguments(args, &arguments)) {
        *output += StartUsage();
        return RefuseAtStart(args, !exact ? Refusal::kCodePage : Refusal::kArguments, output);
    }
    return RunAtStart(arguments, output);
}

}  // namespace fleet
