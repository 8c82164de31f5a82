// The kit's times as text, in its own arithmetic of the Gregorian calendar: a record's dates run from 1601 to 9999, past any C library's time_t.
#include "fleet/calendar.h"

#include <cstdio>

#include "fleet/text.h"
#include "store/lock_registry.h"

namespace fleet {
namespace {

// Reads text[at] to text[at + count - 1] unchecked, so the caller must make sure they exist;
// IsTimeText checks the size of 19 first and stops there when it is wrong.
bool Digits(const std::string& text, size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A run of digits already checked (Digits).
int Number(const std::string& text, size_t at, size_t count) {
    long value = 0;
    DecimalOf(text.substr(at, count), count, true, &value);
    return static_cast<int>(value);
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and back (H. Hinnant's).
int64_t DaysOf(int64_t year, unsigned month, unsigned day) {
    // Counts the year from March, so January and February belong to the year before and a leap day
    // falls at its end. Traced: 1970-01-01 gives year 1969, era 4, dayOfEra 135080, and 584388 +
    // 135080 - 719468 = 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// DaysOf(1601, 1, 1) is -134774, so adding this turns a count from 1970 into a count from 1601,
// the FILETIME zero.
const int64_t kDays1601To1970 = 134774;
const uint64_t kTicksPerSecond = 10000000;

}  // namespace

bool IsTimeText(const std::string& text) {
    if (!(text.size() == 19 && Digits(text, 0, 4) && text[4] == '/' && Digits(text, 5, 2) && text[7] == '/' &&
          Digits(text, 8, 2) && text[10] == ' ' && Digits(text, 11, 2) && text[13] == ':' && Digits(text, 14, 2) &&
          text[16] == ':' && Digits(text, 17, 2)))
        return false;
    const int year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
    // The Gregorian leap rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A second of 60 is refused, and so is any year before 1601.
    return year >= 1601 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] && Number(text, 11, 2) <= 23 &&
           Number(text, 14, 2) <= 59 && Number(text, 17, 2) <= 59;
}

std::string LocalTimeText(const sys::LocalTime& t, bool seconds) {
    char text[32];
    // Each value is taken modulo its field's width, so the text is always 19 characters and
    // cutting it to 16 removes only ":SS".
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return std::string(text, seconds ? 19 : 16);
}

std::string UtcText(uint64_t fileTime) {
    // An empty text stands for a count at or past the record's end time.
    if (fileTime >= CLockRegistry::kRecordTimeEnd) return std::string();
    const int64_t seconds = static_cast<int64_t>(fileTime / kTicksPerSecond);
    // Moves the day count to begin at 0000-03-01 for the inverse of DaysOf. An unsigned count is
    // never negative, so no floor is needed. Traced: count 0 gives 584694 days, era 4, dayOfEra
    // 306, month 1, day 1, year 1601.
    const int64_t days = seconds / 86400 - kDays1601To1970 + 719468, rest = seconds % 86400;
    const int64_t era = days / 146097, dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}

bool FileTimeOfUtc(const std::string& text, uint64_t* fileTime) {
    if (!IsTimeText(text)) return false;
    // With year at least 1601 the day count is never negative, so converting it to unsigned ticks
    // keeps its value.
    const int64_t days = DaysOf(Number(text, 0, 4), static_cast<unsigned>(Number(text, 5, 2)),
                                static_cast<unsigned>(Number(text, 8, 2))) + kDays1601To1970;
    const int64_t seconds = days * 86400 + Number(text, 11, 2) * 3600 + Number(text, 14, 2) * 60 + Number(text, 17, 2);
    *fileTime = static_cast<uint64_t>(seconds) * kTicksPerSecond;
    return true;
}

}  // namespace fleet
