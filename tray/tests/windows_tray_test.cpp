// The tray service inside Wine's virtual desktop, driven with real input: its taskbar is a
// bar of small-icon cells at the bottom of the screen and the first icon sits at its right end.
#include "tray/windows_tray.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <shellapi.h>
#include <string>
#include <thread>
#include <vector>

#include "capture/windows_screen_grabber.h"
#include "common/errors.h"
#include "tests/support/thread_names.h"
#include "tray/icon_drawing.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TrayIconPixels icon_pixels() {
    return TrayIconPixels::of(draw_icon(64));
}

// What the service reported, for waiting on from the test's thread.
class EventLog {
public:
    TrayCallback callback() {
        return [this](TrayEvent event) {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            changed_.notify_all();
        };
    }
    // Waits until `count` events of `kind` have come.
    bool wait_for(TrayEventKind kind, std::size_t count = 1,
                  std::chrono::milliseconds limit = 5000ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_locked(kind) >= count; });
    }
    std::size_t count(TrayEventKind kind) {
        std::lock_guard lock(mutex_);
        return count_locked(kind);
    }
    std::size_t total() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    std::size_t count_locked(TrayEventKind kind) const {
        std::size_t n = 0;
        for (const TrayEvent& e : events_) {
            n += e.kind == kind;
        }
        return n;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TrayEvent> events_;
};

template <class Done> bool eventually(Done done, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The first cell of the taskbar's notification area, at the bottom right of the screen.
RECT first_icon_cell() {
    const int cell = GetSystemMetrics(SM_CXSMICON) + 4;
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    return {w - cell, h - cell, w, h};
}

POINT centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Pixels of the drawn icon (its black square) in the first cell, read off the screen.
int dark_pixels_in_first_cell() {
    const RECT r = first_icon_cell();
    const Image cell = grab_screen({r.left, r.top, r.right - r.left, r.bottom - r.top});
    int dark = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const Color c = cell.pixel(x, y);
            dark += c.r < 48 && c.g < 48 && c.b < 48;
        }
    }
    return dark;
}

bool icon_on_screen() {
    return dark_pixels_in_first_cell() >= 40;
}

// The shell answers a change of nothing with whether it holds the icon.
bool shell_holds_icon(const WindowsTray& tray) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = static_cast<HWND>(tray.window());
    data.uID = WindowsTray::ICON_ID;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void send_mouse(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // The middle of the pixel's range in the 0..65535 scale, whichever way it is rounded.
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = static_cast<LONG>((2LL * at.x + 1) * 65536 / (2LL * w));
        input.mi.dy = static_cast<LONG>((2LL * at.y + 1) * 65536 / (2LL * h));
    }
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

void move_to(POINT at) {
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at);
    std::this_thread::sleep_for(50ms);
}

void click(POINT at, bool right = false) {
    move_to(at);
    send_mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    std::this_thread::sleep_for(30ms);
    send_mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

std::wstring class_of(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// The visible top-level windows of one class, of any process.
std::vector<HWND> visible_windows(const wchar_t* cls) {
    struct Search {
        const wchar_t* cls;
        std::vector<HWND> found;
    } search{cls, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (IsWindowVisible(hwnd) && class_of(hwnd) == s->cls) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of the tooltip the taskbar shows (it lives in Explorer's process, so the text is
// asked for with a message rather than read).
std::optional<std::wstring> shown_tooltip() {
    for (HWND tip : visible_windows(L"tooltips_class32")) {
        wchar_t text[256] = {};
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                                SMTO_ABORTIFHUNG, 1000, &copied) &&
            copied > 0) {
            return std::wstring(text);
        }
    }
    return std::nullopt;
}

// Rests the pointer on the icon until the taskbar shows a tooltip, and returns its text.
std::optional<std::wstring> hover_icon() {
    move_to({GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
    eventually([] { return !shown_tooltip(); }, 3000ms);
    const POINT at = centre(first_icon_cell());
    std::optional<std::wstring> text;
    eventually([&] {
        move_to({at.x + static_cast<LONG>(text.has_value()), at.y}); // the tip wants motion
        text = shown_tooltip();
        return text.has_value();
    });
    return text;
}

HWND open_menu() {
    click(centre(first_icon_cell()), true);
    HWND menu = nullptr;
    eventually([&] {
        const auto menus = visible_windows(L"#32768");
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
    });
    return menu;
}

std::wstring item_text(HMENU menu, int index) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(index), text, 64, MF_BYPOSITION);
    return text;
}

void choose(HWND menu_window, int index) {
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    RECT item{};
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &item));
    click(centre(item));
    EXPECT_TRUE(eventually([] { return visible_windows(L"#32768").empty(); }));
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Away from the taskbar: the icon cell is checked, and the pointer would open tips.
        move_to({GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
        ASSERT_TRUE(eventually([] { return !icon_on_screen(); }))
            << "an icon is already in the first cell";
    }
    EventLog log;
};

TEST_F(TrayTest, TheIconIsAddedToTheTaskbarAndStopRemovesIt) {
    WindowsTray tray(icon_pixels(), "Not set", log.callback());
    ASSERT_TRUE(log.wait_for(TrayEventKind::ready));
    EXPECT_EQ(log.count(TrayEventKind::error), 0u);
    EXPECT_TRUE(shell_holds_icon(tray));
    EXPECT_TRUE(eventually(icon_on_screen));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(tray.window())));
    EXPECT_EQ(
        testing::thread_name(GetWindowThreadProcessId(static_cast<HWND>(tray.window()), nullptr)),
        "tray");

    tray.stop();
    EXPECT_FALSE(IsWindow(static_cast<HWND>(tray.window())));
    EXPECT_FALSE(shell_holds_icon(tray));
    EXPECT_TRUE(eventually([] { return !icon_on_screen(); }));
    tray.stop(); // a second stop does nothing
    tray.set_title("Print Screen key");
    EXPECT_EQ(log.total(), 1u);
}

