#pragma once
// Hands the requests of later starts to the running program as they come, from a thread of
// its own that sleeps in the system's wait on the two request events: the primary needs no
// timer that polls.
#include "instance/windows_instance.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel {

class InstanceWatch {
public:
    using OnRequest = std::function<void(InstanceRequest)>;
    using OnFailure = std::function<void(const std::string& error)>;

    // Starts the thread ("instance"). It calls `on_request` for every request, quit before
    // settings when both are pending; a failed wait goes to `on_failure` once and ends the
    // watch (the program goes on without requests). Both run on the watch's thread and must
    // not block. The instance must outlive the watch, and is not polled while it runs.
    // Throws SystemError when the thread cannot start.
    InstanceWatch(WindowsInstance& instance, OnRequest on_request, OnFailure on_failure);
    // Stops the thread and waits for it; a request that came meanwhile stays pending.
    ~InstanceWatch();
    InstanceWatch(const InstanceWatch&) = delete;
    InstanceWatch& operator=(const InstanceWatch&) = delete;

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace vantrel
