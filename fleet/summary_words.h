// The summary's words in the administrator's language, and the one table of its columns and groups that the console table, the CSV and the page share.
#pragma once
#include <cstddef>
#include <string>

namespace fleet {

// Every word, heading, note and message the summary shows, and the usage of the kit's program. The report files' own words are a
// format and never change; these are what a person reads.
enum class Word {
    kLang,  // the page's language tag
    // The groups, in the order of Group, then what each holds (the legend).
    kGroupNotLocked, kGroupNoReport, kGroupStillLocked, kGroupDeviceInUse, kGroupUnknown, kGroupOtherPassword, kGroupFoundNotLocked,
    kGroupUnlocked, kGroupUnlockedUntil, kGroupLocked,
    kHoldsNotLocked, kHoldsNoReport, kHoldsStillLocked, kHoldsDeviceInUse, kHoldsUnknown, kHoldsOtherPassword, kHoldsFoundNotLocked,
    kHoldsUnlocked, kHoldsUnlockedUntil, kHoldsLocked,
    // What to do about each group, for the page's first lines.
    kDoNotLocked, kDoNoReport, kDoStillLocked, kDoDeviceInUse, kDoUnknown, kDoOtherPassword, kDoFoundNotLocked, kDoUnlocked,
    kDoUnlockedUntil, kDoLocked,
    // The columns, in the order of Column.
    kColPc, kColGroup, kColState, kColLock, kColCheck, kColAtStart, kColPassword, kColAge, kColReported, kColPcClock,
    kColUnlockedBy, kColUnlockedAt, kColUnlockedHow, kColLockedAt, kColListed, kColNote,
    // The fields' words.
    kStateLocked, kStateNotLocked, kStateUnknown, kStateNoReport, kStateUnreadable,
    kPasswordGiven, kPasswordOther, kPasswordUnreadable, kPasswordUnknown, kPasswordNotChanged,
    kWayDialog, kWayCommandLine, kAgeStale, kAgeFuture, kListedYes, kListedNo,
    // The notes.
    kRefusedArguments, kRefusedCodePage, kRefusedPasswordFile, kNoteStillLocked, kNoteOwnUnlock, kNoteUnlockedBy,
    kNoteNotUnlockedSince, kNoteNoUnlock, kNoteDeviceInUse, kNoteDeviceUnknown, kNoteNotListed, kNoteSeparator, kOwnUnlockBy,
    kNoteUnlockedUntil, kNoteUntilPassed, kNoteUntilMissed, kNoteUntilNoKit,
    // The counts line.
    kCount, kCountSeparator, kCountStale, kCountNotListed, kCountPcs, kCountEnd, kCountFuture,
    // Times.
    kZone,
    // The page.
    kTitle, kHeading, kIntro, kTimesIn, kFirstHeading, kAllLocked, kFirstItem, kFirstStale, kFirstFuture, kFirstMore, kGroupsHeading, kPcsHeading,
    kHistoryHeading, kHistoryToDo, kHistoryStale, kHistoryPcs, kHistoryNote,
    // Messages.
    kUsage, kNotUnderstood, kFleetUsage, kStartUsage, kNoFolder, kNotAFolder, kNotListed, kNoReportIn, kListUnread, kListBadLines, kListMore, kListEmpty, kNotWritten,
    kHistoryNoFolder, kHistoryBusy, kHistoryError, kHistoryUnread, kHistoryTooLarge, kHistoryNotOurs, kHistoryTrimmed,
    kHistoryUnsound,
    // The start-up run's lines.
    kSayStateUnknown, kSayTooLongLocked, kSayTooLongNotLocked, kSayLockedAgain, kSayNotLockedAgain, kSayLocked,
    kSayGivenUnknown, kSayGivenOther, kSayUnlocked, kSayNotUnlocked, kSayChanged, kSayChangeUnreadable, kSayChangeOther,
    kSayNotChanged, kSayNotLocked, kSayUnsupportedWindows, kSayNotAdministrator, kSayNoProgram, kSayDeviceInUse,
    kSayDeviceErrorUnknown, kSayDeviceStateUnknown, kSayNotCopied, kSayNoKovalith, kSayNotRemoved, kSayReportNotWritten,
    kSayPasswordFile, kFileCodePage, kFileLines, kFileBlank, kFileQuote, kFileUnread, kFileTooLarge, kSayUntil, kSayUntilPassed, kSayMovedAside,
    kSayStartOnly, kSayNotUnlockedFor, kSayBlankAtEnd,
    // Between a note that ends a sentence and the one after it.
    kNoteSentenceSeparator,
    kWordCount
};

// The summary's language: Japanese where the system's code page is 932, as the events choose
// theirs; English elsewhere.
enum class Language { kJapanese, kEnglish };
Language SummaryLanguage();
// A word in a language, code page 932; never null.
const char* WordIn(Language language, Word word);
// A word in the summary's language.
const char* Phrase(Word word);
// The word with %1, %2... replaced by the texts given, in the summary's language. The texts are
// put in as they are: a % in them is never read as a place.
std::string PhraseWith(Word word, const std::string& a1 = std::string(), const std::string& a2 = std::string(),
                 const std::string& a3 = std::string(), const std::string& a4 = std::string());

// The columns the summary shows, in their one order: where each appears and how wide the
// console table makes it at the least.
enum class Column {
    kPc, kGroup, kState, kLock, kCheck, kAtStart, kPassword, kAge, kReported, kPcClock, kUnlockedBy, kUnlockedAt,
    kUnlockedHow, kLockedAt, kListed, kNote
};
struct ColumnSpec {
    Column column;
    Word header;
    size_t tableWidth;  // 0: not in the console table; the note, last, stands on a line of its own
    bool csv, page;
};
extern const ColumnSpec kColumns[];
extern const size_t kColumnCount;

// The groups' looks, in the order of Group: the page's class, its colour, the mark that prints
// where the colour does not, and its words.
struct GroupSpec {
    const char* cssClass;
    const char* colour;  // the background
    const char* edge;    // a darker one, for borders, which print
    const char* mark;    // ASCII: the same in both languages
    Word name, holds, todo;
    bool first;          // among what needs doing first
    bool toDo;           // a PC in it makes the summary's exit status kSummaryToDo
};
extern const GroupSpec kGroups[];
extern const size_t kGroupCount;

}  // namespace fleet
