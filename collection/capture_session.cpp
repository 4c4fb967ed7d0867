#include "collection/capture_session.h"

#include "common/errors.h"

#include <algorithm>

namespace vantrel {

std::int64_t capture_charge(Size image, Size thumbnail) {
    return 4 * (static_cast<std::int64_t>(image.width) * image.height +
                static_cast<std::int64_t>(thumbnail.width) * thumbnail.height);
}

CaptureSession::CaptureSession(std::int64_t memory_limit) : memory_limit_(memory_limit) {}

void CaptureSession::set_enabled(bool enabled) {
    enabled_ = enabled;
    ++generation_;
}

void CaptureSession::clear() {
    items_.clear();
    memory_bytes_ = 0;
    ++generation_;
}

CaptureRecord CaptureSession::add(Image image, Image thumbnail, LocalTimestamp captured_at,
                                  std::uint64_t generation) {
    if (!enabled_ || generation != generation_) {
        return nullptr;
    }
    const std::int64_t charge = capture_charge(image.size(), thumbnail.size());
    if (charge > memory_limit_ - memory_bytes_) {
        throw CollectionFull(COLLECTION_FULL_MESSAGE);
    }
    auto record = std::make_shared<const Capture>(
        Capture{next_number_, captured_at, std::move(image), std::move(thumbnail), charge});
    items_.push_back(record);
    ++next_number_;
    memory_bytes_ += charge;
    return record;
}

CaptureRecord CaptureSession::remove(int number) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [number](const CaptureRecord& r) { return r->number == number; });
    if (it == items_.end()) {
        return nullptr;
    }
    CaptureRecord record = *it;
    memory_bytes_ -= record->memory_bytes;
    items_.erase(it);
    return record;
}

} // namespace vantrel
