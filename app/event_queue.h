#pragma once
// A thread-safe, unbounded first-in first-out queue. Any thread puts; putting never blocks
// on a consumer. Only the UI thread takes, without waiting.
//
// A consumer that sleeps until there is work sets a wake: it is called (outside the lock) by
// the put that finds the queue empty, so an idle consumer is woken once per burst, and a
// consumer that drains until empty never misses an item.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace vantrel {

template <class T> class EventQueue {
public:
    void put(T item) {
        bool was_empty = false;
        {
            std::lock_guard lock(mutex_);
            was_empty = items_.empty();
            items_.push_back(std::move(item));
        }
        if (was_empty && wake_) {
            wake_();
        }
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

    // Set by the consumer before other threads put, and cleared only once they have stopped
    // putting; the wake must not block. Wakes at once when items are already waiting.
    void set_wake(std::function<void()> wake) {
        wake_ = std::move(wake);
        if (wake_ && !empty()) {
            wake_();
        }
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
    std::function<void()> wake_;
};

} // namespace vantrel
