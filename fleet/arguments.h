// KovalithFleet.exe's command line: its own splitting, and one reading of its switches for both of its uses.
#pragma once
#include <string>
#include <vector>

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

}  // namespace fleet
