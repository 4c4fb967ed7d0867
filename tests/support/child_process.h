#pragma once
// A program started by a test, with its standard output and error captured. The process is
// terminated when the handle goes and it still runs, so a failing test leaves nothing behind.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::testing {

class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;

    unsigned long pid() const;
    bool running() const;
    // The exit status, or nothing when `timeout_ms` passed first. The calling thread's
    // messages are dispatched while it waits.
    std::optional<int> wait(int timeout_ms);
    void terminate();
    // Everything the program wrote so far (all of it once it has exited and `wait` returned).
    std::string standard_output() const;
    std::string standard_error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct Finished {
    int status = -1;
    std::string standard_output;
    std::string standard_error;
};

// Runs a program to its end; fails the calling test (and kills the program) after
// `timeout_ms`.
Finished run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     int timeout_ms = 30000);

} // namespace vantrel::testing
