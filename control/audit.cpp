// AuditTrail: the events' insertion strings in the system's language, and their report.
#include "control/audit.h"

#include <cstdio>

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
    // start other than a number: no value (or no key), a value of another type or size, a key
    // that can't be read.
    const char* startMissing;
    const char* startOtherType;
    const char* startUnreadable;
    // The password an unlock compared with, by where it was found, and where it could not be read.
    const char* machinePassword;
    const char* accountPassword;
    const char* computerPassword;
    const char* noPassword;
    const char* machineUnreadable;
    const char* accountUnreadable;
    const char* computerUnreadable;
    const char* tooLong;
    const char* notShiftJis;
    // What became of the password in 1004.
    const char* newPasswordStored;
    const char* passwordNotStored;
    const char* passwordNoneStored;
    const char* passwordLost;
    const char* passwordWrittenOver;
    const char* passwordUnchanged;
    // Whether the change's record (who, when, how) was written; the error follows the latter.
    const char* recordWritten;
    const char* recordNotWritten;
    const char* recordNotWrittenEnd;
    // The USB storage driver after a lock (1000): loaded for a device plugged in before it, not
    // loaded, or no answer; the latter with the Windows error, or the state, in brackets.
    const char* driverInUse;
    const char* driverNotInUse;
    const char* driverUnknownError;
    const char* driverUnknownState;
    const char* driverUnknownEnd;
    // The relock run's way in, which the Task Scheduler starts at an unlock's end.
    const char* relockTask;
    // 1001's end: none, for an unlock without one.
    const char* noEnd;
    // Why a relock could not be arranged (1005) or did not lock (1006), by AuditTrail::RelockFault.
    const char* faults[8];
};

const Words kJapanese = {
    "ダイアログ",
    "コマンドライン",
    "ブロック",
    "ブロック解除",
    "なし",
    "4 バイトの REG_DWORD 以外",
    "読み取れません",
    "ロックのパスワード（HKLM に保存）",
    "このアカウントのパスワード",
    "コンピュータのパスワード（SYSTEM が保存）",
    "なし（空のパスワード）",
    "読み取れない値（HKLM のロックのパスワード）",
    "読み取れない値（このアカウントのパスワード）",
    "読み取れない値（SYSTEM が保存したコンピュータのパスワード）",
    "127バイトを超えています",
    "シフトJISで表せない文字が含まれています",
    "新しいパスワードを保存しました（ブロックはしていません）",
    "保存できませんでした（前のパスワードのままです）",
    "保存できませんでした（保存されたパスワードはありません）",
    "保存できませんでした（前のパスワードも読めなくなりました）",
    "書き込みましたが、読み戻すと別の値でした（ブロックはしていません）",
    "変更していません",
    "HKLM に保存しました",
    "保存できませんでした（Windows エラー ",
    "）",
    "使用中（ロック前から接続されているデバイスは、取り外すまで使用できます）",
    "停止（ロックはすべてのデバイスに有効です）",
    "確認できません（Windows エラー ",
    "確認できません（サービスの状態 ",
    "）",
    "再ロックのタスク",
    "なし",
    {"タスク スケジューラ（Task Scheduler サービス）が停止しているか、無効です",
     "タスク スケジューラを使用できません",
     "Kovalith.exe を Program Files\\Kovalith（管理者だけが変更できるフォルダ）にコピーできません",
     "ロックに戻す時刻を HKLM に保存できません",
     "タスク『Kovalith Relock』を作成できません",
     "ロックのパスワードが HKLM に保存されていません",
     "start を 4 にできません",
     "タスク『Kovalith Relock』を作成できず、前の解除のタスクも戻せません（前の終了時刻は残り、次の起動時にブロックします）"},
};

