// Key to shaded overlay, timed from outside: this driver shows a flat colour over the virtual
// screen, starts a target program, presses F13 with SendInput and polls one screen pixel
// until it reads the colour halved; Escape then hides the overlay and it waits for the colour
// to return. Targets, each started `starts` times for `rounds` captures (the first after a
// start is reported apart):
//   floor - overlay_floor.exe: BitBlt, halve, one topmost window painted with StretchDIBits
//   kept  - overlay_target.exe kept: the grab job and SelectionOverlay kept between captures
//   fresh - overlay_target.exe fresh: the same with a new SelectionOverlay every capture
// Then overlay_target.exe repaints times 60 repaints. Prints medians, p95 and ratios to the
// floor. Run inside a Wine session, e.g.
//   scripts/wine-session -- wine build/windows/bench/overlay_bench.exe [rounds] [starts]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "capture/bench/windows_screen_pixel.h"

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t SCREEN = 0xc8783c; // (200, 120, 60)
constexpr std::uint32_t SHADED = 0x643c1e; // (100, 60, 30)

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void pump(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (Clock::now() < end);
}

void key(WORD vk) {
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(0.95 * v.size()))];
}

// A window of the flat colour over the whole virtual screen, below the overlays.
HWND make_backdrop(RECT screen) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hbrBackground = CreateSolidBrush(RGB(200, 120, 60));
    cls.lpszClassName = L"VantrelOverlayBenchBackdrop";
    RegisterClassExW(&cls);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, cls.lpszClassName, L"", WS_POPUP, screen.left,
                                screen.top, screen.right - screen.left, screen.bottom - screen.top,
                                nullptr, nullptr, cls.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return hwnd;
}

struct Run {
    std::vector<double> first; // the first capture after each start
    std::vector<double> later;
    int missed = 0;
};

// Waits until the pixel reads `want`; the milliseconds, or a negative value after 3 s. The
// backdrop's messages are handled meanwhile: a target taking the focus sends it some and
// waits for the answer.
double wait_for(ScreenPixel& pixel, POINT at, std::uint32_t want, Clock::time_point start) {
    while (pixel.at(at.x, at.y) != want) {
        if (ms_since(start) > 3000) {
            return -1;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    return ms_since(start);
}

void measure(const std::wstring& command, int rounds, int starts, POINT at, Run& run) {
    ScreenPixel pixel;
    for (int s = 0; s < starts; ++s) {
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "VantrelOverlayBenchReady");
        std::wstring line = command + L" VantrelOverlayBenchReady";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi)) {
            std::printf("could not start a target (%lu)\n", GetLastError());
            return;
        }
        if (WaitForSingleObject(ready, 30000) != WAIT_OBJECT_0) {
            std::printf("a target did not get ready\n");
        }
        pump(1000); // a start settles before the first capture, as in use
        for (int r = 0; r < rounds; ++r) {
            wait_for(pixel, at, SCREEN, Clock::now());
            const auto start = Clock::now();
            key(VK_F13);
            const double ms = wait_for(pixel, at, SHADED, start);
            if (ms < 0) {
                ++run.missed;
            } else {
                (r == 0 ? run.first : run.later).push_back(ms);
            }
            pump(150);
            key(VK_ESCAPE);
            wait_for(pixel, at, SCREEN, Clock::now());
            pump(150);
        }
        key(VK_F14);
        DWORD code = 0;
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
            std::printf("a target did not end\n");
            TerminateProcess(pi.hProcess, 1);
        } else if (GetExitCodeProcess(pi.hProcess, &code) && code != 0) {
            std::printf("a target ended with 0x%lx\n", code);
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        CloseHandle(ready);
    }
}

std::wstring beside_me(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return L"\"" + dir.substr(0, dir.find_last_of(L"\\/") + 1) + name + L"\"";
}

int run(int rounds, int starts) {
    SetProcessDPIAware();
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    std::printf("virtual screen %ldx%ld; %d starts x %d captures per target\n",
                screen.right - screen.left, screen.bottom - screen.top, starts, rounds);
    HWND backdrop = make_backdrop(screen);
    pump(500);
    const POINT at{screen.left + 20, screen.top + 20};

    const std::vector<std::pair<const char*, std::wstring>> targets = {
        {"floor", beside_me(L"overlay_floor.exe")},
        {"kept", beside_me(L"overlay_target.exe") + L" kept"},
        {"fresh", beside_me(L"overlay_target.exe") + L" fresh"},
    };
    std::map<std::string, Run> runs;
    // In turns, so a slow spell of the machine spreads over all of them.
    for (int s = 0; s < starts; ++s) {
        for (const auto& [name, command] : targets) {
            measure(command, rounds, 1, at, runs[name]);
        }
    }
    std::printf("\nkey -> complete shaded overlay on screen (read from this process):\n");
    const Run& floor = runs["floor"];
    for (const auto& [name, command] : targets) {
        const Run& r = runs[name];
        std::printf("  %-5s first capture median %7.1f ms (%.1fx floor), p95 %7.1f | later median "
                    "%7.1f ms (%.1fx), p95 %7.1f | missed %d\n",
                    name, median(r.first), median(r.first) / median(floor.first), p95(r.first),
                    median(r.later), median(r.later) / median(floor.later), p95(r.later), r.missed);
    }
    DestroyWindow(backdrop);
    pump(200);

    std::printf("\n");
    std::wstring line = beside_me(L"overlay_target.exe") + L" repaints";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                       &pi)) {
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int starts = argc > 2 ? std::atoi(argv[2]) : 3;
    return vantrel::run(rounds, starts);
}
