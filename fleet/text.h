// Small rules of text the fleet's files share: numbers, byte order marks, control characters, empty fields.
#pragma once
#include <string>

namespace fleet {

// A decimal number of 1 to maxDigits digits and nothing else; where leadingZeros is false, no
// zero before another digit.
bool DecimalOf(const std::string& text, size_t maxDigits, bool leadingZeros, long* out);

// A UTF-8 byte order mark, as an editor may put at the start of a file.
extern const char kUtf8Mark[];
// A file's text in the code page, as a tool or an editor saved it: UTF-16 LE or UTF-8 after
// their byte order marks, converted; anything else as it is. False where a marked text holds a
// character the code page can't.
bool CodePageText(const std::string& bytes, std::string* text);

// Control characters: bytes below 0x20 and 0x7F, never the second byte of a double-byte
// character, so that a byte-wise test is safe in code page 932 text.
inline bool ControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The text with every byte that code page 932 reads as no character (a lead byte without its
// second, a pair the code page leaves undefined, 0x80, 0xA0, 0xFD-0xFF, a zero) as '?', read
// character by character; *damaged set where one was. Elsewhere than on code page 932 the text
// as it is. What a strict reader of the code page takes whole.
std::string WholeCodePageText(const std::string& text, bool* damaged);

// A field that holds nothing, shown as "-"; a status as a number, or "-" for none.
std::string OrDash(const std::string& text);
std::string StatusText(int status);

}  // namespace fleet
