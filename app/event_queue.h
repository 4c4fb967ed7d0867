#pragma once
// A thread-safe, unbounded first-in first-out queue. Any thread puts; putting never blocks
// on a consumer. Only the UI thread takes, without waiting.
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vantrel {

template <class T> class EventQueue {
public:
    void put(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    std::optional<T> try_take() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            return std::nullopt;
        }
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

} // namespace vantrel
