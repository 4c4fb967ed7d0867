// A second process for the instance tests: it takes part in the single-instance protocol
// under a name from its command line and then does the steps it is given, in order.
//
//   instance_holder [--name BASE] [--start-on EVENT] STEP...
//
// Without --name it uses the real name of the user's instance. With --start-on it prints
// "ready" and creates the instance only once the named (manual-reset) event is set. It then
// prints "primary" or "secondary". Steps:
//   signal | signal-quit      signal the primary (activation, respectively quit)
//   wait-exit MS              wait_for_exit(MS): prints "acquired", or "timeout: <message>"
//   poll                      prints "poll:" and the pending requests
//   poll-until-quit           polls every 12 ms, prints each request, stops after "quit"
//   hold-stdin                holds until standard input ends
//   hold-event EVENT          holds until the named event is set
//   hold-ms N                 holds for N milliseconds
//   exit-without-close        prints "exiting" and ends the process without closing
//   hang                      holds until the process is killed
// After the last step it prints "closing" and closes the instance. Failures print
// "error: <message>" and exit with status 1; a bad command line exits with status 2.
#include "common/errors.h"
#include "common/windows_text.h"
#include "instance/windows_instance.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace vantrel {
namespace {

// Unbuffered and without CRT text translation, so that a reader sees each line at once.
void say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

HANDLE open_event(const std::string& name) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, widen(name).c_str());
    if (!event) {
        throw std::runtime_error("cannot open event " + name);
    }
    return event;
}

void wait_for_event(const std::string& name) {
    HANDLE event = open_event(name);
    WaitForSingleObject(event, INFINITE);
    CloseHandle(event);
}

void hold_until_input_ends() {
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &got, nullptr) &&
           got > 0) {
    }
}

std::string requests_line(const std::vector<InstanceRequest>& requests) {
    std::string line = "poll:";
    for (InstanceRequest request : requests) {
        line += " " + std::string(request_text(request));
    }
    return line;
}

void poll_until_quit(WindowsInstance& instance) {
    for (;;) {
        for (InstanceRequest request : instance.poll()) {
            say(std::string(request_text(request)));
            if (request == InstanceRequest::quit) {
                return;
            }
        }
        Sleep(12);
    }
}

int number(const std::string& text) {
    size_t used = 0;
    try {
        const int value = std::stoi(text, &used);
        if (used == text.size() && value >= 0) {
            return value;
        }
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("not a number of milliseconds: " + text);
}

int run(const std::vector<std::string>& args) {
    size_t at = 0;
    auto value = [&]() -> const std::string& {
        if (at + 1 >= args.size()) {
            throw std::invalid_argument(args[at] + " needs a value");
        }
        return args[++at];
    };
    std::optional<std::string> name, start_on;
    for (; at < args.size() && args[at].starts_with("--"); ++at) {
        if (args[at] == "--name") {
            name = value();
        } else if (args[at] == "--start-on") {
            start_on = value();
        } else {
            throw std::invalid_argument("unknown option " + args[at]);
        }
    }
    if (start_on) {
        // Open the event before saying so, so that it cannot be set unseen.
        HANDLE event = open_event(*start_on);
        say("ready");
        WaitForSingleObject(event, INFINITE);
        CloseHandle(event);
    }

    WindowsInstance instance = name ? WindowsInstance(*name) : WindowsInstance();
    say(instance.primary() ? "primary" : "secondary");
    for (; at < args.size(); ++at) {
        const std::string& step = args[at];
        if (step == "signal" || step == "signal-quit") {
            instance.signal(step == "signal-quit");
        } else if (step == "wait-exit") {
            const int timeout = number(value());
            try {
                instance.wait_for_exit(timeout);
                say("acquired");
            } catch (const InstanceTimeout& timeout_error) {
                say(std::string("timeout: ") + timeout_error.what());
            }
        } else if (step == "poll") {
            say(requests_line(instance.poll()));
        } else if (step == "poll-until-quit") {
            poll_until_quit(instance);
        } else if (step == "hold-stdin") {
            hold_until_input_ends();
        } else if (step == "hold-event") {
            wait_for_event(value());
        } else if (step == "hold-ms") {
            Sleep(static_cast<DWORD>(number(value())));
        } else if (step == "exit-without-close") {
            say("exiting");
            ExitProcess(0);
        } else if (step == "hang") {
            Sleep(INFINITE);
        } else {
            throw std::invalid_argument("unknown step " + step);
        }
    }
    say("closing");
    instance.close();
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    try {
        return vantrel::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        vantrel::say(std::string("usage: ") + error.what());
        return 2;
    } catch (const std::exception& error) {
        vantrel::say(std::string("error: ") + error.what());
        return 1;
    }
}