TEST_F(TrayTest, TheTitleFollowsWhatTheCallerSets) {
    WindowsTray tray(icon_pixels(), "Print Screen key", log.callback());
    ASSERT_TRUE(log.wait_for(TrayEventKind::ready));
    EXPECT_EQ(hover_icon(), L"Vantrel \u2014 Print Screen key");
    tray.set_title("right Ctrl key");
    EXPECT_EQ(hover_icon(), L"Vantrel \u2014 right Ctrl key");
    tray.set_title("Not set");
    EXPECT_EQ(hover_icon(), L"Vantrel \u2014 Not set");
}

TEST_F(TrayTest, TheMenuAndAClickOnTheIconPostTheirEvents) {
    WindowsTray tray(icon_pixels(), "Not set", log.callback());
    ASSERT_TRUE(log.wait_for(TrayEventKind::ready));
    ASSERT_TRUE(eventually(icon_on_screen));

    HWND menu_window = open_menu();
    ASSERT_NE(menu_window, nullptr);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(item_text(menu, 0), L"Open Vantrel");
    EXPECT_EQ(item_text(menu, 1), L"Quit");
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    choose(menu_window, 1);
    EXPECT_TRUE(log.wait_for(TrayEventKind::quit));

    menu_window = open_menu();
    ASSERT_NE(menu_window, nullptr);
    choose(menu_window, 0);
    EXPECT_TRUE(log.wait_for(TrayEventKind::settings));

    click(centre(first_icon_cell())); // the default item
    EXPECT_TRUE(log.wait_for(TrayEventKind::settings, 2));
    EXPECT_EQ(log.count(TrayEventKind::quit), 1u);
    EXPECT_EQ(log.count(TrayEventKind::error), 0u);
}

TEST_F(TrayTest, StopWhileTheMenuIsOpenClosesItAndRemovesTheIcon) {
    WindowsTray tray(icon_pixels(), "Not set", log.callback());
    ASSERT_TRUE(log.wait_for(TrayEventKind::ready));
    ASSERT_TRUE(eventually(icon_on_screen));
    ASSERT_NE(open_menu(), nullptr);
    tray.stop();
    EXPECT_TRUE(eventually([] { return visible_windows(L"#32768").empty(); }));
    EXPECT_FALSE(shell_holds_icon(tray));
    EXPECT_EQ(log.count(TrayEventKind::quit) + log.count(TrayEventKind::settings), 0u);
}

TEST_F(TrayTest, TheIconComesBackWhenTheTaskbarIsCreatedAgain) {
    WindowsTray tray(icon_pixels(), "Not set", log.callback());
    ASSERT_TRUE(log.wait_for(TrayEventKind::ready));
    ASSERT_TRUE(eventually(icon_on_screen));
    // What a restarted Explorer has: no icon, and its broadcast to every top-level window.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = static_cast<HWND>(tray.window());
    data.uID = WindowsTray::ICON_ID;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_TRUE(eventually([] { return !icon_on_screen(); }));
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(eventually([&] { return shell_holds_icon(tray); }));
    EXPECT_TRUE(eventually(icon_on_screen));
    EXPECT_EQ(hover_icon(), L"Vantrel \u2014 Not set");
    EXPECT_EQ(log.count(TrayEventKind::error), 0u);
}

TEST_F(TrayTest, PixelsThatDoNotMatchTheirSizeAreRefusedAtOnce) {
    TrayIconPixels pixels = icon_pixels();
    pixels.rgba.pop_back();
    EXPECT_THROW(WindowsTray(pixels, "Not set", log.callback()), ValueError);
    EXPECT_THROW(WindowsTray(TrayIconPixels{}, "Not set", log.callback()), ValueError);
    EXPECT_EQ(log.total(), 0u);
}

} // namespace
} // namespace vantrel
