#pragma once
// A program started by a native benchmark, owned like a handle: it dies with the benchmark
// (the kernel's parent-death signal, also when the benchmark is killed), and the owner's
// destructor kills and reaps whatever still runs, so no failure leaves it behind. Its
// standard output can be read line by line with a deadline.
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::bench {

class UnixChild {
public:
    // Starts `argv` (argv[0] looked up on PATH); with `read_output` its standard output comes
    // to `read_line`, else it shares the benchmark's.
    explicit UnixChild(const std::vector<std::string>& argv, bool read_output = false) {
        int out[2] = {-1, -1};
        if (read_output && pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127); // the benchmark died before the line above took effect
            }
            if (read_output) {
                dup2(out[1], STDOUT_FILENO);
            }
            execvp(args[0], args.data());
            _exit(127);
        }
        if (read_output) {
            close(out[1]);
            output_ = out[0];
        }
    }
    UnixChild(const UnixChild&) = delete;
    UnixChild& operator=(const UnixChild&) = delete;
    ~UnixChild() {
        kill_now();
        if (output_ >= 0) {
            close(output_);
        }
    }

    // Whether it ended within `limit_ms`; its status is then `status()`.
    bool wait(int limit_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (!reaped_) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_ || r < 0) {
                reaped_ = true;
                status_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            usleep(5000);
        }
        return true;
    }
    int status() const { return status_; }

    void kill_now() {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            reaped_ = true;
        }
    }

    // The next line of its output without the line end; false when none came within
    // `limit_ms` or the output ended. A line is bounded: past 4096 bytes it is cut.
    bool read_line(std::string& line, int limit_ms) {
        line.clear();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (output_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{output_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                return false;
            }
            char c = 0;
            if (read(output_, &c, 1) != 1) {
                return false;
            }
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                return true;
            }
            if (line.size() < 4096) {
                line.push_back(c);
            }
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool reaped_ = false;
    int status_ = -1;
};

} // namespace vantrel::bench
