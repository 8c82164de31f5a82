// uidriver.exe: the end-to-end tests' hands on Windows: finds windows, reads and dismisses message boxes, presses buttons.
#include <windows.h>

#include <sddl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/tasks.h"
#include "tests/win32/ui_driver.h"

// Usage (captions and texts as code page 932 arguments; timeouts in milliseconds):
//   uidriver messagebox [timeout]         waits for a message box, prints caption, text and icon
//                                         ("error", "information", "exclamation" or "none") on
//                                         three lines, presses OK
//   uidriver nomessagebox [ms]            fails if a message box appears within ms
//   uidriver wait <caption> [timeout]     waits for a dialog with this caption
//   uidriver gone <caption> [timeout]     waits until no dialog has this caption
//   uidriver stays <caption> [ms]         fails if no dialog has this caption at any moment
//                                         within ms (500 by default): it stays open
//   uidriver focused <caption> <id> [timeout]  waits until the control has the keyboard focus
//   uidriver checked <caption> <id>       prints 1 when the check box is ticked, else 0
//   uidriver rect <caption> [id]          prints the screen rectangle of the dialog, or of its
//                                         control: x y width height
//   uidriver click <caption> <id>         BM_CLICK on the dialog's control
//   uidriver settext <caption> <id> <text>
//   uidriver settextw <caption> <id> <hex>  the text as UTF-16LE in hex, for characters that
//                                         code page 932 can't carry, as a paste would bring them
//   uidriver text <caption> <id>          prints the control's text (no line end)
//   uidriver command <caption> <id>       WM_COMMAND, as Enter (1) or Esc (2) do
//   uidriver syscommand <caption> <cmd>   WM_SYSCOMMAND, as the system menu does
//   uidriver close <caption>              WM_CLOSE, as the close box does
//   uidriver key <caption> <id> <vk>      a key pressed in the control (13 Enter, 27 Esc)
//   uidriver regbytes <HKCU|HKLM|HKU> <key> <value>   prints a value's raw bytes in hex
//   uidriver regset <HKCU|HKLM|HKU> <key> <value> <type> <hex>   sets a value to exactly those
//                                         bytes (a REG_SZ too, without a terminator), creating the key
//   uidriver regsddl <HKCU|HKLM|HKU> <key>   prints the key's DACL in SDDL
//   uidriver regowner <root> <key> [sid]  prints the key's owner (the key itself, a link not
//                                         followed); with a SID, makes that the owner first
//   uidriver regkeys <root> <key>         prints the names of the keys below it, one a line
//   uidriver regdelete <root> <key>       deletes the key and all below it, each as itself
//   uidriver reset <version>              the state every test block starts from, in one run:
//                                         Kovalith's keys of HKLM (SYSTEM's, and SOFTWARE's
//                                         in both views), HKCU and
//                                         HKU\.DEFAULT deleted as themselves, USBSTOR's start 3, Wine's
//                                         Windows version <version> (winxp, win2k...)
//   uidriver computername <name>          the name GetComputerName gives, set as Windows keeps it
//   uidriver filesddl <path>              prints the file's or folder's DACL in SDDL
//   uidriver idle                         waits until it is killed: keeps the prefix's Wine
//                                         server and system processes up between the steps
//   uidriver regfill <root> <key> <deep|wide> <count> <plain|volatile> [sid]
//                                         below an existing key, a chain of count keys one
//                                         below the other (deep) or count keys side by side
//                                         (wide), each of that kind, each given that owner
//   uidriver regplant <root> <key> <plain|volatile> [sid]
//                                         another account's key: each key of the path that is
//                                         missing made, of that kind, owned by sid (Power Users
//                                         by default); into the last one, where it made it, Pass
//                                         (the scramble of "pupw", REG_BINARY), LastUnlock and
//                                         LastLock (each 2001-02-03 04:05:06 UTC, the dialog,
//                                         CORP\MALLORY); status 1 where it made none
//   uidriver regrights <root> <key>...    prints each key's owner SID and its DACL in SDDL (the
//                                         key itself, a link not followed), a line each, or
//                                         "missing" for one that can't be opened
//   uidriver reghold <root> <key> <write|rename|away|remake|none> <file>
//                                         another account's process on its key: opens it as
//                                         itself with all access, prints "held", then does its
//                                         action until <file> (a Windows path) exists, or for 5
//                                         minutes at most. write: every 20 ms, the values
//                                         regplant writes, through the handle; rename: every
//                                         20 ms, the key renamed through the handle (NtRenameKey)
//                                         to "0" and its name, or back; away: renamed so once,
//                                         before "held"; either is put back at the end (deleted
//                                         where its name is taken), status 3 where the keys
//                                         beside it then hold a name twice; remake: every
//                                         millisecond, HKLM's SOFTWARE\Tolvane\Kovalith,
//                                         SYSTEM\Tolvane\Kovalith and <key>, where one is
//                                         missing, made as regplant makes them
// Exit status 0 on success, 1 when the window did not appear or the call failed.
namespace {

DWORD Timeout(int argc, char** argv, int at) { return argc > at ? std::strtoul(argv[at], nullptr, 10) : 10000; }

void PrintRaw(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

// 32-bit pixels of a 32x32 area of a device context.
std::string Capture(HDC from, int x, int y) {
    HDC dc = CreateCompatibleDC(from);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 32;
    bi.bmiHeader.biHeight = -32;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, 32, 32, from, x, y, SRCCOPY);
    GdiFlush();
    std::string pixels(static_cast<const char*>(bits), 32 * 32 * 4);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // the screen has no alpha
    return pixels;
}

// The icon a message box shows, told by its pixels on the screen: another process's icon
// handle means nothing here. Each system icon is drawn over the box's own background (a
// corner pixel, which icons leave transparent) and compared with what the screen shows.
const char* IconKind(HWND iconControl) {
    if (!iconControl) return "none";
    RECT rc;
    GetWindowRect(iconControl, &rc);
    HDC screen = GetDC(nullptr);
    std::string shown = Capture(screen, rc.left, rc.top);
    COLORREF background = GetPixel(screen, rc.left, rc.top);
    struct Candidate {
        LPCSTR id;
        const char* name;
    } candidates[] = {{IDI_HAND, "error"}, {IDI_ASTERISK, "information"}, {IDI_EXCLAMATION, "exclamation"}};
    const char* kind = "other";
    for (const Candidate& c : candidates) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 32, 32};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DrawIconEx(dc, 0, 0, LoadIconA(nullptr, c.id), 32, 32, 0, nullptr, DI_NORMAL);
        bool same = Capture(dc, 0, 0) == shown;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        if (same) {
            kind = c.name;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return kind;
}

HKEY Root(const char* root) {
    return std::strcmp(root, "HKLM") == 0 ? HKEY_LOCAL_MACHINE
           : std::strcmp(root, "HKU") == 0 ? HKEY_USERS
                                            : HKEY_CURRENT_USER;
}

int RegBytes(const char* root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    WCHAR wide[256];
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256);
    BYTE data[4096];
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExW(key, wide, nullptr, nullptr, data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return 1;
    for (DWORD i = 0; i < size; ++i) std::printf("%02x", data[i]);
    return 0;
}

int RegSet(const char* root, const char* path, const char* name, DWORD type, const char* hex) {
    HKEY key;
    if (RegCreateKeyExA(Root(root), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    WCHAR wide[256];
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 256);
    // Non-zero bytes around the data: RegSetValueExW adds a terminator it thinks forgotten
    // when the bytes after a string's data are zero.
    BYTE data[4100];
    std::memset(data, 0xFF, sizeof data);
    DWORD size = 0;
    for (const char* p = hex; p[0] && p[1] && size < 4096; p += 2) {
        char byte[3] = {p[0], p[1], 0};
        data[2 + size++] = static_cast<BYTE>(std::strtoul(byte, nullptr, 16));
    }
    LONG rc = RegSetValueExW(key, wide, 0, type, data + 2, size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

// Writes a REG_SZ as the first version did: bytes of the ANSI code page through RegSetValueExA,
// no terminator, which Windows keeps as UTF-16.
int RegSetAnsi(const char* root, const char* path, const char* name, const char* hex) {
    HKEY key;
    if (RegCreateKeyExA(Root(root), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    // Zero-filled, as the first version's buffer was: Windows then keeps a terminating zero unit.
    BYTE data[4096] = {};
    DWORD size = 0;
    for (const char* p = hex; p[0] && p[1] && size + 1 < sizeof data; p += 2) {
        char byte[3] = {p[0], p[1], 0};
        data[size++] = static_cast<BYTE>(std::strtoul(byte, nullptr, 16));
    }
    LONG rc = RegSetValueExA(key, name, 0, REG_SZ, data, size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

// Gives an existing key the DACL of an SDDL text, as another tool or a hand edit would.
int RegDacl(const char* root, const char* path, const char* sddl) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 8 /* REG_OPTION_OPEN_LINK: the key itself */, WRITE_DAC, &key) != ERROR_SUCCESS)
        return 1;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    LONG rc = 1;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
        if (control & SE_DACL_PROTECTED) what |= PROTECTED_DACL_SECURITY_INFORMATION;
        rc = RegSetKeySecurity(key, what, descriptor);
        LocalFree(descriptor);
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

// Makes a volatile key, a plain one, or a link to TARGET (a path under \Registry\Machine).
int RegMake(const char* root, const char* path, const char* kind, const char* target) {
    const DWORD kCreateLink = 2;  // REG_OPTION_CREATE_LINK
    bool link = std::strcmp(kind, "link") == 0;
    HKEY key;
    const bool plain = std::strcmp(kind, "plain") == 0;
    if (RegCreateKeyExA(Root(root), path, 0, nullptr,
                        link ? kCreateLink | REG_OPTION_VOLATILE : plain ? REG_OPTION_NON_VOLATILE : REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    LONG rc = ERROR_SUCCESS;
    if (link) {
        WCHAR wide[512];
        int n = MultiByteToWideChar(CP_ACP, 0, target, -1, wide, 512) - 1;
        rc = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(wide),
                            static_cast<DWORD>(n * sizeof(WCHAR)));
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

// Prints what a key is: "link", "volatile" or "plain"; fails where it can't be opened.
int RegKind(const char* root, const char* path) {
    const DWORD kOpenLink = 8;  // REG_OPTION_OPEN_LINK
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, kOpenLink, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 1;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_LINK) {
        std::printf("link");
        RegCloseKey(key);
        return 0;
    }
    HKEY child;
    DWORD disposition = 0;
    LONG rc = RegCreateKeyExA(key, "uidriver-check", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &child,
                              &disposition);
    if (rc == ERROR_SUCCESS) {
        RegCloseKey(child);
        RegDeleteKeyA(key, "uidriver-check");
    }
    RegCloseKey(key);
    std::printf(rc == ERROR_CHILD_MUST_BE_VOLATILE ? "volatile" : "plain");
    return 0;
}

// Prints a security descriptor's owner as a SID text, then `after`; false where it has none.
bool PrintOwner(PSECURITY_DESCRIPTOR descriptor, const char* after) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    char* text = nullptr;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner || !ConvertSidToStringSidA(owner, &text))
        return false;
    std::printf("%s%s", text, after);
    LocalFree(text);
    return true;
}

// Prints the key's owner as a SID text; with SID, first makes that the owner, as another
// account's tool would (Wine lets any owner be set).
int RegOwner(const char* root, const char* path, const char* sid) {
    const DWORD kOpenLink = 8;  // REG_OPTION_OPEN_LINK
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, kOpenLink, READ_CONTROL | WRITE_OWNER, &key) != ERROR_SUCCESS) return 1;
    LONG rc = ERROR_SUCCESS;
    if (*sid) {
        std::string sddl = std::string("O:") + sid;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        rc = ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)
                 ? RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION, descriptor)
                 : 1;
        if (descriptor) LocalFree(descriptor);
    }
    BYTE descriptor[4096];
    DWORD size = sizeof descriptor;
    if (rc == ERROR_SUCCESS) rc = RegGetKeySecurity(key, OWNER_SECURITY_INFORMATION, descriptor, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && PrintOwner(descriptor, "") ? 0 : 1;
}

// Prints the names of the keys right below a key, one a line.
int RegKeys(const char* root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 8 /* REG_OPTION_OPEN_LINK */, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return 1;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::printf("%s\n", name);
    }
    RegCloseKey(key);
    return 0;
}

// Deletes a key and every key below it, each as itself: a link is removed, never followed (as
// Wine's reg delete would follow it, and delete what it points to).
LONG DeleteAsItself(HKEY key) {
    typedef LONG(WINAPI * NtDeleteKeyFn)(HANDLE);
    NtDeleteKeyFn deleteKey = reinterpret_cast<NtDeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    char name[256];
    for (;;) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child;
        if (RegOpenKeyExA(key, name, 8, DELETE | KEY_ENUMERATE_SUB_KEYS, &child) != ERROR_SUCCESS) return 1;
        LONG rc = DeleteAsItself(child);
        RegCloseKey(child);
        if (rc != ERROR_SUCCESS) return rc;
    }
    return deleteKey(key) == 0 ? ERROR_SUCCESS : 1;
}
int RegDelete(const char* root, const char* path) {
    HKEY key;
    LONG rc = RegOpenKeyExA(Root(root), path, 8, DELETE | KEY_ENUMERATE_SUB_KEYS, &key);
    if (rc == ERROR_FILE_NOT_FOUND) return 0;
    if (rc != ERROR_SUCCESS) return 1;
    rc = DeleteAsItself(key);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

int Reset(const char* version) {
    static const char kProgramKeys[] = "SOFTWARE\\Tolvane";
    int failed = RegDelete("HKLM", kProgramKeys) | RegDelete("HKLM", "SOFTWARE\\Wow6432Node\\Tolvane") |
                 RegDelete("HKLM", "SYSTEM\\Tolvane") | RegDelete("HKCU", kProgramKeys) |
                 RegDelete("HKU", ".DEFAULT\\SOFTWARE\\Tolvane");
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\USBSTOR", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    DWORD unlocked = 3;
    failed |= RegSetValueExA(key, "start", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&unlocked), sizeof unlocked) !=
              ERROR_SUCCESS;
    RegCloseKey(key);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 1;
    failed |= RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                             static_cast<DWORD>(std::strlen(version) + 1)) != ERROR_SUCCESS;
    RegCloseKey(key);
    return failed ? 1 : 0;
}

