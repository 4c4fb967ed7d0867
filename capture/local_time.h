#pragma once
// The wall clock with the local time zone's offset from UTC attached, as a capture records
// it. windows_local_time.cpp and posix_local_time.cpp implement it.
#include "collection/capture_session.h"

namespace vantrel {

// Now, with the offset in force at this moment (daylight saving time included).
LocalTimestamp local_time_now();

} // namespace vantrel
