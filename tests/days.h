// The summary tests' calendar: day N as a file time, with day 100 the morning after the reports' runs.
#pragma once
#include <cstdint>

namespace testdays {

const uint64_t kTicksPerDay = 864000000000ull;
// 2026/09/05 00:00 UTC: day 100, the summaries' usual day, is 2026/12/14 09:00 in Japan, the
// morning after the runs whose reports say 2026/12/13 08:05:09 by their PCs' clocks.
const uint64_t kDayZero = 134330400000000000ull;
inline uint64_t Day(double day) { return kDayZero + static_cast<uint64_t>(day * kTicksPerDay); }

}  // namespace testdays