int ComputerName(const char* name) {
    static const char* const kKeys[] = {"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName",
                                        "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName"};
    for (const char* path : kKeys) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return 1;
        LONG rc = RegSetValueExA(key, "ComputerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                                 static_cast<DWORD>(std::strlen(name) + 1));
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return 1;
    }
    return 0;
}

// Prints a security descriptor's DACL in SDDL, as Windows keeps it (protection and inheritance flags included).
int PrintDacl(PSECURITY_DESCRIPTOR descriptor) {
    char* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
        return 1;
    std::printf("%s", text);
    LocalFree(text);
    return 0;
}

int RegSddl(const char* root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 0, READ_CONTROL, &key) != ERROR_SUCCESS) return 1;
    BYTE descriptor[4096];
    DWORD size = sizeof descriptor;
    LONG rc = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? PrintDacl(descriptor) : 1;
}

// A file's or folder's DACL in SDDL.
int FileSddl(const char* path) {
    BYTE descriptor[4096];
    DWORD size = sizeof descriptor;
    return GetFileSecurityA(path, DACL_SECURITY_INFORMATION, descriptor, size, &size) ? PrintDacl(descriptor) : 1;
}

// The owner another account's tool gives what it makes, where none is named: Power Users, as a
// Power User's keys are owned on Windows 2000 (Wine lets any owner be set).
const char kPowerUsers[] = "S-1-5-32-547";

