#pragma once
// The screenshot collection of multi-screenshot mode: numbered records kept in memory under
// a byte budget, with a generation that turns away crops begun before the last switch or
// clear. Used on the UI thread only.
#include "image/image.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantrel {

inline constexpr std::int64_t DEFAULT_COLLECTION_LIMIT = 256LL * 1024 * 1024;
inline constexpr const char* COLLECTION_FULL_MESSAGE =
    "The screenshot collection is full. Remove screenshots or clear it to keep more.";

// A moment together with the UTC offset of the local time then, so it can be shown in the
// local time of its own day: the wall clock reads utc + utc_offset.
struct LocalTimestamp {
    std::chrono::system_clock::time_point utc;
    std::chrono::minutes utc_offset{0};
    friend bool operator==(const LocalTimestamp&, const LocalTimestamp&) = default;
};

// One collected screenshot; shared and never changed once made.
struct Capture {
    int number = 0;
    LocalTimestamp captured_at;
    Image image;     // the full crop, RGB
    Image thumbnail; // its preview, RGB
    std::int64_t memory_bytes = 0;
};

using CaptureRecord = std::shared_ptr<const Capture>;

// The budget charge of a record: 4 bytes per pixel of the crop and of its preview,
// whatever the images really occupy.
std::int64_t capture_charge(Size image, Size thumbnail);

class CaptureSession {
public:
    explicit CaptureSession(std::int64_t memory_limit = DEFAULT_COLLECTION_LIMIT);

    bool enabled() const noexcept { return enabled_; }
    std::uint64_t generation() const noexcept { return generation_; }
    const std::vector<CaptureRecord>& items() const noexcept { return items_; }
    int next_number() const noexcept { return next_number_; }
    std::int64_t memory_bytes() const noexcept { return memory_bytes_; }
    std::int64_t memory_limit() const noexcept { return memory_limit_; }

    // Stores the switch and advances the generation, even when the value stays the same.
    void set_enabled(bool enabled);
    // Drops every record and advances the generation; the mode and the numbering stay.
    void clear();
    // The new record, or null when the mode is off or `generation` is no longer current.
    // Throws CollectionFull (COLLECTION_FULL_MESSAGE) when the record would take the total
    // past the limit; nothing changes then. Reaching the limit exactly is allowed.
    CaptureRecord add(Image image, Image thumbnail, LocalTimestamp captured_at,
                      std::uint64_t generation);
    // The removed record, or null when none has that number. The generation stays.
    CaptureRecord remove(int number);

private:
    bool enabled_ = false;
    std::uint64_t generation_ = 0;
    std::vector<CaptureRecord> items_;
    int next_number_ = 1;
    std::int64_t memory_bytes_ = 0;
    std::int64_t memory_limit_;
};

} // namespace vantrel
