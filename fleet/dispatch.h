// KovalithFleet.exe's whole command line sent to one of its uses: the summary, the start-up run, or the usage text.
#pragma once
#include <cstdint>
#include <string>

namespace fleet {

// What the program says first to a word it takes for a request for help, before both uses', in
// the system's language.
std::string FleetUsage();

// The uses a command line's first word selects.
enum class Use { kHelp, kSummary, kStart };
// The use of a first word: /SUMMARY the summary; /UNLOCK, /CHANGE and /PASSFILE:... the start-up
// run, as is a word that is no switch (a password). What a hurried hand types first never locks
// the PC it is typed on: the usage text is any other word that asks for help or looks like a
// switch, as AskedForHelp reads it, and a switch's name without its mark (SUMMARY, ＳＵＭＭＡＲＹ),
// in any case. No word at all is the usage text too.
Use UseOf(const std::string& firstWord, bool anyWord);
// Whether a word asks for help, or is a switch the program can't take where it stands: a word
// that begins with a mark (BeginsWithAMark), or reads as "?", "help" or "ヘルプ" with the input
// method's forms taken as plain ones (Ｈｅｌｐ, へるぷ, ﾍﾙﾌﾟ, へｌｐ). The summary reads its words by
// the same rule.
bool AskedForHelp(const std::string& word);
// The whole run of KovalithFleet.exe over its command line (code page 932; `exact` false where
// it held a character the code page can't represent). The lines said go to *output; returns
// the exit status. A lock, /UNLOCK or /CHANGE runs only as SYSTEM (a start) or with /BYHAND
// first; by hand without it, and for the usage text, 5 with nothing done and no report written.
// Only a start's own run refused for its parameters writes a report that says so, where its
// last parameter is a report folder.
int RunFleet(const std::string& line, bool exact, uint64_t now, std::string* output);

}  // namespace fleet
