#pragma once
// Watches for the program's modal error box (a dialog titled "Vantrel"), reads its text and
// presses OK, from a thread of its own, so a test can drive code that shows one. A question
// box gets the answer the test chose.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::testing {

class ErrorBoxWatcher {
public:
    // Presses OK on every box that appears until the watcher goes; on a box that has the
    // button `answer` (IDYES, IDNO), that button instead.
    explicit ErrorBoxWatcher(int answer = 1 /* IDOK */);
    ~ErrorBoxWatcher();
    ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
    ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;

    int boxes_seen() const { return seen_; }
    // The text of the last box seen.
    std::string last_text() const;
    // The texts of every box seen, in order.
    std::vector<std::string> texts() const;

private:
    void watch();
    const int answer_;
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

} // namespace vantrel::testing
