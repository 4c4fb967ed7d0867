// The shortcut as the user meets it, timed from outside Wine: a key pressed through the X
// server (XTest) until the X screen shows the 50% shade at three far-apart spots. Each round
// starts, in one desktop and side by side,
//   - vantrel.exe, a portable copy whose saved shortcut is Print Screen, started as
//     windows_program_bench starts it (its settings window, opened at every start, closed
//     once shown, then a second to settle);
//   - overlay_floor.exe --pause, the bare Win32 overlay, which shoots on Pause only;
// then takes the first capture of each after the start ("shortcut_x_first") and `later`
// more of each ("shortcut_x_later"), the two programs alternating and the one that goes first
// changing every round. Both programs' hooks see every key, so each pays the other's hook
// alike. Both are ended at the end of a round, and by this program's end whatever happens
// (they also die with it if it is killed). Prints scripts/bench's sample lines; a missed
// measurement is printed as -1.
//
//   x_shortcut_poller BIN_DIR OVERLAY_FLOOR_EXE [rounds [later]]   (default 8, 6)
//
// Runs inside a Wine session (scripts/wine-session): DISPLAY and WINEPREFIX name it.
#include "bench/samples.h"
#include "bench/unix_child.h"
#include "bench/x_screen.h"
#include "binding/binding_model.h"
#include "runtime/preferences.h"
#include "tests/support/temp_folder.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::ms_since;
using bench::Rgb;

// Set by a signal; every wait below ends on it, so the programs are ended on the way out.
volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) {
    g_stop = 1;
}

void check_stop() {
    if (g_stop) {
        throw std::runtime_error("stopped by a signal");
    }
}

// Whether `done` came true within `limit_ms`, asking every `step_us`.
bool wait_until(const std::function<bool()>& done, int limit_ms, int step_us) {
    const auto start = Clock::now();
    while (!done()) {
        check_stop();
        if (ms_since(start) > limit_ms) {
            return false;
        }
        usleep(static_cast<useconds_t>(step_us));
    }
    return true;
}

void pause_ms(int ms) {
    wait_until([] { return false; }, ms, 10000);
}

bool near(int value, int expected) {
    return value >= expected - 1 && value <= expected + 1;
}

// Three far-apart spots of the desktop, clear of the taskbar, read plain and shaded.
class Spots {
public:
    explicit Spots(bench::XScreen& x)
        : x_(x), at_{{{20, 20},
                      {x.width() - 20, x.height() / 2},
                      {x.width() / 2, x.height() / 3}}} {}

    // Takes the spots' plain colours; they must be bright enough for a half to differ.
    void learn() {
        for (std::size_t i = 0; i < at_.size(); ++i) {
            plain_[i] = read(i);
            if (plain_[i].r + plain_[i].g + plain_[i].b < 30) {
                throw std::runtime_error("a spot reads too dark to show a shade");
            }
        }
    }
    bool plain() {
        return all([&](std::size_t i, const Rgb& c) {
            return near(c.r, plain_[i].r) && near(c.g, plain_[i].g) && near(c.b, plain_[i].b);
        });
    }
    bool shaded() {
        return all([&](std::size_t i, const Rgb& c) {
            return near(c.r, plain_[i].r / 2) && near(c.g, plain_[i].g / 2) &&
                   near(c.b, plain_[i].b / 2);
        });
    }

private:
    Rgb read(std::size_t i) { return x_.pixel(at_[i][0], at_[i][1]); }
    bool all(const std::function<bool(std::size_t, const Rgb&)>& test) {
        for (std::size_t i = 0; i < at_.size(); ++i) {
            if (!test(i, read(i))) {
                return false;
            }
        }
        return true;
    }

    bench::XScreen& x_;
    std::array<std::array<int, 2>, 3> at_;
    std::array<Rgb, 3> plain_{};
};