const Words kEnglish = {
    "dialog",
    "command line",
    "lock",
    "unlock",
    "missing",
    "not a 4-byte REG_DWORD",
    "unreadable",
    "the lock's (stored in HKLM)",
    "this account's",
    "the computer's (stored by SYSTEM)",
    "none stored (the empty password)",
    "unreadable (the lock's, in HKLM)",
    "unreadable (this account's)",
    "unreadable (the computer's, stored by SYSTEM)",
    "longer than 127 bytes",
    "a character code page 932 can't represent",
    "the new one was stored (nothing was locked)",
    "could not be stored (the one before stays)",
    "could not be stored (none is stored)",
    "could not be stored (the one before can no longer be read)",
    "written, but it reads back as another (nothing was locked)",
    "not changed",
    "stored in HKLM",
    "could not be stored (Windows error ",
    ")",
    "in use (a device connected before the lock stays usable until it is removed)",
    "stopped (the lock holds for every device)",
    "unknown (Windows error ",
    "unknown (service state ",
    ")",
    "relock task",
    "none",
    {"the Task Scheduler service is stopped or disabled",
     "the Task Scheduler can't be used",
     "Kovalith.exe can't be copied to a folder only administrators can change (Program Files\\Kovalith)",
     "the time to lock again can't be stored in HKLM",
     "the task \"Kovalith Relock\" can't be created",
     "no password of the lock's is stored in HKLM",
     "start can't be set to 4",
     "the task Kovalith Relock could not be saved, nor the earlier unlock's task saved again (the earlier end stays: the next start locks)"},
};

const Words& TheWords() { return sys::JapaneseCodePage() ? kJapanese : kEnglish; }

const char* SourceWord(const Words& words, const CLockRegistry::LockPassword& checked) {
    typedef CLockRegistry::PasswordSource Source;
    switch (checked.source) {
    case Source::kMachine: return checked.readable ? words.machinePassword : words.machineUnreadable;
    case Source::kAccount: return checked.readable ? words.accountPassword : words.accountUnreadable;
    case Source::kComputer: return checked.readable ? words.computerPassword : words.computerUnreadable;
    case Source::kNone: break;
    }
    return words.noPassword;
}

const char* OperationWord(const Words& words, contract::Run run) {
    return run == contract::Run::kLock ? words.lock : words.unlock;
}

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

const uint32_t AuditTrail::kEventLocked = EVENT_LOCKED;
const uint32_t AuditTrail::kEventUnlocked = EVENT_UNLOCKED;
const uint32_t AuditTrail::kEventWrongPassword = EVENT_WRONG_PASSWORD;
const uint32_t AuditTrail::kEventPasswordRefused = EVENT_PASSWORD_REFUSED;
const uint32_t AuditTrail::kEventWriteFailed = EVENT_WRITE_FAILED;
const uint32_t AuditTrail::kEventRelockNotArranged = EVENT_RELOCK_NOT_ARRANGED;
const uint32_t AuditTrail::kEventRelockFailed = EVENT_RELOCK_FAILED;

bool ShouldRegisterEventSource(const evlog::Registration& now) {
    // A viewer loads the message file whenever it shows an event, also from another machine:
    // a copy on a share or a stick would tie the log to that medium. A path the value can't
    // hold as it is would name another file. A file of this PC's serves as long as it exists
    // and is a Kovalith with messages at least this one's, whichever copy registered it.
    if (now.programNotOnFixedDisk || now.programPathUnfit) return false;
    return !now.registered || !now.fileExists || !now.fileCurrent;
}

namespace {

// start as the events give it: in decimal, or a word for what it is instead.
struct StartText {
    Decimal number;
    const char* text;
    StartText(const Words& words, const CLockRegistry::StartValue& start) : number(start.value) {
        typedef CLockRegistry::StartValue Start;
        switch (start.kind) {
        case Start::kValue: text = number.text; break;
        case Start::kMissing: text = words.startMissing; break;
        case Start::kOtherType: text = words.startOtherType; break;
        default: text = words.startUnreadable; break;
        }
    }
};

}  // namespace

namespace {

// The record's fate: a word, or the word and the error in brackets.
struct RecordText {
    char buffer[96];
    const char* text;
    RecordText(const Words& words, long error) {
        if (error == 0) {
            text = words.recordWritten;
            return;
        }
        Decimal code(error);
        size_t n = 0;
        for (const char* part : {words.recordNotWritten, code.text, words.recordNotWrittenEnd})
            for (; *part && n + 1 < sizeof buffer; ++part) buffer[n++] = *part;
        buffer[n] = 0;
        text = buffer;
    }
};

}  // namespace

