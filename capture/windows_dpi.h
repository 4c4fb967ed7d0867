#pragma once
// The two process-wide Windows calls the capture depends on.
#include "capture/capture_rules.h"

namespace vantrel {

// Makes the process DPI-aware, so that the toolkit's coordinates and the screen grab are
// both in physical pixels. Tries, each only when the one before did not succeed:
// per-monitor v2 awareness, then shcore's per-monitor awareness, then system awareness.
// Never fails; a missing function counts as an unsuccessful attempt.
void enable_dpi_awareness();

// The rectangle around every monitor from the system metrics, in physical pixels.
ScreenBounds virtual_screen();

} // namespace vantrel
