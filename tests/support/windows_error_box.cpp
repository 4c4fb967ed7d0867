#include "common/windows_text.h"
#include "tests/support/error_box.h"
#include "tests/support/wait_until.h"

#include <windows.h>

#include <chrono>

namespace vantrel::testing {
namespace {

// A message box keeps its text in a static control with id 0xFFFF.
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;

std::string window_text(HWND window) {
    wchar_t buffer[2048] = {};
    GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
    return narrow(buffer);
}

} // namespace

ErrorBoxWatcher::ErrorBoxWatcher(int answer) : answer_(answer), thread_([this] { watch(); }) {}

ErrorBoxWatcher::~ErrorBoxWatcher() {
    stop_ = true;
    thread_.join();
}

std::string ErrorBoxWatcher::last_text() const {
    const std::lock_guard lock(mutex_);
    return texts_.empty() ? std::string() : texts_.back();
}

std::vector<std::string> ErrorBoxWatcher::texts() const {
    const std::lock_guard lock(mutex_);
    return texts_;
}

void ErrorBoxWatcher::watch() {
    while (!stop_) {
        if (HWND box = FindWindowW(L"#32770", L"Vantrel")) {
            HWND text = GetDlgItem(box, MESSAGE_BOX_TEXT_ID);
            {
                const std::lock_guard lock(mutex_);
                texts_.push_back(text ? window_text(text) : std::string());
            }
            ++seen_;
            PostMessageW(box, WM_COMMAND, GetDlgItem(box, answer_) ? answer_ : IDOK, 0);
            // Until it has gone, so one box counts once, however long a busy machine takes.
            wait_until([&] { return stop_ || !IsWindow(box); }, PATIENCE, {},
                       std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace vantrel::testing
