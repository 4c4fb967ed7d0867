#include "capture/local_time.h"

#include <windows.h>

#include <cmath>
#include <cstdint>

namespace vantrel {
namespace {

std::int64_t filetime_ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

} // namespace

// The offset is the difference between the system's local reading of this UTC moment and
// the moment itself, so it follows the zone's rules for today (daylight saving time). When
// the system cannot convert, the time is reported as UTC.
LocalTimestamp local_time_now() {
    const auto now = std::chrono::system_clock::now();
    FILETIME utc_file;
    GetSystemTimeAsFileTime(&utc_file);
    SYSTEMTIME utc;
    SYSTEMTIME local;
    FILETIME local_file;
    if (!FileTimeToSystemTime(&utc_file, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &local_file)) {
        return {now, std::chrono::minutes(0)};
    }
    // 100-nanosecond ticks; both readings drop the same sub-millisecond part.
    const double minutes =
        static_cast<double>(filetime_ticks(local_file) - filetime_ticks(utc_file)) / 600e6;
    return {now, std::chrono::minutes(static_cast<int>(std::lround(minutes)))};
}

} // namespace vantrel
