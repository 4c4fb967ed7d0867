// Pictures of the settings window: every page in every theme, the home page with a
// collection, taken from the screen of Wine's desktop (scripts/window-pictures).
//
//   window_pictures OUTPUT_DIR [SUFFIX]
//       the window behind a stand-in controller, in this process
//   window_pictures --program OUTPUT_DIR [SUFFIX] [--home-only]
//       the real vantrel.exe (an installed copy in a scratch folder), started once per theme
//       and driven from the keyboard as a user would: Tab to a footer link, Space; in the first
//       theme also a capture by its shortcut, pictured mid-drag, and the balloon after it
//
// The scale comes from the screen (LogPixels), as in the program.
#include "capture/windows_screen_grabber.h"
#include "common/path_text.h"
#include "image/compose.h"
#include "image/png.h"
#include "runtime/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tk_wait.h"
#include "tests/support/wait_until.h"
#include "tests/support/windows_pointer.h"
#include "tests/support/windows_tray_probe.h"
#include "ui/tests/fake_window_host.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

using namespace vantrel;

namespace {

bool same_image(const Image& a, const Image& b) {
    return a.size() == b.size() && std::equal(a.data(), a.data() + a.size_bytes(), b.data());
}

// The window once Tk's work is done and the screen shows the same in two grabs in a row.
void picture(testing::FakeWindowHost& host, tk::TkInterp& tk, const std::filesystem::path& path) {
    testing::tk_wait_shown(tk, host.window.path());
    const WindowGeometry g = host.window.geometry();
    const auto& r = g.outer_bounds;
    const ScreenBounds box{r[0], r[1], r[2] - r[0], r[3] - r[1]};
    Image shot = grab_screen(box);
    testing::tk_wait_until(tk, [&] {
        Image again = grab_screen(box);
        const bool same = same_image(again, shot);
        shot = std::move(again);
        return same;
    });
    save_png(shot, path);
    std::printf("%s\n", path.string().c_str());
}

// The first visible top-level window of process `pid` that `wanted` takes.
HWND visible_window_of(DWORD pid, const std::function<bool(HWND)>& wanted) {
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>& wanted;
        HWND found = nullptr;
    } search{pid, wanted};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s.pid && IsWindowVisible(hwnd) && s.wanted(hwnd)) {
                s.found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The program's visible settings window: the Tk frame titled "Vantrel" of that process.
HWND settings_window(DWORD pid) {
    return visible_window_of(pid, [](HWND hwnd) {
        wchar_t cls[64] = {}, title[64] = {};
        GetClassNameW(hwnd, cls, 64);
        GetWindowTextW(hwnd, title, 64);
        return std::wstring(cls) == L"TkTopLevel" && std::wstring(title) == L"Vantrel";
    });
}

// Keys typed as a hand types them, a little apart: the pacing of a keyboard, not a wait for
// the program, which takes its input in order however late it runs.
void press(WORD key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

bool one_colour(const Image& image) {
    return same_image(image, Image(image.mode(), image.width(), image.height(), image.pixel(0, 0)));
}

// What the screen shows at `where` (read again each time: a window may still be placed) once
// `wanted` holds for it and its drawing has settled: two reads 400 ms apart alike (a busy
// machine may take seconds to lay out a page). The last read when that never happens within
// the patience.
Image settled(const std::function<ScreenBounds()>& where,
              const std::function<bool(const Image&)>& wanted) {
    Image shot = grab_screen(where());
    const bool done = testing::wait_until(
        [&] {
            Image again = grab_screen(where());
            const bool still = same_image(again, shot) && wanted(again);
            shot = std::move(again);
            return still;
        },
        testing::PATIENCE, {}, std::chrono::milliseconds(400));
    if (!done) {
        std::fprintf(stderr, "window_pictures: the screen did not settle as wanted\n");
    }
    return shot;
}

// Where `hwnd` is now.
std::function<ScreenBounds()> window_box(HWND hwnd) {
    return [hwnd] {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return ScreenBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
}

void save(const Image& shot, const std::filesystem::path& path) {
    save_png(shot, path);
    std::printf("%s\n", path.string().c_str());
}

// Whether the window's inside, in `shot` of the whole window, shows its page: more than one
// colour (a window just shown is blank there until its page is laid out), and for the most
// part not `desktop` (the screen without it), which shows there while the window is not
// yet drawn at the place it reports.
bool inside_drawn(HWND hwnd, const Image& shot, const Image& desktop) {
    RECT outer{}, inner{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &inner);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&inner), 2);
    const PixelBox box{inner.left - outer.left, inner.top - outer.top, inner.right - outer.left,
                       inner.bottom - outer.top};
    if (box.left < 0 || box.top < 0 || box.right > shot.width() || box.bottom > shot.height() ||
        box.right <= box.left || box.bottom <= box.top || one_colour(crop(shot, box))) {
        return false;
    }
    long on_screen = 0, changed = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const int sx = outer.left + x, sy = outer.top + y;
            if (sx >= 0 && sy >= 0 && sx < desktop.width() && sy < desktop.height()) {
                ++on_screen;
                changed += !(shot.pixel(x, y) == desktop.pixel(sx, sy));
            }
        }
    }
    return changed * 2 > on_screen;
}

