// The kit's times as text: YYYY/MM/DD HH:MM:SS of this PC's clock or of UTC, and FILETIME counts to and from them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/system.h"

namespace fleet {

// A FILETIME count (UTC) as the report's UTC fields write it, and back; false for a count past
// the year 9999, and for a text that is no such time.
std::string UtcText(uint64_t fileTime);
bool FileTimeOfUtc(const std::string& text, uint64_t* fileTime);
// A time of this PC's clock as the kit writes it: YYYY/MM/DD HH:MM:SS, or without the seconds.
std::string LocalTimeText(const sys::LocalTime& time, bool seconds);
// Whether a text is a time as the kit writes its times: YYYY/MM/DD HH:MM:SS, one a clock can show
// (SYSTEMTIME: from the year 1601 on).
bool IsTimeText(const std::string& text);

}  // namespace fleet
