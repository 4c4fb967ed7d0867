#pragma once
// How long an unattended self-check run stays up.

namespace vantrel {

// The hold in timer milliseconds: seconds × 1000 rounded half to even. The command line lets
// any finite number through: a negative hold ends at once (0), and one beyond the timer's
// range waits as long as a timer can.
int hold_milliseconds(double seconds);

} // namespace vantrel
