// CLockDlg's audit trail: one event in the Application log for each lock or unlock it carries out or refuses.
#include "control/lock_dlg.h"
#include "kovalith_msg.h"  // the message table's ids, made from res/kovalith.mc
#include "platform/event_log.h"
#include "platform/system.h"

namespace {

// The two top bits of a message id are its severity; Event Viewer expects the event's type to match.
evlog::Type TypeOf(uint32_t id) {
    switch (id >> 30) {
    case 3: return evlog::kError;
    case 2: return evlog::kWarning;
    default: return evlog::kInformation;
    }
}

// The insertion strings' words, in the system's language: Japanese where the code page is 932,
// English elsewhere. Each is fixed for its language, so that tools can filter on it.
struct Words {
    const char* dialog;
    const char* commandLine;
    const char* lock;
    const char* unlock;
    const char* unknownState;  // start is missing, or not a 4-byte REG_DWORD
    const char* passwordSources[3];  // indexed by CLockDlg::PasswordSource
    const char* tooLong;
    const char* notShiftJis;
    const char* newPasswordStored;   // 1004, a lock whose start write failed
    const char* passwordNotStored;   // 1004, a lock whose Pass write failed
    const char* passwordUnchanged;   // 1004, an unlock
};

const Words kJapanese = {
    "ダイアログ",
    "コマンドライン",
    "ブロック",
    "ブロック解除",
    "不明",
    {"このアカウントのパスワード", "コンピューターのパスワード（SYSTEM が保存）", "なし（空のパスワード）"},
    "127バイトを超えています",
    "シフトJISで表せない文字が含まれています",
    "新しいパスワードを保存しました（解除にはこのパスワードが必要です）",
    "保存できませんでした",
    "変更していません",
};

const Words kEnglish = {
    "dialog",
    "command line",
    "lock",
    "unlock",
    "unknown",
    {"this account's", "the computer's (stored by SYSTEM)", "none stored (the empty password)"},
    "longer than 127 bytes",
    "a character code page 932 can't represent",
    "the new one was stored: an unlock needs it",
    "could not be stored",
    "not changed",
};

const Words& TheWords() { return sys::JapaneseCodePage() ? kJapanese : kEnglish; }

// Exit statuses, Windows error codes and lock states, in decimal as Windows' own tools show them.
struct Decimal {
    char buffer[24];
    const char* text;
    explicit Decimal(long number) {
        char* p = buffer + sizeof buffer;
        *--p = 0;
        unsigned long n = number < 0 ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
        do *--p = static_cast<char>('0' + n % 10); while (n /= 10);
        if (number < 0) *--p = '-';
        text = p;
    }
};

}  // namespace

const uint32_t CLockDlg::kEventLocked = EVENT_LOCKED;
const uint32_t CLockDlg::kEventUnlocked = EVENT_UNLOCKED;
const uint32_t CLockDlg::kEventWrongPassword = EVENT_WRONG_PASSWORD;
const uint32_t CLockDlg::kEventPasswordRefused = EVENT_PASSWORD_REFUSED;
const uint32_t CLockDlg::kEventWriteFailed = EVENT_WRITE_FAILED;

bool ShouldRegisterEventSource(const evlog::Registration& now) {
    // A viewer loads the message file whenever it shows an event, also from another machine:
    // a copy on a share would tie the log to that share. A path the value can't hold as it is
    // would name another file. A file of this PC's serves as long as it exists, whichever copy
    // of the program registered it.
    if (now.programOnNetwork || now.programPathUnfit) return false;
    return !now.registered || !now.fileExists;
}

void CLockDlg::AuditState(uint32_t id, int start, PasswordSource source) {
    const Words& words = TheWords();
    Decimal state(start);
    const char* strings[] = {m_bCommandLine ? words.commandLine : words.dialog,
                             start == CLockRegistry::kUnknown ? words.unknownState : state.text,
                             words.passwordSources[source]};
    // A lock compares no password.
    Report(id, strings, id == kEventLocked ? 2 : 3);
}

void CLockDlg::AuditRefused(bool lock, int exitCode) {
    const Words& words = TheWords();
    Decimal status(exitCode);
    const char* strings[] = {m_bCommandLine ? words.commandLine : words.dialog, lock ? words.lock : words.unlock,
                             status.text, exitCode == kExitPasswordTooLong ? words.tooLong : words.notShiftJis};
    Report(kEventPasswordRefused, strings, 4);
}

void CLockDlg::AuditWriteFailed(bool lock, bool pass, long error) {
    const Words& words = TheWords();
    Decimal code(error);
    const char* note = !lock ? words.passwordUnchanged : pass ? words.passwordNotStored : words.newPasswordStored;
    // The value's name as the registry spells it, in every language.
    const char* strings[] = {m_bCommandLine ? words.commandLine : words.dialog, lock ? words.lock : words.unlock,
                             pass ? "Pass" : "start", code.text, note};
    Report(kEventWriteFailed, strings, 5);
}

void CLockDlg::Report(uint32_t id, const char* const* strings, size_t count) {
    // Neither result is consulted: the operation's outcome stands as it is without the log.
    if (ShouldRegisterEventSource(evlog::QueryRegistration())) evlog::Register();
    evlog::Report(TypeOf(id), id, strings, count);
}