namespace {

// The driver's use as 1000 gives it: a word, or the word and Windows' answer in brackets.
struct DriverText {
    char buffer[96];
    const char* text;
    DriverText(const Words& words, const DriverAnswer& answer) {
        if (answer.use != DriverUse::kUnknown) {
            text = answer.use == DriverUse::kInUse ? words.driverInUse : words.driverNotInUse;
            return;
        }
        const bool error = answer.status.error != 0;
        Decimal code(error ? answer.status.error : static_cast<long>(answer.status.state));
        size_t n = 0;
        for (const char* part : {error ? words.driverUnknownError : words.driverUnknownState, code.text, words.driverUnknownEnd})
            for (; *part && n + 1 < sizeof buffer; ++part) buffer[n++] = *part;
        buffer[n] = 0;
        text = buffer;
    }
};

}  // namespace

void AuditTrail::Locked(const CLockRegistry::StartValue& before, long recorded, const DriverAnswer& use) {
    const Words& words = TheWords();
    StartText start(words, before);
    RecordText record(words, recorded);
    DriverText driver(words, use);
    const char* strings[] = {m_relockRun ? words.relockTask : m_commandLine ? words.commandLine : words.dialog,
                             start.text, record.text, driver.text};
    Log(kEventLocked, strings, 4);
}

void AuditTrail::Unlocked(const CLockRegistry::StartValue& before, const CLockRegistry::LockPassword& checked,
                          long recorded, const char* until) {
    const Words& words = TheWords();
    StartText start(words, before);
    RecordText record(words, recorded);
    const char* end = until ? until : words.noEnd;
    const char* strings[] = {m_commandLine ? words.commandLine : words.dialog, start.text, SourceWord(words, checked),
                             record.text, end};
    Log(kEventUnlocked, strings, 5);
}

void AuditTrail::RelockNotDone(uint32_t id, RelockFault fault, long error, const CString& what) {
    const Words& words = TheWords();
    // A Windows error in decimal; a COM error (an HRESULT of its own) in hexadecimal, as COM's tools give it.
    Decimal code(error);
    char hresult[16];
    const uint32_t bits = static_cast<uint32_t>(error);
    const bool com = error < 0 || error > 0xFFFF;
    if (com) std::snprintf(hresult, sizeof hresult, "0x%08X", static_cast<unsigned>(bits));
    // 1005 names the path that stood in the way, where there is one.
    const char* strings[] = {m_relockRun ? words.relockTask : m_commandLine ? words.commandLine : words.dialog,
                             words.faults[static_cast<int>(fault)], com ? hresult : code.text,
                             what.IsEmpty() ? "-" : what.GetString()};
    Log(id, strings, id == kEventRelockNotArranged ? 4 : 3);
}

void AuditTrail::WrongPassword(const CLockRegistry::StartValue& now, const CLockRegistry::LockPassword& checked) {
    const Words& words = TheWords();
    StartText start(words, now);
    const char* strings[] = {m_commandLine ? words.commandLine : words.dialog, start.text, SourceWord(words, checked)};
    Log(kEventWrongPassword, strings, 3);
}

void AuditTrail::Refused(contract::Run run, int exitCode) {
    const Words& words = TheWords();
    Decimal status(exitCode);
    const char* strings[] = {m_commandLine ? words.commandLine : words.dialog, OperationWord(words, run),
                             status.text, exitCode == kExitPasswordTooLong ? words.tooLong : words.notShiftJis};
    Log(kEventPasswordRefused, strings, 4);
}

void AuditTrail::WriteFailed(contract::Run run, StoredValue value, long error, PasswordFate fate) {
    const Words& words = TheWords();
    Decimal code(error);
    const char* note = fate == PasswordFate::kNewStored     ? words.newPasswordStored
                       : fate == PasswordFate::kNotStored   ? words.passwordNotStored
                       : fate == PasswordFate::kNoneStored  ? words.passwordNoneStored
                       : fate == PasswordFate::kLost        ? words.passwordLost
                       : fate == PasswordFate::kWrittenOver ? words.passwordWrittenOver
                                                            : words.passwordUnchanged;
    // The value's name as the registry spells it, in every language.
    const char* strings[] = {m_commandLine ? words.commandLine : words.dialog, OperationWord(words, run),
                             value == StoredValue::kPass ? "Pass" : "start", code.text, note};
    Log(kEventWriteFailed, strings, 5);
}

void AuditTrail::EnsureEventSource() {
    // The result is not consulted: the operation's outcome stands as it is without the log.
    if (ShouldRegisterEventSource(evlog::QueryRegistration())) evlog::Register();
}

void AuditTrail::Log(uint32_t id, const char* const* strings, size_t count) {
    EnsureEventSource();
    evlog::Report(TypeOf(id), id, strings, count);
}
