#include "common/errors.h"
#include "common/thread_name.h"
#include "common/windows_error.h"
#include "common/windows_handle.h"
#include "instance/instance_watch.h"

#include <exception>
#include <system_error>
#include <thread>

namespace vantrel {

struct InstanceWatch::Thread {
    UniqueHandle stop; // manual-reset: once set, every later wait sees it
    std::thread thread;
};

namespace {

void watch(WindowsInstance& instance, void* stop, const InstanceWatch::OnRequest& on_request,
           const InstanceWatch::OnFailure& on_failure) noexcept {
    name_this_thread("instance");
    try {
        for (;;) {
            const std::vector<InstanceRequest> requests = instance.wait_for_requests(stop);
            if (requests.empty()) {
                return;
            }
            for (const InstanceRequest request : requests) {
                on_request(request);
            }
        }
    } catch (const std::exception& error) {
        // A wait that failed once fails again: report it once rather than spin.
        try {
            on_failure(error.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

} // namespace

InstanceWatch::InstanceWatch(WindowsInstance& instance, OnRequest on_request, OnFailure on_failure)
    : thread_(std::make_unique<Thread>()) {
    thread_->stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!thread_->stop) {
        throw_last_error("Could not create the instance watch's stop event");
    }
    try {
        thread_->thread = std::thread(watch, std::ref(instance), thread_->stop.get(),
                                      std::move(on_request), std::move(on_failure));
    } catch (const std::system_error& e) {
        throw SystemError(std::string("Could not start the instance thread: ") + e.what(),
                          static_cast<unsigned long>(e.code().value()));
    }
}

InstanceWatch::~InstanceWatch() {
    SetEvent(thread_->stop.get());
    thread_->thread.join();
}

} // namespace vantrel
