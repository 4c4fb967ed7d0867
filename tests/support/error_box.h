#pragma once
// Watches for the program's modal error box (a dialog titled "Vantrel"), reads its text and
// presses OK, from a thread of its own, so a test can drive code that shows one.
#include <atomic>
#include <string>
#include <thread>

namespace vantrel::testing {

class ErrorBoxWatcher {
public:
    // Presses OK on every box that appears until the watcher goes.
    ErrorBoxWatcher();
    ~ErrorBoxWatcher();
    ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
    ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;

    int boxes_seen() const { return seen_; }
    // The text of the last box seen.
    std::string last_text() const;

private:
    void watch();
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    mutable std::atomic<std::string*> last_{nullptr};
    std::thread thread_;
};

} // namespace vantrel::testing
