// The built vantrel.exe measured from outside, as a user meets it, against bare programs
// started and driven the same way. Each round starts, in turn:
//   - vantrel.exe, a portable copy whose saved shortcut is Print Screen: the time from its
//     start until its tray icon shows ("startup"); after its settings window is closed,
//     Print Screen until the whole screen reads shaded, polled from here, for the first
//     capture after the start and the later ones ("shortcut_first", "shortcut_later");
//     its memory: the peak during the first capture above the idle level, what the first
//     capture keeps, then a series of captures (each shortcut, overlay, Escape) with each
//     one's peak and the growth over the series ("memory_*", MiB);
//     then its CPU time over a quiet stretch, in percent of one core ("idle_cpu", and
//     beside it GetProcessTimes' view and wineserver's time meanwhile);
//   - overlay_floor.exe, which on the same key copies the screen with BitBlt and shows it
//     halved in one topmost window: the floor of the shortcut figures;
//   - tk_floor.exe, a bare static-Tk program with a stock tray icon: the floor of "startup",
//     until its icon shows, read from the screen as the program's is;
//   - window_floor.exe, a bare Win32 window: the floor of "startup_win32".
// A flat-coloured window of this program lies under everything, the taskbar left clear.
// Prints scripts/bench's sample lines; missed measurements are printed as -1.
//
//   windows_program_bench [rounds [captures [idle_seconds [series]]]]  (default 3, 6, 7, 50)
//
// A series of 0 leaves the memory figures out (scripts/idle-cpu runs one round so).
#include "bench/samples.h"
#include "bench/windows_screen_pixel.h"
#include "bench/windows_unix_cpu.h"
#include "bench/windows_unix_memory.h"
#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/program_dir.h"
#include "runtime/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/windows_test_window.h"
#include "tests/support/windows_tray_probe.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <windows.h>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::ms_since;
using testing::ChildProcess;
using testing::visible_window_of;

constexpr std::uint32_t SCREEN = 0xc8783c; // (200, 120, 60)
constexpr std::uint32_t SHADED = 0x643c1e; // every value halved
constexpr int TASKBAR_CLEARANCE = 40;

void run_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

void pump_for(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        run_messages();
        Sleep(1);
    } while (Clock::now() < end);
}

// Whether `done` came true within `limit_ms`; this thread's messages run meanwhile (a
// program taking the focus sends the backdrop some and waits for the answer).
bool wait_until(const std::function<bool()>& done, int limit_ms, int step_ms = 2) {
    const auto start = Clock::now();
    while (!done()) {
        if (ms_since(start) > limit_ms) {
            return false;
        }
        run_messages();
        Sleep(static_cast<DWORD>(step_ms));
    }
    return true;
}

