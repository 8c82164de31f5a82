// Makes tests/quoting_table.inc: each argument quoted as the fleet quotes a child's, and what the child's C runtime read of it.
// Usage: quoting_table.exe TABLE   (under Wine, code page 932: tests/e2e/test_quoting_table.sh)
// Each argument goes through proc::Run, the fleet's own way of starting Kovalith.exe, to this
// program again; that child reads its arguments as Kovalith.exe does (sys::GetArgs: the C
// runtime's splitting) and writes them, in hex, to the file named by kEcho.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/system.h"

namespace {

const char kEcho[] = "KOVALITH_QUOTING_ECHO";
const UINT kCodePage = 932;

// Arguments a command line can get wrong, as code page 932 bytes (the sources are UTF-8; the
// compiler writes their texts in code page 932). 表 ソ 能 end in the byte of "\", ポ in that of
// "|", ァ in that of "@"; ｿ is one byte.
const char* const kArguments[] = {
    "/S:secret", "/S:secret\\", "/S:a\\\\", "/S:a\\b", "/S:pass word", "/S:a\"b", "/S:a\\\"b",
    "/S:& ^ ! ( ) , ; =", "/S:", "/S:一覧表", "/S:ソ\"能",
    "", " ", "  two blanks before, one after ", "\t", "a\tb", "\"", "\"\"", "a\"\"b", "\\", "\\\"", "a\\\\\"b",
    "\\\\server\\share\\", "C:\\Program Files\\Kovalith\\", "表", "ソ", "能", "ポ", "ァ", "ｿ", "表\\", "ソ\"", "\"表\"",
    "表 ソ", "ソ\\\"", "%PATH%", "100%", "%%", "*.txt", "a?b", "<>|", "^",
};

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// A UTF-16 literal's body, in UTF-8 (the sources' character set).
std::string WideLiteral(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
            out += octal;
        } else {
            const wchar_t w = static_cast<wchar_t>(c);
            char utf8[8];
            const int n = WideCharToMultiByte(CP_UTF8, 0, &w, 1, utf8, sizeof utf8, nullptr, nullptr);
            out.append(utf8, static_cast<size_t>(n > 0 ? n : 0));
        }
    }
    return out;
}

// A byte string's literal: printable ASCII as it stands, every other byte in hex (a literal
// closed and opened again where a hex digit follows one).
std::string ByteLiteral(const std::string& bytes) {
    std::string out = "\"";
    bool afterHex = false;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            if (afterHex && std::isxdigit(c)) out += "\" \"";
            if (c == '\\' || c == '"') out += '\\';
            out += static_cast<char>(c);
            afterHex = false;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            afterHex = true;
        }
    }
    return out + "\"";
}

std::string Hex(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(*p));
        out += two;
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// The child: its arguments past the program, one a line, in hex.
int Echo(const char* path) {
    int argc = 0;
    char** argv = nullptr;
    const bool* exact = nullptr;
    sys::GetArgs(&argc, &argv, &exact);
    FILE* out = std::fopen(path, "wb");
    if (!out) return 2;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", Hex(argv[i]).c_str());
    return std::fclose(out) == 0 ? 0 : 2;
}

// What the child read of one argument.
bool Read(const std::string& self, const std::string& echo, const std::string& argument, std::vector<std::string>* read) {
    DeleteFileA(echo.c_str());
    uint32_t status = 1;
    if (proc::Run(self, {argument}, 30000, &status) != 0 || status != 0) return false;
    FILE* in = std::fopen(echo.c_str(), "rb");
    if (!in) return false;
    char line[4096];
    while (std::fgets(line, sizeof line, in)) {
        std::string hex(line);
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
        read->push_back(Unhex(hex));
    }
    std::fclose(in);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* echo = std::getenv(kEcho)) return Echo(echo);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quoting_table.exe TABLE\n");
        return 2;
    }
    // Another code page would give other bytes, and another table.
    if (GetACP() != kCodePage) {
        std::fprintf(stderr, "quoting_table.exe: the ANSI code page is %u, not %u (LANG and LC_ALL ja_JP.UTF-8)\n", GetACP(), kCodePage);
        return 1;
    }
    char self[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    if (n == 0 || n > MAX_PATH) return 1;
    const std::string echo = std::string(argv[1]) + ".echo";
    SetEnvironmentVariableA(kEcho, echo.c_str());

    std::string table =
        "// What the C runtime reads of each argument the fleet quotes for a child, as Wine's msvcrt read it: made by tests/win32/quoting_table.cpp.\n"
        "// Made again with tests/e2e/test_quoting_table.sh --write (KOVALITH_ARCH=x86 KOVALITH_WINVER=win2k\n"
        "// KOVALITH_BUILD=$PWD/build/windows-x86 scripts/pinned.sh tests/e2e/test_quoting_table.sh --write);\n"
        "// ctest's x86_quoting_table and x64_quoting_table make it again and compare. Not edited by hand.\n"
        "// {the argument, its quoted form (proc::QuotedArgument), the argument in code page 932 bytes\n"
        "// (what proc::Run is given), the arguments the child read (sys::GetArgs)}\n";
    for (const char* argument : kArguments) {
        std::vector<std::string> read;
        if (!Read(self, echo, argument, &read)) {
            std::fprintf(stderr, "quoting_table.exe: no child's reading of [%s]\n", argument);
            return 1;
        }
        const std::wstring wide = Wide(argument);
        const std::u16string text(wide.begin(), wide.end());
        table += "{u\"" + WideLiteral(text) + "\", u\"" + WideLiteral(proc::QuotedArgument(text)) + "\", " + ByteLiteral(argument) + ", {";
        for (size_t i = 0; i < read.size(); ++i) table += (i ? ", " : "") + ByteLiteral(read[i]);
        table += "}},\n";
    }
    DeleteFileA(echo.c_str());
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    std::fwrite(table.data(), 1, table.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