LONG SetOwner(HKEY key, const char* sid) {
    std::string sddl = std::string("O:") + sid;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return 1;
    LONG rc = RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return rc;
}

DWORD KindOption(const char* kind) {
    return std::strcmp(kind, "volatile") == 0 ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
}

// Below an existing key: count keys, each below the one before (deep) or all beside each other
// (wide), each owned by sid where one is given; one process, however many keys.
int RegFill(const char* root, const char* path, const char* shape, unsigned count, const char* kind, const char* sid) {
    const bool deep = std::strcmp(shape, "deep") == 0;
    HKEY top;
    if (RegOpenKeyExA(Root(root), path, 8 /* REG_OPTION_OPEN_LINK */, KEY_ALL_ACCESS, &top) != ERROR_SUCCESS) return 1;
    HKEY above = top;
    LONG rc = ERROR_SUCCESS;
    for (unsigned i = 1; i <= count && rc == ERROR_SUCCESS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, deep ? "d%u" : "w%05u", i);
        HKEY key;
        rc = RegCreateKeyExA(above, name, 0, nullptr, KindOption(kind), KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (rc != ERROR_SUCCESS) break;
        if (*sid) rc = SetOwner(key, sid);
        if (!deep) {
            RegCloseKey(key);
            continue;
        }
        if (above != top) RegCloseKey(above);
        above = key;
    }
    if (above != top) RegCloseKey(above);
    RegCloseKey(top);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

// What the other account writes wherever it can: the lock's value names, a password of its own
// ("pupw", scrambled as the lock stores it) and records naming it, of a time no test runs at.
LONG WriteForged(HKEY key) {
    const char password[] = "pupw";
    BYTE pass[sizeof password - 1];
    for (size_t i = 0; i < sizeof pass; ++i)
        pass[i] = static_cast<BYTE>((static_cast<BYTE>(password[i]) + i) ^ 0xFD);
    // 2001-02-03 04:05:06 UTC as a FILETIME, least significant byte first; the way: the dialog.
    const unsigned long long kForgedTime = 126256467060000000ull;
    const char account[] = "CORP\\MALLORY";
    BYTE record[8 + 1 + sizeof account - 1];
    for (int i = 0; i < 8; ++i) record[i] = static_cast<BYTE>(kForgedTime >> (8 * i));
    record[8] = 1;
    std::memcpy(record + 9, account, sizeof account - 1);
    LONG rc = RegSetValueExW(key, L"Pass", 0, REG_BINARY, pass, sizeof pass);
    if (rc == ERROR_SUCCESS) rc = RegSetValueExW(key, L"LastUnlock", 0, REG_BINARY, record, sizeof record);
    if (rc == ERROR_SUCCESS) rc = RegSetValueExW(key, L"LastLock", 0, REG_BINARY, record, sizeof record);
    return rc;
}

// The other account's key at path: each key of the path that is missing made (of that kind) and
// given the owner, the forged values written into the last where it made that one. A key found
// there is not its own: Windows would refuse it an open of the lock's keys for writing, and Wine
// lets this helper, whose token is an administrator's, have it.
LONG Plant(const char* root, const std::string& path, DWORD options, const char* sid) {
    LONG rc = ERROR_SUCCESS;
    for (size_t at = 0; at != std::string::npos && rc == ERROR_SUCCESS;) {
        at = path.find('\\', at + 1);
        DWORD disposition = 0;
        HKEY made;
        rc = RegCreateKeyExA(Root(root), path.substr(0, at).c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr,
                             &made, &disposition);
        if (rc != ERROR_SUCCESS) break;
        const bool itsOwn = disposition == REG_CREATED_NEW_KEY;
        if (itsOwn) rc = SetOwner(made, sid);
        if (rc == ERROR_SUCCESS && at == std::string::npos) rc = itsOwn ? WriteForged(made) : ERROR_ALREADY_EXISTS;
        RegCloseKey(made);
    }
    return rc;
}

int RegPlant(const char* root, const char* path, const char* kind, const char* sid) {
    return Plant(root, path, KindOption(kind), *sid ? sid : kPowerUsers) == ERROR_SUCCESS ? 0 : 1;
}

// The key's owner and DACL, the key itself: "<owner SID> <DACL in SDDL>".
int RegRights(const char* root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 8 /* REG_OPTION_OPEN_LINK */, READ_CONTROL, &key) != ERROR_SUCCESS) {
        std::printf("missing");
        return 1;
    }
    BYTE descriptor[4096];
    DWORD size = sizeof descriptor;
    LONG rc = RegGetKeySecurity(key, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, descriptor, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && PrintOwner(descriptor, " ") ? PrintDacl(descriptor) : 1;
}