class Poller {
public:
    Poller(const fs::path& bin, fs::path floor_exe, int later)
        : floor_exe_(std::move(floor_exe)), later_(later), spots_(x_) {
        for (const char* file : {"vantrel.exe", "desktop-interface.json"}) {
            fs::copy_file(bin / file, folder_.path() / file);
        }
        fs::copy(bin / "lib", folder_.path() / "lib", fs::copy_options::recursive);
        Preferences(folder_.path()).save_binding(Binding::key("print_screen"));
        // Keys go where the pointer is: inside Wine's desktop, over no window of ours.
        x_.move_pointer(x_.width() / 2, x_.height() / 2);
    }

    void round(int index) {
        bench::UnixChild vantrel({"wine", exe().string()});
        if (!settings_window_closed()) {
            std::fprintf(stderr, "x_shortcut_poller: vantrel.exe showed no settings window\n");
        }
        bench::UnixChild floor({"wine", floor_exe_.string(), "--pause"}, true);
        std::string line;
        if (!floor.read_line(line, 30000) || line != "ready") {
            throw std::runtime_error("overlay_floor.exe did not get ready");
        }
        pause_ms(1000); // a start settles before the first capture, as in use
        spots_.learn();
        const bool vantrel_first = index % 2 == 0;
        for (int i = 0; i <= later_; ++i) {
            const char* figure = i == 0 ? "shortcut_x_first" : "shortcut_x_later";
            const bool vantrel_now = (i % 2 == 0) == vantrel_first;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == vantrel_now) {
                    bench::project(figure, capture(bench::XKey::print_screen));
                } else {
                    bench::floor(figure, capture(bench::XKey::pause));
                }
            }
        }
        floor.kill_now(); // it has nothing to save, and the X keyboard has no F14 to end it
        bench::UnixChild quit({"wine", exe().string(), "--quit-existing"});
        if (!quit.wait(20000) || !vantrel.wait(20000)) {
            std::fprintf(stderr, "x_shortcut_poller: vantrel.exe did not end on --quit-existing\n");
        }
    } // what has not ended by now is killed here

private:
    fs::path exe() const { return folder_.path() / "vantrel.exe"; }

    // The settings window opens at every start, after the listeners and the tray icon;
    // closed, it hides and the program runs on in the tray.
    bool settings_window_closed() {
        bench::XScreen::WindowId settings = 0;
        if (!wait_until([&] { return (settings = x_.find_shown("Vantrel", "vantrel.exe")); }, 30000,
                        20000)) {
            return false;
        }
        pause_ms(1000);
        x_.close(settings);
        return wait_until([&] { return !x_.find_shown("Vantrel", "vantrel.exe"); }, 10000, 20000);
    }

    // One capture: from the plain screen, the key until the spots read shaded (ms, or -1),
    // then Escape and back to plain.
    double capture(bench::XKey key) {
        if (!wait_until([&] { return spots_.plain(); }, 3000, 1000)) {
            return -1;
        }
        const auto start = Clock::now();
        x_.tap(key);
        const bool shaded = wait_until([&] { return spots_.shaded(); }, 5000, 500);
        const double ms = shaded ? ms_since(start) : -1;
        pause_ms(150);
        x_.tap(bench::XKey::escape);
        if (!wait_until([&] { return spots_.plain(); }, 3000, 1000)) {
            x_.tap(bench::XKey::escape); // the overlay had not taken the keyboard yet
            wait_until([&] { return spots_.plain(); }, 3000, 1000);
        }
        pause_ms(150);
        return ms;
    }

    testing::TempFolder folder_;
    fs::path floor_exe_;
    int later_;
    bench::XScreen x_;
    Spots spots_;
};

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: x_shortcut_poller BIN_DIR OVERLAY_FLOOR_EXE [rounds [later]]\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = vantrel::on_signal;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(s, &action, nullptr);
    }
    const int rounds = vantrel::bench::count_argument(argc, argv, 3, 8);
    const int later = vantrel::bench::count_argument(argc, argv, 4, 6);
    try {
        vantrel::Poller poller(argv[1], argv[2], later);
        for (int r = 0; r < rounds; ++r) {
            poller.round(r);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "x_shortcut_poller: %s\n", error.what());
        return 1;
    }
}
