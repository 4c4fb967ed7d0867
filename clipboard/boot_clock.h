#pragma once
// A monotonic clock that keeps counting while the computer sleeps or hibernates, so a
// deadline on it falls due at the first check after waking. windows_boot_clock.cpp and
// posix_boot_clock.cpp implement it.
namespace vantrel {

// Seconds since an arbitrary fixed point (the system's start).
double boot_clock_seconds();

} // namespace vantrel
