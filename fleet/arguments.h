// KovalithFleet.exe's command line: its own splitting, one reading of its switches for both of its uses, and the start-up run's parameters.
#pragma once
#include <string>
#include <vector>

#include "fleet/start_plan.h"

namespace fleet {

// The kit's reading of its whole command line (code page 932 text): blanks and tabs separate
// arguments, a double quote only groups and is dropped, and a backslash is only itself, so that
// "C:\reports\" is C:\reports\ and secret\ is secret\. The first argument, the program's own
// name, is left out. False where a quote is left open (pa"ss C:\reports): no argument can hold
// a quote, and a run must never go on with a password cut in two; *args then holds the split as
// if the line closed it, to tell which use was meant.
bool SplitCommandLine(const std::string& line, std::vector<std::string>* args);

// The switch `name` ("/SUMMARY"), regardless of case.
bool IsSwitch(const std::string& arg, const char* name);
// A switch with a value ("/CSV:", "/PASSFILE:"), regardless of case: the rest in *value.
bool SwitchValue(const std::string& arg, const char* name, std::string* value);

// A word as a hurried hand meant it, character by character: whatever the Japanese input method
// gives for a key in any of its modes, read as that key. Full-width letters, digits and marks (Ａ,
// ａ, ０, ／, －, ？, ：) are their ASCII ones; the middle dot (・, ･) the "/" key gives with kana on
// is "/"; every dash it gives for "-" or offers for it on conversion (ー, ｰ, ‐, ―, ─, ━) is "-";
// half-width katakana (with ﾞ and ﾟ) and hiragana are katakana; letters are upper case; the
// full-width space is a blank.
std::string Folded(const std::string& word);
// Whether a word begins with "/", "-" or "?" as any mode of the Japanese input method types them:
// ／, ・ and ･ for "/"; －, ー, ｰ, ‐, ―, ─ and ━ for "-"; ？. No password on a command line
// may begin so; one in a /PASSFILE: file may. A full-width space before it changes nothing.
bool BeginsWithAMark(const std::string& word);
// Whether a text holds the full-width space (0x81 0x40), the blank the Japanese input method
// types: it looks like a blank and separates nothing on a command line, so no password there may
// hold one (it would take the report folder after it into itself).
bool HoldsWideBlank(const std::string& text);
// Where its first full-width space begins, found character by character; npos for none.
size_t WideBlankAt(const std::string& text);
// Whether a switch's value begins or ends with a blank (ASCII's, a tab, or the input method's
// full-width space), which nobody sees: a file's name never takes one, the value is refused.
bool BlankAtAnEnd(const std::string& value);

// The switch a person puts first to run a lock, /UNLOCK or /CHANGE by hand, outside a start.
// Two letters or more away from every switch, help word and switch name the kit knows, and a
// password can't begin with "/": no slip of one gives it. Its name alone (BYHAND) is the usage.
extern const char kByHand[];

// What the plan takes (the mode and the passwords), and where they and the report come from.
struct StartArguments : PlanInput {
    // Where a password is read from a file (/PASSFILE:FILE): that file; empty: given as it is.
    std::string passwordFile, newPasswordFile;
    std::string folder;       // the report folder, resolved; empty: no report
    // Run by a person (not as SYSTEM, or with /BYHAND): a run refused for what was typed (its
    // parameters, a password file) leaves the PC's report as it was; only a start's own run
    // reports such a refusal.
    bool byHand = false;
};

// The parameters the startup script gives: PASSWORD [REPORT_FOLDER], /UNLOCK PASSWORD
// [REPORT_FOLDER], /CHANGE OLD NEW [REPORT_FOLDER], where each password may be
// /PASSFILE:FILE instead. False (usage) for any other count; an empty password; one that begins
// with "/" but is no /PASSFILE: (a switch mistyped) or that is a full path (a folder given
// without a password); a report folder that is not a full path ("X:\..." or
// "\\server\share..."): a password that cmd.exe split must never lock under a part of it.
bool ParseStartArguments(const std::vector<std::string>& args, StartArguments* out);
// What a start refused for its parameters still takes of them: the mode its first word names,
// and the report folder where the last parameter is one; nothing else of the line is trusted.
StartArguments RefusedStartArguments(const std::vector<std::string>& args);

}  // namespace fleet