// The window once its page is drawn over `desktop`, differs from `before` (its last picture,
// or nothing before the first) and has settled.
Image grab_window(HWND hwnd, const std::filesystem::path& path, const Image& desktop,
                  const Image* before) {
    Image shot = settled(window_box(hwnd), [&](const Image& now) {
        return inside_drawn(hwnd, now, desktop) && (!before || !same_image(now, *before));
    });
    save(shot, path);
    return shot;
}

// A visible top-level window of another process.
HWND visible_window_of(DWORD pid) {
    return visible_window_of(pid, [](HWND) { return true; });
}

// The program's full-screen overlay, once a capture shows it.
HWND overlay_window(DWORD pid) {
    return visible_window_of(pid, [](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r.right - r.left >= GetSystemMetrics(SM_CXVIRTUALSCREEN);
    });
}

// A capture by the program's shortcut (F9 here), the overlay pictured in the middle of a drag
// over the settings window's place, and the tray's balloon once the copy is made.
bool capture_pictures(const testing::ChildProcess& vantrel, HWND window,
                      const std::filesystem::path& out) {
    RECT r{};
    GetWindowRect(window, &r);
    // Something to capture: another program's window where the settings window was (the
    // settings window leaves the screen for the grab).
    wchar_t system[MAX_PATH] = {};
    GetWindowsDirectoryW(system, MAX_PATH);
    testing::ChildProcess notepad(std::filesystem::path(system) / "notepad.exe",
                                  {path_text(testing::built_program_dir() / "LICENSE")});
    HWND other = nullptr;
    testing::wait_until([&] { return (other = visible_window_of(notepad.pid())) != nullptr; });
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const auto screen = [w, h] { return ScreenBounds{0, 0, w, h}; };
    const auto drawn = [](const Image&) { return true; };
    if (other) {
        MoveWindow(other, r.left - 80, r.top + 60, r.right - r.left + 160, 420, TRUE);
        settled(window_box(other), drawn);
    }
    SetForegroundWindow(window);
    testing::wait_until([&] { return GetForegroundWindow() == window; });
    const Image desktop = settled(screen, drawn);
    press(VK_F9);
    if (!testing::wait_until([&] { return overlay_window(vantrel.pid()) != nullptr; })) {
        std::fprintf(stderr, "window_pictures: the shortcut showed no overlay\n");
        return false;
    }
    settled(screen, [&](const Image& now) { return !same_image(now, desktop); }); // the shade
    const POINT from{r.left + 40, r.top + 120};
    const POINT to{r.right - 60, r.top + 380};
    testing::point_at(from);
    testing::button_at(MOUSEEVENTF_LEFTDOWN, from);
    for (int step = 1; step <= 10; ++step) {
        testing::point_at(
            {from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10},
            [](auto time) { std::this_thread::sleep_for(time); });
    }
    // Drawn up to the last move: the selection's ring at its corner, its label beside it.
    constexpr Color RING{255, 179, 0, 255};
    save(settled(screen, [&](const Image& now) { return now.pixel(to.x, to.y) == RING; }),
         out / "program-overlay-drag.png");
    testing::button_at(MOUSEEVENTF_LEFTUP, to);
    testing::wait_until([] { return testing::shown_tooltip().has_value(); });
    save(settled(
             [w, h] {
                 return ScreenBounds{w - 480, h - 200, 480, 200};
             },
             drawn),
         out / "program-copied-notice.png");
    notepad.terminate();
    return true;
}

// Tab stops from the window itself: the header's four theme buttons, then the footer's
// Guide, Settings, Home (off the home page) and Quit, then the page's own controls.
constexpr int TO_GUIDE = 5;
constexpr int TO_SETTINGS = 6;
// On the settings page: past the footer (4) and the card's four themes and its checkbox.
constexpr int TO_LICENCE = 4 + 4 + 4 + 1 + 1;

