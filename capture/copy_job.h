#pragma once
// The copy job that the capture worker runs after a selection: cut the selection out of the
// full-resolution grab, make its preview in multi-screenshot mode, and hand the crop to the
// clipboard write the caller passes in. It reads nothing but its inputs and answers with one
// record.
#include "capture/capture_rules.h"
#include "collection/capture_session.h"
#include "image/image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

// Everything the job needs, taken by value at the release.
struct CopyRequest {
    Image shot;          // the grab at full resolution
    ScreenBounds bounds; // the virtual screen the grab covers
    int left = 0;        // the selection's screen edges, sorted, not clamped
    int top = 0;
    int right = 0;
    int bottom = 0;
    LocalTimestamp captured_at;
    // The collection's generation at the release when multi-screenshot mode is on; a preview
    // is made only then.
    std::optional<std::uint64_t> session_generation;
    Size thumbnail_limit; // the box a preview must fit in
};

// The payload of "copy_done". A re-copy of a collected screenshot posts the same record with
// only `error` and `elapsed_ms` filled.
struct CopyResult {
    std::optional<Image> crop;      // RGB; absent when cutting failed
    std::optional<Image> thumbnail; // absent outside multi-screenshot mode or on failure
    std::optional<LocalTimestamp> captured_at;
    std::optional<std::uint64_t> session_generation;
    std::optional<std::string> error; // the first failure's text
    double elapsed_ms = 0;
};

// Writes the crop to the clipboard (the caller encodes it and goes through its cleanup
// policy); throws with the text to show when it cannot.
using ClipboardWrite = std::function<void(const Image& crop)>;

// Runs the job in order: the crop (crop_box of the shot's size), the preview when a session
// generation is given, then the write unless `shutting_down` answers true (skipped without an
// error then). The first failure ends the job; what was made before it stays in the result.
// Never throws. The elapsed time covers the whole job, on the steady clock.
CopyResult run_copy_job(CopyRequest request, const std::function<bool()>& shutting_down,
                        const ClipboardWrite& write);

} // namespace vantrel
