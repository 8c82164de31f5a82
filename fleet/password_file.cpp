// A password file's one line, taken whole or not at all, and why not in the summary's language.
#include "fleet/password_file.h"

#include "fleet/summary_words.h"
#include "fleet/text.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fleet {

namespace {

// A blank at a password's start or end: a space, a tab, or the ideographic space (0x81 0x40),
// which no one sees in Notepad either.
bool Blank(const std::string& text, size_t at) {
    return text[at] == ' ' || text[at] == '\t' || text.compare(at, 2, "\x81\x40") == 0;
}

}  // namespace

bool PasswordFromFile(const std::string& bytes, std::string* password, const char** why) {
    const char* unused = nullptr;
    const char*& fault = why ? *why : unused;
    std::string text;
    fault = Phrase(Word::kFileCodePage);
    if (!CodePageText(bytes, &text)) return false;
    // CR and LF are bytes below 0x40: never the second byte of a character.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == '\n') text.resize(text.size() - 1);
    fault = Phrase(Word::kFileLines);
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return false;
    fault = Phrase(Word::kFileCodePage);
    if (!sys::ExactAnsiText(text.data(), text.size())) return false;
    // Character by character: a double-byte character's second byte is never a blank or a quote.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        last = i;
        if (sys::LeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '"') return fault = Phrase(Word::kFileQuote), false;
    }
    fault = Phrase(Word::kFileBlank);
    if (Blank(text, 0) || Blank(text, last)) return false;
    fault = nullptr;
    *password = text;
    return true;
}

bool ReadPasswordFile(const std::string& file, std::string* password, std::string* output) {
    std::string bytes;
    const char* why = Phrase(Word::kFileUnread);
    const long read = files::Read(file, kMaxPasswordFileBytes + 1, &bytes);
    if (read == 0 && bytes.size() > kMaxPasswordFileBytes) why = Phrase(Word::kFileTooLarge);
    if (read == 0 && bytes.size() <= kMaxPasswordFileBytes && PasswordFromFile(bytes, password, &why)) return true;
    *output += PhraseWith(Word::kSayPasswordFile, file, why) + "\r\n";
    return false;
}

}  // namespace fleet