void tap(WORD vk) {
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// The flat colour under everything else, as a window of this program.
class Backdrop {
public:
    explicit Backdrop(const ScreenBounds& screen) {
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = DefWindowProcW;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.hbrBackground = brush_;
        cls.lpszClassName = L"VantrelProgramBenchBackdrop";
        RegisterClassExW(&cls);
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, cls.lpszClassName, L"", WS_POPUP, screen.x,
                                screen.y, screen.width, screen.height - TASKBAR_CLEARANCE, nullptr,
                                nullptr, cls.hInstance, nullptr);
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
    }
    ~Backdrop() {
        DestroyWindow(hwnd_);
        DeleteObject(brush_);
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

private:
    HBRUSH brush_ = CreateSolidBrush(RGB(200, 120, 60));
    HWND hwnd_ = nullptr;
};

// The notification area's first cell, compared with how it looked before any icon of ours.
class TrayCell {
public:
    TrayCell() : cell_(bounds(testing::first_icon_cell())), empty_(grab_screen(cell_)) {}
    bool shows_icon() const {
        const Image now = grab_screen(cell_);
        return std::memcmp(now.data(), empty_.data(), empty_.size_bytes()) != 0;
    }

private:
    static ScreenBounds bounds(const RECT& r) {
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    ScreenBounds cell_;
    Image empty_;
};

// The shortcut figures: `count` captures, each from the plain backdrop to the shaded screen
// at two far-apart points, then Escape and back.
class Shortcut {
public:
    explicit Shortcut(const ScreenBounds& s)
        : a_{s.x + 20, s.y + 20}, b_{s.x + s.width - 20, s.y + s.height / 2} {}

    // `after_first` runs once the first capture has ended and the screen reads plain again.
    void measure(const char* side, int count, const std::function<void()>& after_first = {}) {
        for (int i = 0; i < count; ++i) {
            wait_for(SCREEN, 3000);
            const auto start = Clock::now();
            tap(VK_SNAPSHOT);
            const bool shaded = wait_for(SHADED, 5000);
            bench::sample(i == 0 ? "shortcut_first" : "shortcut_later", side,
                          shaded ? ms_since(start) : -1);
            pump_for(150);
            tap(VK_ESCAPE);
            wait_for(SCREEN, 3000);
            pump_for(150);
            if (i == 0 && after_first) {
                after_first();
            }
        }
    }

    // One capture, untimed and at a brisk user's pace: shortcut, shaded screen, Escape,
    // plain screen. A shortcut that goes unanswered counts as missed: the table shows the
    // count, which should be 0.
    bool capture_and_escape() {
        if (!wait_for(SCREEN, 3000)) {
            return false;
        }
        pump_for(100);
        tap(VK_SNAPSHOT);
        const bool shaded = wait_for(SHADED, 5000);
        pump_for(50);
        tap(VK_ESCAPE);
        if (wait_for(SCREEN, 2000)) {
            return shaded;
        }
        tap(VK_ESCAPE); // the overlay had not taken the keyboard yet
        return wait_for(SCREEN, 3000) && shaded;
    }

private:
    bool wait_for(std::uint32_t colour, int limit_ms) {
        return wait_until(
            [&] { return pixel_.at(a_.x, a_.y) == colour && pixel_.at(b_.x, b_.y) == colour; },
            limit_ms, 0);
    }
    ScreenPixel pixel_;
    POINT a_, b_;
};

double cpu_ms(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return -1;
    }
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

class ProcessHandle {
public:
    explicit ProcessHandle(unsigned long pid)
        : handle_(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)) {}
    ~ProcessHandle() {
        if (handle_) {
            CloseHandle(handle_);
        }
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The program's memory three ways: anonymous resident pages and the data segment (private
// writable mappings, committed or not yet touched) as Linux counts them, and PrivateUsage
// as Wine reports it to another process. Values are bytes, -1 where unreadable.
class ProgramMemory {
public:
    struct Level {
        double rss_anon, vm_data, private_usage, rss;
    };
    ProgramMemory(HANDLE process, std::optional<int> unix_pid)
        : process_(process), unix_pid_(unix_pid) {}

    Level level() const {
        return {status("RssAnon"), status("VmData"), bench::private_usage_bytes(process_),
                status("VmRSS")};
    }
    // The resident size from now on peaks at VmHWM; false when Linux's peak cannot be reset.
    bool reset_peak() const { return unix_pid_ && bench::reset_unix_peak(*unix_pid_); }
    double peak() const { return status("VmHWM"); }

private:
    double status(const char* name) const {
        return unix_pid_ ? bench::unix_status_bytes(*unix_pid_, name) : -1;
    }
    HANDLE process_;
    std::optional<int> unix_pid_;
};

// `later - earlier` in MiB, or -1 (a missed sample) when either could not be read.
double mib_between(double earlier, double later) {
    return earlier >= 0 && later >= 0 ? (later - earlier) / (1024.0 * 1024.0) : -1;
}

class Bench {
public:
    Bench(int captures, int idle_seconds, int series)
        : captures_(captures), idle_seconds_(idle_seconds), series_(series),
          screen_(virtual_screen()), backdrop_(screen_), shortcut_(screen_) {
        pump_for(500);
        const fs::path bin = program_dir().parent_path() / "bin";
        for (const char* file : {"vantrel.exe", "desktop-interface.json"}) {
            fs::copy_file(bin / file, folder_.path() / file);
        }
        fs::copy(bin / "lib", folder_.path() / "lib", fs::copy_options::recursive);
        Preferences(folder_.path()).save_binding(Binding::key("print_screen"));
    }

    void round() {
        vantrel();
        overlay_floor();
        start_floors();
        // Start-up alone twice more: three samples a round, since one start is noisy.
        for (int i = 0; i < 2; ++i) {
            bool ready = false;
            ChildProcess program = start_program(ready);
            pump_for(500);
            quit(program);
            start_floors();
        }
    }

private:
    fs::path exe() const { return folder_.path() / "vantrel.exe"; }

    void start_floors() {
        tray_floor();
        window_floor("window_floor.exe", L"VantrelWindowFloor", "startup_win32");
    }

    // Starts the program and measures until its tray icon shows; `ready` false when it never
    // does.
    ChildProcess start_program(bool& ready) {
        const auto start = Clock::now();
        ChildProcess program(exe(), {});
        ready = wait_until([&] { return tray_.shows_icon(); }, 30000, 5);
        const double ready_ms = ready ? ms_since(start) : -1;
        bench::project("startup", ready_ms);
        bench::project("startup_win32", ready_ms);
        return program;
    }

    // Asks the program to quit as an installer would, and waits until it and its icon have gone.
    void quit(ChildProcess& program) {
        ChildProcess quit(exe(), {"--quit-existing"});
        quit.wait(20000);
        if (!program.wait(20000)) {
            std::printf("vantrel.exe did not end on --quit-existing\n");
        }
        wait_until([&] { return !tray_.shows_icon(); }, 5000, 20);
    }

    void vantrel() {
        bool ready = false;
        ChildProcess program = start_program(ready);
        // The settings window opens at every start; closed after the tray's "ready" has
        // been handled, it hides and the program runs on in the tray.
        HWND settings = nullptr;
        if (ready &&
            wait_until([&] { return (settings = visible_window_of(program.pid(), L"Vantrel")); },
                       10000)) {
            pump_for(1000);
            PostMessageW(settings, WM_CLOSE, 0, 0);
            wait_until([&] { return !visible_window_of(program.pid(), L"Vantrel"); }, 10000);
        }
        pump_for(1000); // a start settles before the first capture, as in use
        // The Linux process is the one whose command line names this program's folder.
        const auto unix_pid = bench::find_unix_process(folder_.path().filename().string());
        const ProcessHandle process(program.pid());
        const ProgramMemory memory(process.get(), unix_pid);
        const auto idle = memory.level();
        const bool peak_reset = memory.reset_peak();
        ProgramMemory::Level first{};
        shortcut_.measure("project", captures_, [&] {
            if (series_ > 0) {
                bench::project("memory_peak_first",
                               peak_reset ? mib_between(idle.rss, memory.peak()) : -1);
                pump_for(500); // what is freed after the overlay hides has gone
                first = memory.level();
            }
        });
        if (series_ > 0) {
            memory_series(memory, idle, first);
        }

        pump_for(1000);
        idle_cpu(process.get(), unix_pid);
        quit(program);
    }

    // `series_` captures in a row: each one's peak above the resident size just before it,
    // then the levels after the series against those after the first capture and at idle.
    void memory_series(const ProgramMemory& memory, const ProgramMemory::Level& idle,
                       const ProgramMemory::Level& first) {
        for (int i = 0; i < series_; ++i) {
            const double before = memory.level().rss;
            const bool peak_reset = memory.reset_peak();
            const bool done = shortcut_.capture_and_escape();
            bench::project("memory_peak_later",
                           done && peak_reset ? mib_between(before, memory.peak()) : -1);
        }
        pump_for(500);
        const auto last = memory.level();
        bench::project("memory_kept_first", mib_between(idle.rss_anon, first.rss_anon));
        bench::project("memory_growth", mib_between(first.rss_anon, last.rss_anon));
        bench::project("memory_growth_vmdata", mib_between(first.vm_data, last.vm_data));
        bench::project("memory_growth_private",
                       mib_between(first.private_usage, last.private_usage));
        bench::project("memory_idle_rssanon", mib_between(0, idle.rss_anon));
        bench::project("memory_idle_private", mib_between(0, idle.private_usage));
    }

    // The program's CPU over a quiet stretch, in percent of one core: as Linux counts it
    // when /proc can be read, else as GetProcessTimes says; both, and wineserver's share.
    void idle_cpu(HANDLE process, std::optional<int> unix_pid) {
        const char* prefix = std::getenv("WINEPREFIX");
        const auto server = bench::find_unix_process(
            "wineserver", prefix ? std::string("WINEPREFIX=") + prefix + '\0' : std::string());
        const auto now = [&] {
            return std::array<double, 3>{process ? cpu_ms(process) : -1,
                                         unix_pid ? bench::unix_cpu_ms(*unix_pid) : -1,
                                         server ? bench::unix_cpu_ms(*server) : -1};
        };
        const auto before = now();
        const auto start = Clock::now();
        while (ms_since(start) < idle_seconds_ * 1000) {
            run_messages(); // few and far between: this process's own round trips count too
            Sleep(100);
        }
        const auto after = now();
        const double wall = ms_since(start);
        const auto percent = [&](std::size_t i) {
            return before[i] >= 0 && after[i] >= 0 ? 100.0 * (after[i] - before[i]) / wall : -1;
        };
        bench::project("idle_cpu", unix_pid ? percent(1) : percent(0));
        bench::project("idle_cpu_getprocesstimes", percent(0));
        bench::project("idle_cpu_wineserver", percent(2));
    }

    void overlay_floor() {
        const char* event_name = "VantrelProgramBenchFloorReady";
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, event_name);
        ChildProcess floor(program_dir() / "overlay_floor.exe", {event_name});
        wait_until([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }, 30000);
        CloseHandle(ready);
        pump_for(1000);
        shortcut_.measure("floor", captures_);
        tap(VK_F14);
        floor.wait(20000);
    }

    // The static-Tk floor, timed as the program is: until its icon shows in the notification
    // area's first cell. Its window then closes it, and its icon goes with it.
    void tray_floor() {
        const auto start = Clock::now();
        ChildProcess floor(program_dir() / "tk_floor.exe", {});
        const bool shown = wait_until([&] { return tray_.shows_icon(); }, 30000, 5);
        bench::floor("startup", shown ? ms_since(start) : -1);
        HWND window = nullptr;
        if (wait_until([&] { return (window = visible_window_of(floor.pid(), L"VantrelTkFloor")); },
                       10000)) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        floor.wait(10000);
        wait_until([&] { return !tray_.shows_icon(); }, 5000, 20);
        pump_for(300);
    }

    void window_floor(const char* program, const wchar_t* title, const char* figure) {
        const auto start = Clock::now();
        ChildProcess floor(program_dir() / program, {});
        HWND window = nullptr;
        const bool shown =
            wait_until([&] { return (window = visible_window_of(floor.pid(), title)); }, 30000, 1);
        bench::floor(figure, shown ? ms_since(start) : -1);
        if (window) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        floor.wait(10000);
        pump_for(300);
    }

    int captures_;
    int idle_seconds_;
    int series_;
    ScreenBounds screen_;
    Backdrop backdrop_;
    Shortcut shortcut_;
    TrayCell tray_;
    testing::TempFolder folder_;
};

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 3);
    const int captures = vantrel::bench::count_argument(argc, argv, 2, 6, 2);
    const int idle_seconds = vantrel::bench::count_argument(argc, argv, 3, 7);
    const int series = vantrel::bench::count_argument(argc, argv, 4, 50, 0);
    try {
        vantrel::enable_dpi_awareness(); // screen reads in physical pixels, like the program's
        vantrel::Bench bench(captures, idle_seconds, series);
        for (int r = 0; r < rounds; ++r) {
            bench.round();
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "windows_program_bench: %s\n", error.what());
        return 1;
    }
}