typedef struct {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
} NtUnicodeString;
typedef LONG(WINAPI* NtRenameKeyFn)(HANDLE, NtUnicodeString*);

LONG RenameTo(NtRenameKeyFn rename, HKEY key, const std::string& name) {
    std::wstring wide(name.begin(), name.end());
    NtUnicodeString text = {static_cast<USHORT>(wide.size() * sizeof(WCHAR)),
                            static_cast<USHORT>(wide.size() * sizeof(WCHAR)), &wide[0]};
    return rename(key, &text);
}

// Whether the names of the keys below a key are all different: Wine 8's NtRenameKey, where the
// new name sorts right after the old one, writes the key over its next neighbour in its parent's
// list, which then holds the key twice (and the wineserver may fall later).
bool NamesDistinct(const char* root, const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) return true;
    std::string seen = "|";
    bool distinct = true;
    char name[256];
    for (DWORD i = 0; distinct; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::string entry = std::string(CharUpperA(name)) + "|";
        distinct = seen.find("|" + entry) == std::string::npos;
        seen += entry;
    }
    RegCloseKey(key);
    return distinct;
}

// Another account's process on a key of its own: the handle it holds keeps the rights it was
// opened with, whatever the key's rights become (Windows checks them at the open only).
int RegHold(const char* root, const char* path, const char* action, const char* stopFile) {
    HKEY key;
    if (RegOpenKeyExA(Root(root), path, 8 /* REG_OPTION_OPEN_LINK */, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 1;
    const std::string verb = action, full = path;
    const size_t cut = full.rfind('\\');
    const std::string above = cut == std::string::npos ? std::string() : full.substr(0, cut);
    const std::string name = full.substr(cut + 1);
    // A name that sorts before every other key beside it, so that neither rename meets the fault
    // NamesDistinct looks for: the way there puts the key first, the way back moves it past its
    // neighbours.
    const std::string away = "0" + name;
    const NtRenameKeyFn rename = reinterpret_cast<NtRenameKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtRenameKey")));
    if ((verb == "rename" || verb == "away") && !rename) return 1;
    bool renamed = verb == "away" && RenameTo(rename, key, away) == 0;
    if (verb == "away" && !renamed) return 1;
    const char* const remade[] = {"SOFTWARE\\Tolvane\\Kovalith", "SYSTEM\\Tolvane\\Kovalith", path};
    std::printf("held\n");
    std::fflush(stdout);
    // The lock's window between deleting a key and making its own is a few calls long: remake
    // looks every millisecond.
    const DWORD period = verb == "remake" ? 1 : 20;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 300000; Sleep(period)) {
        if (GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) break;
        if (verb == "write") WriteForged(key);
        else if (verb == "rename" && RenameTo(rename, key, renamed ? name : away) == 0) renamed = !renamed;
        else if (verb == "remake")
            for (const char* each : remade) {
                HKEY there;
                if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, each, 8 /* REG_OPTION_OPEN_LINK */, KEY_QUERY_VALUE, &there) ==
                    ERROR_SUCCESS)
                    RegCloseKey(there);
                else Plant("HKLM", each, REG_OPTION_NON_VOLATILE, kPowerUsers);
            }
    }
    // Nothing of its own left under another name: back to its name, or, where that is taken now,
    // gone.
    if (renamed && RenameTo(rename, key, name) != 0) DeleteAsItself(key);
    RegCloseKey(key);
    return (verb == "rename" || verb == "away") && !NamesDistinct(root, above) ? 3 : 0;
}