int program_pictures(const std::filesystem::path& out, const std::string& suffix, bool home_only) {
    const std::filesystem::path bin = testing::built_program_dir();
    testing::TempFolder scratch;
    const std::filesystem::path copy = scratch.path() / "Vantrel";
    std::filesystem::create_directories(copy);
    for (const char* file :
         {"vantrel.exe", "desktop-interface.json", "LICENSE", "THIRD-PARTY-NOTICES"}) {
        std::filesystem::copy_file(bin / file, copy / file);
    }
    std::filesystem::copy(bin / "lib", copy / "lib", std::filesystem::copy_options::recursive);
    std::ofstream(copy / "installed.json") << "{}";
    // The settings folder the program itself will use: the session's own AppData.
    const Preferences preferences(copy);
    const auto program = copy / "vantrel.exe";
    bool captured = home_only; // one capture, in the first theme
    // The primary screen before the program shows a window on it.
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const Image desktop = settled(
        [w, h] {
            return ScreenBounds{0, 0, w, h};
        },
        [](const Image&) { return true; });
    for (const auto theme : THEME_IDS) {
        const std::string name = std::string(theme) + suffix + ".png";
        preferences.save_theme(std::string(theme));
        // The first run has a shortcut to capture with; the program reads it as it starts.
        save_config(preferences,
                    captured ? std::nullopt : std::optional<Binding>(Binding::key("f9")));
        testing::ChildProcess vantrel(program, {});
        HWND hwnd = nullptr;
        if (!testing::wait_until(
                [&] { return (hwnd = settings_window(vantrel.pid())) != nullptr; })) {
            std::fprintf(stderr, "window_pictures: vantrel.exe showed no window\n");
            return 1;
        }
        Image shown = grab_window(hwnd, out / ("program-home-" + name), desktop, nullptr);
        if (!home_only) {
            SetForegroundWindow(hwnd);
            testing::wait_until([&] { return GetForegroundWindow() == hwnd; });
            // Tabs to a link, and Space on it once the focus shows there: the page it opens is
            // the first picture that differs from that.
            const auto open = [&](int tabs) {
                press(VK_TAB, tabs);
                shown = settled(window_box(hwnd), [](const Image&) { return true; });
                press(VK_SPACE);
            };
            open(TO_SETTINGS);
            shown = grab_window(hwnd, out / ("program-settings-" + name), desktop, &shown);
            open(TO_GUIDE);
            shown = grab_window(hwnd, out / ("program-guide-" + name), desktop, &shown);
            open(TO_SETTINGS);
            // The settings page again, before the Tabs that count from its start.
            shown = settled(window_box(hwnd),
                            [&](const Image& now) { return !same_image(now, shown); });
            open(TO_LICENCE);
            grab_window(hwnd, out / ("program-licence-" + name), desktop, &shown);
        }
        if (!captured) {
            captured = true;
            if (!capture_pictures(vantrel, hwnd, out)) {
                return 1;
            }
        }
        const auto quit = testing::run_program(program, {"--quit-existing"});
        if (quit.status != 0 || vantrel.wait(10000) != 0) {
            std::fprintf(stderr, "window_pictures: vantrel.exe did not quit cleanly\n");
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--program") {
        try {
            const std::filesystem::path out = argv[2];
            std::filesystem::create_directories(out);
            const std::string suffix =
                argc > 3 && std::string(argv[3]) != "--home-only" ? std::string("-") + argv[3] : "";
            const bool home_only = std::string(argv[argc - 1]) == "--home-only";
            return program_pictures(out, suffix, home_only);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "window_pictures: %s\n", error.what());
            return 1;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_pictures [--program] OUTPUT_DIR [SUFFIX]\n");
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        const std::string suffix = argc > 2 ? std::string("-") + argv[2] : "";
        std::filesystem::create_directories(out);
        tk::TkInterp tk(testing::built_program_dir() / "lib");
        tk.call({"wm", "withdraw", "."});
        const double scale = ui_scale_for(tk.call({"winfo", "fpixels", ".", "1i"}).as_double());
        testing::FakeWindowHost host(tk, scale);
        host.description = "Print Screen";
        host.is_installed = true;
        host.window.open();
        for (const auto theme : THEME_IDS) {
            host.set_theme(std::string(theme));
            for (const char* view : {"home", "settings", "guide", "licence"}) {
                host.show_view(view);
                // A control of the page with the focus, to show its ring: a checkbox or the
                // text.
                const std::string& toggle = host.window.page().cleanup_toggle;
                const std::string focused =
                    host.window.home() ? host.window.home()->multi_ring
                    : !toggle.empty()
                        ? tk.call({"winfo", "parent", tk.call({"winfo", "parent", toggle})}).str()
                        : host.window.page().text;
                tk.call({"focus", "-force", focused});
                picture(host, tk,
                        out / (std::string(view) + "-" + std::string(theme) + suffix + ".png"));
            }
        }
        // The home page in multi-screenshot mode with a collection on its second page, and
        // while rebinding.
        host.set_theme("gray");
        host.show_view("home");
        host.multi = true;
        for (int i = 0; i < 4; ++i) {
            host.add_record(144, 81);
        }
        host.page = 0;
        host.window.render();
        testing::tk_drain(tk);
        tk.call({host.window.shell().body_canvas, "yview", "moveto", 0.35});
        picture(host, tk, out / ("home-collection" + suffix + ".png"));
        host.window.show_toast("Screenshot 1 copied");
        picture(host, tk, out / ("home-toast" + suffix + ".png"));
        host.multi = false;
        host.records.clear();
        host.window.render();
        host.start_listening();
        picture(host, tk, out / ("home-rebinding" + suffix + ".png"));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_pictures: %s\n", error.what());
        return 1;
    }
}
