#include "common/windows_error.h"
#include "common/windows_handle.h"
#include "common/windows_text.h"
#include "tests/support/child_process.h"
#include "tests/support/message_wait.h"

#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <windows.h>

namespace vantrel::testing {
namespace {

// Windows' quoting rules for one argument of a command line.
std::wstring quote(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
            out += c;
            backslashes = 0;
        } else {
            out.append(backslashes, L'\\');
            out += c;
            backslashes = 0;
        }
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

struct Pipe {
    UniqueHandle read;
    UniqueHandle write; // inherited by the child
};

Pipe make_pipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        throw_last_error("CreatePipe");
    }
    Pipe pipe{UniqueHandle(read), UniqueHandle(write)};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

} // namespace

struct ChildProcess::State {
    UniqueHandle process;
    UniqueHandle thread;
    DWORD pid = 0;
    mutable std::mutex mutex;
    std::string out, err;
    std::thread out_reader, err_reader;

    void read_all(const UniqueHandle& pipe, std::string& into) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(pipe.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            std::lock_guard lock(mutex);
            into.append(buffer, got);
        }
    }
};

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments)
    : state_(std::make_unique<State>()) {
    std::wstring command_line = quote(program.wstring());
    for (const auto& argument : arguments) {
        command_line += L" " + quote(widen(argument));
    }
    Pipe out = make_pipe(), err = make_pipe();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.write.get();
    startup.hStdError = err.write.get();
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(program.wstring().c_str(), command_line.data(), nullptr,
                                        nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    if (!started) {
        throw_last_error("could not start " + program.string());
    }
    state_->process.reset(info.hProcess);
    state_->thread.reset(info.hThread);
    state_->pid = info.dwProcessId;
    // Only the child holds the write ends now: the pipes end when it does.
    out.write.reset();
    err.write.reset();
    State* state = state_.get();
    state->out_reader =
        std::thread([state, pipe = std::move(out.read)] { state->read_all(pipe, state->out); });
    state->err_reader =
        std::thread([state, pipe = std::move(err.read)] { state->read_all(pipe, state->err); });
}

ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

ChildProcess::~ChildProcess() {
    if (!state_) {
        return;
    }
    terminate();
    if (state_->out_reader.joinable()) {
        state_->out_reader.join();
    }
    if (state_->err_reader.joinable()) {
        state_->err_reader.join();
    }
}

unsigned long ChildProcess::pid() const {
    return state_->pid;
}

bool ChildProcess::running() const {
    return WaitForSingleObject(state_->process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<int> ChildProcess::wait(int timeout_ms) {
    // A test that owns windows (a clipboard owner) keeps answering their messages meanwhile.
    if (!wait_dispatching_messages(state_->process.get(), static_cast<unsigned long>(timeout_ms))) {
        return std::nullopt;
    }
    // The pipes close once every holder of their write ends has gone.
    if (state_->out_reader.joinable()) {
        state_->out_reader.join();
    }
    if (state_->err_reader.joinable()) {
        state_->err_reader.join();
    }
    DWORD status = 0;
    GetExitCodeProcess(state_->process.get(), &status);
    return static_cast<int>(status);
}

void ChildProcess::terminate() {
    if (running()) {
        TerminateProcess(state_->process.get(), 99);
        WaitForSingleObject(state_->process.get(), 5000);
    }
}

std::string ChildProcess::standard_output() const {
    std::lock_guard lock(state_->mutex);
    return state_->out;
}

std::string ChildProcess::standard_error() const {
    std::lock_guard lock(state_->mutex);
    return state_->err;
}

Finished run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     int timeout_ms) {
    ChildProcess child(program, args);
    Finished finished;
    if (auto status = child.wait(timeout_ms)) {
        finished.status = *status;
    } else {
        ADD_FAILURE() << program << " did not end within " << timeout_ms << " ms";
        child.terminate();
        child.wait(5000);
    }
    finished.standard_output = child.standard_output();
    finished.standard_error = child.standard_error();
    return finished;
}

} // namespace vantrel::testing