// The task of that name read back through ITask: program, parameters, folder, the once trigger's
// local time ("YYYY/MM/DD HH:MM"), and "start" where it also runs at every start; a line each.
int TaskShow(const char* name) {
    tasks::Task task;
    const long rc = tasks::Load(name, &task);
    if (rc) {
        std::printf("error %ld\n", rc);
        return 1;
    }
    std::printf("%s\n%s\n%s\n%04u/%02u/%02u %02u:%02u\n%s\n", task.program.c_str(), task.parameters.c_str(),
                task.folder.c_str(), task.at.year, task.at.month, task.at.day, task.at.hour, task.at.minute,
                task.atStart ? "start" : "no start");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    _setmode(_fileno(stdout), _O_BINARY);  // texts byte for byte, no CR added
    std::string verb = argv[1];
    if (verb == "messagebox" || verb == "nomessagebox") {
        driver::MessageBoxSeen box;
        std::string icon;
        // The icon is on the screen once the box has painted: poll for it, up to the same
        // deadline as the box itself (a slow machine paints late, and "other" would be wrong).
        DWORD timeout = Timeout(argc, argv, 2);
        bool seen = driver::DismissMessageBox(nullptr, &box, timeout, [&](const driver::MessageBoxSeen& b) {
            for (DWORD start = GetTickCount(); GetTickCount() - start < timeout; Sleep(50))
                if ((icon = IconKind(b.iconControl)) != "other") break;
        });
        if (verb == "nomessagebox") return seen ? 1 : 0;
        if (!seen) return 1;
        PrintRaw(box.caption + "\n" + box.text + "\n" + icon + "\n");
        return 0;
    }
    if (verb == "idle") {
        Sleep(INFINITE);
        return 0;
    }
    if (verb == "regbytes" && argc == 5) return RegBytes(argv[2], argv[3], argv[4]);
    if (verb == "task" && argc == 3) return TaskShow(argv[2]);
    if (verb == "taskdelete" && argc == 3) return tasks::Delete(argv[2]) == 0 ? 0 : 1;
    if (verb == "scheduler") {
        std::printf("%ld\n", tasks::SchedulerRunning());
        return 0;
    }
    if (verb == "regsddl" && argc == 4) return RegSddl(argv[2], argv[3]);
    if (verb == "filesddl" && argc == 3) return FileSddl(argv[2]);
    if (verb == "regseta" && argc == 6) return RegSetAnsi(argv[2], argv[3], argv[4], argv[5]);
    if (verb == "regdacl" && argc == 5) return RegDacl(argv[2], argv[3], argv[4]);
    if (verb == "regmake" && argc >= 5) return RegMake(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "");
    if (verb == "regkind" && argc == 4) return RegKind(argv[2], argv[3]);
    if (verb == "regowner" && argc >= 4) return RegOwner(argv[2], argv[3], argc > 4 ? argv[4] : "");
    if (verb == "regkeys" && argc == 4) return RegKeys(argv[2], argv[3]);
    if (verb == "regdelete" && argc == 4) return RegDelete(argv[2], argv[3]);
    if (verb == "reset" && argc == 3) return Reset(argv[2]);
    if (verb == "regfill" && argc >= 7)
        return RegFill(argv[2], argv[3], argv[4], std::strtoul(argv[5], nullptr, 10), argv[6], argc > 7 ? argv[7] : "");
    if (verb == "reghold" && argc == 6) return RegHold(argv[2], argv[3], argv[4], argv[5]);
    if (verb == "regplant" && argc >= 5) return RegPlant(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "");
    if (verb == "regrights" && argc >= 4) {
        int failed = 0;
        for (int i = 3; i < argc; ++i) {
            failed |= RegRights(argv[2], argv[i]);
            std::printf("\n");
        }
        return failed;
    }
    if (verb == "computername" && argc == 3) return ComputerName(argv[2]);
    if (verb == "regset" && argc == 7)
        return RegSet(argv[2], argv[3], argv[4], std::strtoul(argv[5], nullptr, 10), argv[6]);
    if (argc < 3) return 2;
    std::string caption = argv[2];
    if (verb == "gone") {
        DWORD start = GetTickCount(), timeout = Timeout(argc, argv, 3);
        while (driver::WaitForDialog(caption, 0))
            if (GetTickCount() - start > timeout) return 1;
            else Sleep(20);
        return 0;
    }
    if (verb == "stays") {
        DWORD start = GetTickCount(), period = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 500;
        do {
            if (!driver::WaitForDialog(caption, 0)) return 1;
            Sleep(20);
        } while (GetTickCount() - start < period);
        return 0;
    }
    HWND dialog = driver::WaitForDialog(caption, verb == "wait" ? Timeout(argc, argv, 3) : 10000);
    if (!dialog) return 1;
    if (verb == "wait") return 0;
    if (verb == "close") return PostMessageA(dialog, WM_CLOSE, 0, 0) ? 0 : 1;
    if (verb == "rect") {
        HWND window = argc > 3 ? GetDlgItem(dialog, std::atoi(argv[3])) : dialog;
        if (!window) return 1;
        RECT rc;
        GetWindowRect(window, &rc);
        std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        return 0;
    }
    if (argc < 4) return 2;
    int id = std::atoi(argv[3]);
    if (verb == "syscommand") return PostMessageA(dialog, WM_SYSCOMMAND, static_cast<WPARAM>(id), 0) ? 0 : 1;
    if (verb == "command") return PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0) ? 0 : 1;
    HWND control = GetDlgItem(dialog, id);
    if (!control) return 1;
    if (verb == "click") {
        driver::Click(control);
        return 0;
    }
    if (verb == "checked") {
        std::printf("%d", SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
        return 0;
    }
    if (verb == "focused") {
        // The dialog runs in another process: ask its thread where the focus is.
        DWORD thread = GetWindowThreadProcessId(dialog, nullptr), timeout = Timeout(argc, argv, 4);
        for (DWORD start = GetTickCount();; Sleep(20)) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            if (GetGUIThreadInfo(thread, &info) && info.hwndFocus == control) return 0;
            if (GetTickCount() - start > timeout) return 1;
        }
    }
    if (verb == "text") {
        PrintRaw(driver::Text(control));
        return 0;
    }
    if (verb == "key" && argc == 5) {
        // Posted, so that the dialog's own loop sees it as typed and handles Enter and Esc.
        WPARAM vk = static_cast<WPARAM>(std::atoi(argv[4]));
        PostMessageA(control, WM_KEYDOWN, vk, 1);
        PostMessageA(control, WM_KEYUP, vk, 0xC0000001);
        return 0;
    }
    if (verb == "settextw" && argc == 5) {
        std::wstring text;
        for (const char* p = argv[4]; p[0] && p[1] && p[2] && p[3]; p += 4) {
            unsigned lo = 0, hi = 0;
            std::sscanf(p, "%2x%2x", &lo, &hi);
            text += static_cast<wchar_t>(lo | hi << 8);
        }
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
    }
    if (verb == "settext" && argc == 5) {
        driver::SetText(control, argv[4]);
        return 0;
    }
    return 2;
}
