// The settings window under Wine, behind a stand-in controller: one native frame through
// every rebuild, the scroll model, the toast, the theme picker, the pages and the collection.
#include "binding/binding_model.h"
#include "capture/windows_screen_grabber.h"
#include "image/png.h"
#include "ui/collection_layout.h"
#include "ui/home_texts.h"
#include "ui/page_texts.h"
#include "ui/print_screen_rule.h"
#include "ui/tests/fake_window_host.h"
#include "ui/theme_drawing.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "common/program_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tk_wait.h"
#include "tests/support/windows_keyboard.h"
#include "tests/support/windows_pointer.h"
#include "tests/support/windows_test_window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

class SettingsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tk_ = std::make_unique<tk::TkInterp>(built_program_dir() / "lib");
        tk_->call({"wm", "withdraw", "."});
    }
    static void TearDownTestSuite() { tk_.reset(); }
    void TearDown() override {
        if (host_) {
            host_->window.hide_toast();
            host_->window.hide_tooltip();
            if (host_->window.exists()) {
                tk_->call({"destroy", host_->window.path()});
            }
            host_.reset();
            drain();
        }
    }

    FakeWindowHost& open(double scale = 1.0) {
        host_ = std::make_unique<FakeWindowHost>(*tk_, scale);
        host_->window.open();
        EXPECT_TRUE(tk_wait_shown(*tk_, host_->window.path())) << "the window never showed";
        drain();
        return *host_;
    }
    static tk::TclObj call(std::initializer_list<tk::TclObj> words) { return tk_->call(words); }
    static int winfo(const char* what, const std::string& widget) {
        return call({"winfo", what, widget}).as_int();
    }
    // Tk's pending events and idle work (layout, redraws) all done.
    static void drain() { tk_drain(*tk_); }
    static void invoke(const std::string& button) {
        call({button, "invoke"});
        drain();
    }
    // The canvas coordinate at the top of the body's viewport.
    int view_top() const {
        return static_cast<int>(
            call({host_->window.shell().body_canvas, "canvasy", 0}).as_double());
    }
    void wheel(const std::string& widget, int delta) {
        call({"event", "generate", widget, "<MouseWheel>", "-delta", delta});
        drain();
    }
    // A widget's text colour as the screen shows it.
    static Color screen_pixel(int x, int y) { return grab_screen({x, y, 1, 1}).pixel(0, 0); }

    // Tk's events handled until `ready` holds; false when it never does within a deadline
    // far past a healthy run.
    static bool wait_until(const std::function<bool()>& ready) {
        return tk_wait_until(*tk_, ready);
    }
    static std::string focus() { return call({"focus"}).str(); }
    // One real Tab (Shift+Tab with `back`); returns where the focus went.
    static std::string tab(bool back = false) {
        const std::string from = focus();
        press_key(VK_TAB, back);
        EXPECT_TRUE(wait_until([&] { return focus() != from; }))
            << "Tab left the focus on " << from;
        return focus();
    }
    // Tabs until the focus reaches `widget`; false when it never does.
    static bool tab_to(const std::string& widget) {
        for (int i = 0; i < 40 && focus() != widget; ++i) {
            tab();
        }
        return focus() == widget;
    }
    static Color pixel_of(const std::string& widget, int dx, int dy) {
        return screen_pixel(winfo("rootx", widget) + dx, winfo("rooty", widget) + dy);
    }
    static POINT point_in(const std::string& widget, int dx, int dy) {
        return {winfo("rootx", widget) + dx, winfo("rooty", widget) + dy};
    }
    // The real pointer moved there, Tk handling its events meanwhile.
    static void point_to(POINT at) {
        // The pointer's steps are paced like a hand's, Tk handling its events between them.
        point_at(at, [](std::chrono::milliseconds ms) { tk_run_for(*tk_, ms); });
    }
    static void point_to(const std::string& widget) {
        point_to(point_in(widget, winfo("width", widget) / 2, winfo("height", widget) / 2));
    }
    static std::string parent(const std::string& widget) {
        return call({"winfo", "parent", widget}).str();
    }
    static int visible_windows() { return testing::visible_windows_of_this_process(); }

    static std::unique_ptr<tk::TkInterp> tk_;
    std::unique_ptr<FakeWindowHost> host_;
};
std::unique_ptr<tk::TkInterp> SettingsWindowTest::tk_;

TEST_F(SettingsWindowTest, OneFrameThroughEveryNavigationAndThemeChange) {
    FakeWindowHost& host = open();
    const std::uintptr_t frame = host.window.frame_handle();
    EXPECT_EQ(host.window.geometry().hwnd, frame);
    EXPECT_EQ(visible_windows(), 1);
    for (const char* view : {"guide", "settings", "licence", "home"}) {
        host.show_view(view);
        drain();
        EXPECT_EQ(host.window.frame_handle(), frame) << view;
        EXPECT_EQ(visible_windows(), 1) << view;
        for (const auto id : THEME_IDS) {
            host.set_theme(std::string(id));
            drain();
            EXPECT_EQ(host.window.frame_handle(), frame) << view << " " << id;
            EXPECT_EQ(call({host.window.path(), "cget", "-bg"}).str(), host.colours.BG);
            EXPECT_EQ(visible_windows(), 1);
        }
    }
    // Only the current build's widgets exist: the old ones were destroyed, not hidden.
    EXPECT_EQ(call({"winfo", "children", host.window.path()}).as_list().size(), 5u);
}

// Wine shows the frame between the child windows it maps one by one: without the paint hold
// a rebuild put an empty body on screen for most of its time. Another thread reads the body
// from the screen while the window is rebuilt for every page and theme.
TEST_F(SettingsWindowTest, ARebuildGoesFromPageToPageWithNoEmptyBodyBetween) {
    FakeWindowHost& host = open();
    const std::string body = host.window.shell().body_viewport;
    const ScreenBounds rect{winfo("rootx", body) + 8, winfo("rooty", body) + 8,
                            winfo("width", body) - 16, winfo("height", body) - 16};
    const auto one_colour = [](const Image& seen) {
        for (int y = 0; y < seen.height(); y += 3) {
            for (int x = 0; x < seen.width(); x += 3) {
                if (seen.pixel(x, y) != seen.pixel(0, 0)) {
                    return false;
                }
            }
        }
        return true;
    };
    std::atomic<bool> done{false};
    int reads = 0, empty = 0, failed = 0;
    std::thread reader([&] {
        while (!done) {
            try {
                empty += one_colour(grab_screen(rect)) ? 1 : 0;
                ++reads;
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    for (const char* view : {"guide", "settings", "licence", "home"}) {
        host.show_view(view);
        drain();
        for (const char* id : {"black", "light"}) {
            host.set_theme(id);
            drain();
        }
    }
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_GT(reads, 20);
    EXPECT_EQ(empty, 0) << "of " << reads << " reads";
}

// Another thread reads the window from the screen while the theme changes back and forth.
// Under Xvfb one write of the window reaches the screen row by row, so a read may catch it
// torn along one line, the rows above in one theme and those below in the other, as any
// window would be. Drawn part by part, the window showed the body in one theme between
// header and footer in the other: a read that changes theme twice from top to bottom.
TEST_F(SettingsWindowTest, AThemeChangeNeverShowsTwoThemesAtOnce) {
    FakeWindowHost& host = open();
    const ShellWidgets& s = host.window.shell();
    const std::string& window = host.window.path();
    const int left = winfo("rootx", window), top = winfo("rooty", window);
    const ScreenBounds rect{left, top, winfo("width", window), winfo("height", window)};
    // Spots of plain BG from top to bottom: the header, the body's top, middle and bottom, and
    // the footer; relative to the window.
    const int body_x = winfo("rootx", s.body_viewport) - left + 6;
    const int body_y = winfo("rooty", s.body_viewport) - top;
    const int body_h = winfo("height", s.body_viewport);
    const std::vector<POINT> spots{
        {winfo("rootx", s.header) - left + 6, winfo("rooty", s.header) - top + 3},
        {body_x, body_y + 3},
        {body_x, body_y + body_h / 2},
        {body_x, body_y + body_h - 3},
        {winfo("rootx", s.footer) - left + winfo("width", s.footer) / 2,
         winfo("rooty", s.footer) - top + 3}};
    const Color gray = parse_hex_color(host.colours.BG);
    host.set_theme("light");
    drain();
    const Color light = parse_hex_color(host.colours.BG);
    std::atomic<bool> done{false};
    int reads = 0, mixed = 0;
    std::string seen_mixed;
    std::thread reader([&] {
        while (!done) {
            try {
                const Image seen = grab_screen(rect);
                std::string themes; // g or l per spot, top to bottom
                for (const POINT& p : spots) {
                    const Color c = seen.pixel(p.x, p.y);
                    themes += c == gray ? 'g' : c == light ? 'l' : '?';
                }
                int changes = 0;
                for (size_t i = 1; i < themes.size(); ++i) {
                    changes += themes[i] != themes[i - 1] ? 1 : 0;
                }
                if (themes.find('?') == std::string::npos && changes > 1) {
                    ++mixed;
                    seen_mixed += " " + themes;
                }
                ++reads;
            } catch (const std::exception&) {
            }
        }
    });
    for (int i = 0; i < 12; ++i) {
        for (const char* id : {"gray", "light"}) {
            host.set_theme(id);
            drain();
        }
    }
    done = true;
    reader.join();
    EXPECT_GT(reads, 20);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads:" << seen_mixed;
}

TEST_F(SettingsWindowTest, PlacedInsideTheWorkAreaAtItsOpeningSize) {
    FakeWindowHost& host = open();
    const WindowGeometry g = host.window.geometry();
    EXPECT_EQ(g.client_bounds[2] - g.client_bounds[0], 580);
    EXPECT_EQ(g.client_bounds[3] - g.client_bounds[1], 700);
    EXPECT_GE(g.outer_bounds[0], g.work_area[0]);
    EXPECT_GE(g.outer_bounds[1], g.work_area[1]);
    EXPECT_LE(g.outer_bounds[2], g.work_area[2]);
    EXPECT_LE(g.outer_bounds[3], g.work_area[3]);
    const int free_width =
        (g.work_area[2] - g.work_area[0]) - (g.outer_bounds[2] - g.outer_bounds[0]);
    EXPECT_NEAR(g.outer_bounds[0] - g.work_area[0], free_width / 2, 1);
}

// Without a compositor (Wine) the windows a hidden window uncovers repaint later, in their own
// processes: a grab at once showed another program's window unfinished (12 of 12 times under
// Wine). Hiding the window now waits until that window has drawn itself again.
TEST_F(SettingsWindowTest, HidingWaitsForTheProgramUnderneathToRedrawWhatItUncovered) {
    FakeWindowHost& host = open();
    const WindowGeometry g = host.window.geometry();
    const auto [left, top, right, bottom] = g.outer_bounds;
    ChildProcess editor(program_dir() / "repainting_window.exe",
                        {std::to_string(left - 40), std::to_string(top + 20),
                         std::to_string(right - left + 80), std::to_string(bottom - top - 40)});
    const auto within = [](int seconds) {
        return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    };
    auto deadline = within(20);
    HWND under = nullptr;
    while (!under && std::chrono::steady_clock::now() < deadline) {
        drain();
        under = visible_window_of(editor.pid(), L"Repainting window");
    }
    ASSERT_TRUE(under);
    const ScreenBounds rect{left, top, right - left, bottom - top};
    const auto same = [](const Image& a, const Image& b) {
        return a.size() == b.size() && std::equal(a.data(), a.data() + a.size_bytes(), b.data());
    };
    // The screen once nothing changes on it for half a second.
    const auto at_rest = [&] {
        Image seen = grab_screen(rect);
        for (const auto until = within(20); std::chrono::steady_clock::now() < until;) {
            // Half a second with nothing new on the screen counts as rest: a bound on change
            // that has not come, whatever the speed of the run.
            tk_run_for(*tk_, std::chrono::milliseconds(500));
            Image again = grab_screen(rect);
            if (same(again, seen)) {
                break;
            }
            seen = std::move(again);
        }
        return seen;
    };
    for (int round = 0; round < 3; ++round) {
        host.window.open();
        deadline = within(20);
        while (GetForegroundWindow() != reinterpret_cast<HWND>(host.window.frame_handle()) &&
               std::chrono::steady_clock::now() < deadline) {
            drain();
        }
        at_rest();
        host.window.withdraw();
        const Image at_once = grab_screen(rect);
        EXPECT_TRUE(same(at_once, at_rest())) << "round " << round;
    }
}

// Wine's desktop shows its taskbar only once the window has a button on it, after the process
// has read the work area, and goes on reporting the whole monitor. A window too tall for the
// screen at 150% is fitted above the taskbar all the same.
TEST_F(SettingsWindowTest, ATallWindowIsFittedAboveTheTaskbar) {
    // A tray icon brings the taskbar up first, as the program's own does.
    struct TrayIcon {
        TestWindow owner;
        NOTIFYICONDATAW data{};
        TrayIcon() {
            data.cbSize = sizeof data;
            data.hWnd = owner.get();
            data.uID = 1;
            data.uFlags = NIF_ICON;
            data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
            Shell_NotifyIconW(NIM_ADD, &data);
        }
        ~TrayIcon() { Shell_NotifyIconW(NIM_DELETE, &data); }
    } const icon;
    HWND bar = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(bar && IsWindowVisible(bar)) && std::chrono::steady_clock::now() < deadline) {
        drain();
        bar = FindWindowW(L"Shell_TrayWnd", nullptr);
    }
    RECT r;
    ASSERT_TRUE(bar && IsWindowVisible(bar) && GetWindowRect(bar, &r));
    FakeWindowHost& host = open(1.5);
    ASSERT_EQ(r.bottom, 1080);
    const WindowGeometry g = host.window.geometry();
    EXPECT_EQ(g.work_area[3], r.top);
    EXPECT_EQ(g.outer_bounds[3], r.top - 8);
    EXPECT_EQ(g.outer_bounds[1], 8);
}

// Windows sends WM_DPICHANGED when the frame moves to a monitor of another scale; Tk 8.6 has
// no handler for it. The window takes the suggested rectangle and is rebuilt at the new scale:
// the header's rule, read from the screen, moves down to the scaled header height.
TEST_F(SettingsWindowTest, AScaleChangeTakesTheSuggestedRectangleAndRebuildsAtTheNewScale) {
    FakeWindowHost& host = open();
    const std::string path = host.window.path();
    const int header = host.contract.at("geometry").at("header").get<int>();
    // The first pixel of the rule below the header, down the client's left part.
    const auto rule_row = [&] {
        const int x = winfo("rootx", path) + 12;
        const int top = winfo("rooty", path);
        const Image column = grab_screen({x, top, 1, 3 * header});
        for (int y = 0; y < column.height(); ++y) {
            if (column.pixel(0, y) == parse_hex_color(host.colours.BORDER)) {
                return y;
            }
        }
        return -1;
    };
    ASSERT_TRUE(wait_until([&] { return rule_row() == header; })) << rule_row();
    const WindowGeometry before = host.window.geometry();
    const int chrome_width = (before.outer_bounds[2] - before.outer_bounds[0]) -
                             (before.client_bounds[2] - before.client_bounds[0]);

    const RECT suggested{120, 40, 120 + 900, 40 + 960};
    SendMessageW(reinterpret_cast<HWND>(host.window.frame_handle()), WM_DPICHANGED,
                 MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rule_row() != px(header, 1.5) && std::chrono::steady_clock::now() < deadline) {
        drain();
    }
    EXPECT_EQ(rule_row(), px(header, 1.5));
    EXPECT_EQ(host.scale, 1.5);
    RECT now;
    ASSERT_TRUE(GetWindowRect(reinterpret_cast<HWND>(host.window.frame_handle()), &now));
    EXPECT_EQ((PixelRect{now.left, now.top, now.right, now.bottom}),
              (PixelRect{120, 40, 1020, 1000}));
    // Tk follows the new frame: the client fills it, and the minimum size is scaled too.
    EXPECT_EQ(winfo("width", path), 900 - chrome_width);
    const auto minimum = call({"wm", "minsize", path}).as_list();
    EXPECT_EQ(minimum.at(0).as_int(), 660);
    EXPECT_EQ(minimum.at(1).as_int(), 585);
}

TEST_F(SettingsWindowTest, FittingPageNeverScrollsAndShowsNoScrollbar) {
    FakeWindowHost& host = open();
    const ShellWidgets& s = host.window.shell();
    ASSERT_LE(winfo("reqheight", s.page_body), winfo("height", s.body_canvas));
    for (int delta : {-120, -360, 60, 0, -120}) {
        wheel(s.page_body, delta);
        EXPECT_EQ(view_top(), 0) << delta;
    }
    EXPECT_EQ(winfo("ismapped", s.scrollbar), 0);
    EXPECT_EQ(winfo("width", s.body_canvas), winfo("width", s.body_viewport));
}

TEST_F(SettingsWindowTest, TallPageScrollsByUnitsAndNeverLeavesTheContent) {
    FakeWindowHost& host = open();
    host.is_installed = true;
    call({"wm", "geometry", host.window.path(), "580x420"});
    host.show_view("settings");
    drain();
    const ShellWidgets& s = host.window.shell();
    const int viewport = winfo("height", s.body_canvas);
    const int content = winfo("reqheight", s.page_body);
    ASSERT_GT(content, viewport);
    // The scrollbar is shown and the body reflows to the narrower canvas.
    EXPECT_EQ(winfo("ismapped", s.scrollbar), 1);
    EXPECT_EQ(winfo("width", s.scrollbar), 10);
    EXPECT_EQ(winfo("width", s.body_canvas) + winfo("width", s.scrollbar),
              winfo("width", s.body_viewport));
    EXPECT_EQ(winfo("width", s.page_body), winfo("width", s.body_canvas));

    // One unit is a tenth of the visible height; Tk truncates the new origin.
    const auto after_units = [&](int from, int units) {
        return static_cast<int>(from + units * 0.1 * viewport);
    };
    const std::string title = call({"winfo", "children", s.page_body}).as_list().at(0).str();
    wheel(title, -360);
    const int three_down = after_units(0, 3);
    EXPECT_EQ(view_top(), three_down);
    wheel(title, 60);
    EXPECT_EQ(view_top(), after_units(three_down, -1));
    for (int i = 0; i < 20; ++i) {
        wheel(title, -120);
        EXPECT_GE(view_top(), 0);
        EXPECT_LE(view_top(), content - viewport);
    }
    EXPECT_EQ(view_top(), content - viewport);
    for (int i = 0; i < 20; ++i) {
        wheel(title, 120);
    }
    EXPECT_EQ(view_top(), 0);

    // Back to a page that fits: the scrollbar goes and the canvas takes the whole width.
    call({"wm", "geometry", host.window.path(), "580x700"});
    host.show_view("home");
    drain();
    EXPECT_EQ(winfo("ismapped", host.window.shell().scrollbar), 0);
}

TEST_F(SettingsWindowTest, TabToAControlOutOfViewScrollsItInWithAMargin) {
    FakeWindowHost& host = open();
    host.is_installed = true;
    call({"wm", "minsize", host.window.path(), 1, 1});
    call({"wm", "geometry", host.window.path(), "580x340"});
    host.show_view("settings");
    drain();
    const ShellWidgets& s = host.window.shell();
    const std::string uninstall = parent(host.window.page().uninstall_button);
    const auto bottom_in_view = [&] {
        const int top = winfo("rooty", uninstall) - winfo("rooty", s.page_body);
        return top + winfo("height", uninstall) - view_top();
    };
    ASSERT_GT(bottom_in_view(), winfo("height", s.body_canvas));
    // Tab from the link before it.
    const std::string licence = parent(host.window.page().licence_link);
    call({"focus", "-force", licence});
    drain();
    call({"event", "generate", licence, "<Tab>"});
    drain();
    ASSERT_EQ(call({"focus"}).str(), uninstall);
    EXPECT_EQ(bottom_in_view(), winfo("height", s.body_canvas) - 8);
    // From the bottom of the page to a control above the view: it ends 8 pixels below the
    // top edge.
    for (int i = 0; i < 20; ++i) {
        wheel(uninstall, -120);
    }
    const std::string toggle = parent(parent(host.window.page().cleanup_toggle));
    const int top = winfo("rooty", toggle) - winfo("rooty", s.page_body);
    ASSERT_LT(top, view_top());
    call({"focus", "-force", toggle});
    drain();
    EXPECT_EQ(view_top(), top - 8);
}

TEST_F(SettingsWindowTest, WheelOverTheGuideTextScrollsTheTextNotThePage) {
    FakeWindowHost& host = open();
    call({"wm", "geometry", host.window.path(), "580x420"});
    host.show_view("guide");
    drain();
    const std::string text = host.window.page().text;
    const double before = call({text, "yview"}).as_list().at(0).as_double();
    wheel(text, -360);
    EXPECT_EQ(view_top(), 0);
    EXPECT_GT(call({text, "yview"}).as_list().at(0).as_double(), before);
}

TEST_F(SettingsWindowTest, ToastFloatsAboveTheFooterAndGoesAfterTwoSeconds) {
    FakeWindowHost& host = open();
    const HomeWidgets& home = *host.window.home();
    call({"focus", "-force", home.change_btn});
    drain();
    const std::string focus = call({"focus"}).str();
    const int body_height = winfo("reqheight", host.window.shell().page_body);
    host.window.show_toast("Screenshot 1 copied");
    drain();
    ASSERT_TRUE(host.window.toast().path());
    const std::string first = *host.window.toast().path();
    EXPECT_EQ(call({"focus"}).str(), focus);
    EXPECT_EQ(winfo("reqheight", host.window.shell().page_body), body_height);
    EXPECT_EQ(view_top(), 0);
    EXPECT_LE(winfo("rooty", first) + winfo("height", first),
              winfo("rooty", host.window.shell().footer));

    // A newer toast replaces the older at once.
    host.window.show_toast("Copied");
    EXPECT_EQ(call({"winfo", "exists", first}).as_int(), 0);
    const std::string second = *host.window.toast().path();
    const auto shown = std::chrono::steady_clock::now();
    // Its timer may fire late on a busy machine, never early.
    EXPECT_TRUE(wait_until([&] { return call({"winfo", "exists", second}).as_int() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::seconds(2));
    EXPECT_FALSE(host.window.toast().path());

    // Minimising removes it; one asked for while minimised never shows.
    host.window.show_toast("Copied");
    call({"wm", "iconify", host.window.path()});
    EXPECT_TRUE(wait_until([&] { return !host.window.toast().path(); }));
    host.window.show_toast("Copied");
    EXPECT_FALSE(host.window.toast().path());
    host.window.open();
    ASSERT_TRUE(wait_until([&] { return host.window.state() == "normal"; }));
    drain();
    EXPECT_FALSE(host.window.toast().path());

    // On a very narrow window the wrap width stays at its floor.
    call({"wm", "minsize", host.window.path(), 1, 1});
    call({"wm", "geometry", host.window.path(), "150x500"});
    drain();
    host.window.show_toast("A message long enough to wrap on a narrow window");
    drain();
    EXPECT_EQ(call({*host.window.toast().path(), "cget", "-wraplength"}).as_int(), 120);
}

TEST_F(SettingsWindowTest, PickerSizesSelectedDiscTooltipAndRing) {
    FakeWindowHost& host = open(1.25);
    const std::string header = host.window.shell().header;
    const std::string pill = call({"winfo", "children", header}).as_list().at(0).str();
    EXPECT_EQ(winfo("reqwidth", pill), 152);
    EXPECT_EQ(winfo("reqheight", pill), 45);

    std::vector<std::string> buttons;
    for (const auto& ring : call({"winfo", "children", pill}).as_list()) {
        buttons.push_back(call({"winfo", "children", ring}).as_list().at(0).str());
    }
    ASSERT_EQ(buttons.size(), 4u);
    // The selected (gray, third) button: an FG disc with a BG symbol; the others MUTED on CARD.
    const std::string selected = buttons[2];
    const int x = winfo("rootx", selected), y = winfo("rooty", selected);
    EXPECT_TRUE(wait_until([&] {
        return screen_pixel(x + 17, y + 3) == parse_hex_color(host.colours.FG);
    })) << "the selected disc";
    const std::string other = buttons[0];
    EXPECT_TRUE(wait_until([&] {
        return screen_pixel(winfo("rootx", other) + 17, winfo("rooty", other) + 3) ==
               parse_hex_color(host.colours.CARD);
    })) << "another button";

    call({"event", "generate", other, "<Enter>"});
    ASSERT_TRUE(wait_until([&] { return host.window.tooltip().path().has_value(); }));
    const std::string tip = *host.window.tooltip().path();
    EXPECT_EQ(call({tip + ".text", "cget", "-text"}).str(), "Light");
    EXPECT_EQ(winfo("rooty", tip), winfo("rooty", other) + winfo("height", other));
    // Hovering another button leaves exactly one tooltip, under it.
    call({"event", "generate", buttons[1], "<Enter>"});
    EXPECT_TRUE(wait_until([&] { return call({"winfo", "exists", tip}).as_int() == 0; }));
    EXPECT_EQ(call({*host.window.tooltip().path() + ".text", "cget", "-text"}).str(), "Light Gray");
}

TEST_F(SettingsWindowTest, FailedThemeSaveKeepsColoursAndSelection) {
    FakeWindowHost& host = open();
    host.theme_save_fails = true;
    const std::string header = host.window.shell().header;
    const std::string pill = call({"winfo", "children", header}).as_list().at(0).str();
    const std::string ring = call({"winfo", "children", pill}).as_list().at(0).str();
    invoke(call({"winfo", "children", ring}).as_list().at(0).str());
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.theme_id, "gray");
    EXPECT_EQ(host.window.shell().header, header); // not rebuilt
    EXPECT_EQ(call({host.window.path(), "cget", "-bg"}).str(), "#181818");
}

TEST_F(SettingsWindowTest, HomePageForEachBindingStateAndTheOutline) {
    FakeWindowHost& host = open();
    host.description = describe(Binding::key("print_screen"));
    host.window.render();
    drain();
    const HomeWidgets* home = host.window.home();
    const auto text = [](const std::string& w) { return call({w, "cget", "-text"}).str(); };
    EXPECT_EQ(text(home->binding_box), "Capture · " + *host.description);
    EXPECT_EQ(text(home->status), "Running. Press print screen key to capture.");
    EXPECT_EQ(call({home->remove_btn, "cget", "-state"}).str(), "normal");
    EXPECT_EQ(winfo("ismapped", home->hint), 0);

    // The outline: the selection yellow, FG while the capture button has the focus.
    const auto outline = [&] {
        return screen_pixel(winfo("rootx", home->binding_frame) +
                                winfo("width", home->binding_frame) / 2,
                            winfo("rooty", home->binding_frame));
    };
    EXPECT_TRUE(wait_until([&] { return outline() == Color{255, 179, 0, 255}; }));
    call({"focus", "-force", home->binding_frame});
    EXPECT_TRUE(wait_until([&] { return outline() == parse_hex_color(host.colours.FG); }));

    // A card button's 1-pixel outline is BORDER on screen, FG with the focus.
    const std::string change_ring = call({"winfo", "parent", home->change_btn}).str();
    const auto ring_pixel = [&] {
        return screen_pixel(winfo("rootx", change_ring) + winfo("width", change_ring) / 2,
                            winfo("rooty", change_ring));
    };
    EXPECT_TRUE(wait_until([&] { return ring_pixel() == parse_hex_color(host.colours.BORDER); }));
    call({"focus", "-force", change_ring});
    EXPECT_TRUE(wait_until([&] { return ring_pixel() == parse_hex_color(host.colours.FG); }));
    EXPECT_TRUE(wait_until([&] { return outline() == Color{255, 179, 0, 255}; }));

    // Rebinding: Cancel, the prompt, Remove disabled; Cancel ends it.
    invoke(home->change_btn);
    EXPECT_EQ(host.log.back(), "start_listening");
    EXPECT_EQ(text(home->change_btn), "Cancel");
    EXPECT_EQ(text(home->binding_box), home_texts::LISTENING);
    EXPECT_EQ(call({home->binding_box, "cget", "-state"}).str(), "disabled");
    EXPECT_EQ(text(home->hint), home_texts::LISTENING_HINT);
    EXPECT_EQ(winfo("ismapped", home->hint), 1);
    EXPECT_EQ(call({home->remove_btn, "cget", "-state"}).str(), "disabled");
    invoke(home->change_btn);
    EXPECT_EQ(host.log.back(), "cancel_listening");
    EXPECT_EQ(text(home->change_btn), "Change shortcut");
    EXPECT_EQ(winfo("ismapped", home->hint), 0);

    // An advisory confirmation in NOTICE; a plain one in MUTED.
    host.window.refresh({"Saved", std::nullopt, true});
    EXPECT_EQ(call({home->hint, "cget", "-fg"}).str(), host.colours.NOTICE);
    host.window.refresh({"Saved", std::nullopt, false});
    EXPECT_EQ(call({home->hint, "cget", "-fg"}).str(), host.colours.MUTED);

    // No binding: Remove disabled, on BG with MUTED text, also after a hover.
    invoke(home->remove_btn);
    EXPECT_EQ(text(home->binding_box), home_texts::CAPTURE_UNBOUND);
    EXPECT_EQ(text(home->status), home_texts::STATUS_UNBOUND);
    EXPECT_EQ(call({home->remove_btn, "cget", "-state"}).str(), "disabled");
    call({"event", "generate", home->remove_btn, "<Enter>"});
    call({"event", "generate", home->remove_btn, "<Leave>"});
    EXPECT_EQ(call({home->remove_btn, "cget", "-bg"}).str(), host.colours.BG);
    EXPECT_EQ(call({home->remove_btn, "cget", "-fg"}).str(), host.colours.MUTED);

    // Multi-screenshot: the note under the checkbox and its status.
    invoke(home->multi_toggle);
    EXPECT_TRUE(host.multi);
    EXPECT_EQ(winfo("ismapped", home->multi_note), 1);
    EXPECT_EQ(text(home->status), home_texts::STATUS_MULTI);
    EXPECT_EQ(call({"pack", "slaves", call({"winfo", "parent", home->multi_ring}).str()})
                  .as_list()
                  .back()
                  .str(),
              home->multi_note);
    // Refused while busy: the checkbox goes back.
    host.is_busy = true;
    invoke(home->multi_toggle);
    EXPECT_TRUE(host.multi);
    EXPECT_EQ(call({"set", HomePage::MULTI_VAR}).as_int(), 1);
}

TEST_F(SettingsWindowTest, PrintScreenNoteShowsWhenWindowsCapturesOnThatKeyReadAsThePageIsBuilt) {
    FakeWindowHost& host = open();
    const auto text = [](const std::string& w) { return call({w, "cget", "-text"}).str(); };
    host.description = describe(Binding::key("print_screen"));
    host.print_screen_bound = true;
    host.system_print_screen = true; // the user turns the switch on while the page shows
    const int reads = host.system_print_screen_reads;
    host.window.refresh({});
    drain();
    EXPECT_EQ(winfo("ismapped", host.window.home()->hint), 0);
    EXPECT_EQ(host.system_print_screen_reads, reads) << "read again without a build";

    host.window.render(); // the next build reads it once
    drain();
    EXPECT_EQ(host.system_print_screen_reads, reads + 1);
    const HomeWidgets* home = host.window.home();
    EXPECT_EQ(text(home->hint), home_texts::PRINT_SCREEN_NOTE);
    EXPECT_EQ(winfo("ismapped", home->hint), 1);
    EXPECT_EQ(call({home->hint, "cget", "-fg"}).str(), host.colours.NOTICE);
    const auto& r = host.window.geometry().outer_bounds;
    save_png(grab_screen({r[0], r[1], r[2] - r[0], r[3] - r[1]}), "home_print_screen_note.png");

    host.print_screen_bound = false; // another key: no note
    host.description = describe(Binding::key("ctrl_r"));
    host.window.refresh({});
    drain();
    EXPECT_EQ(winfo("ismapped", home->hint), 0);
}

// The switch read through the same code as the program's, from a key of the test's own.
TEST(PrintScreenSetting, ReadsTheSwitchAsStoredAndTheSystemsBuild) {
    const std::wstring key =
        L"Software\\VantrelTest\\Keyboard" + std::to_wstring(GetCurrentProcessId());
    const std::string key_utf8(key.begin(), key.end());
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    const auto set_dword = [&](DWORD value) {
        RegSetValueExW(opened, L"PrintScreenKeyForSnippingEnabled", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof(value));
    };
    EXPECT_FALSE(read_print_screen_setting(key_utf8).value) << "absent";
    set_dword(1);
    EXPECT_EQ(read_print_screen_setting(key_utf8).value, 1u);
    set_dword(0);
    EXPECT_EQ(read_print_screen_setting(key_utf8).value, 0u);
    const wchar_t text[] = L"1";
    RegSetValueExW(opened, L"PrintScreenKeyForSnippingEnabled", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text), sizeof(text));
    EXPECT_FALSE(read_print_screen_setting(key_utf8).value) << "not a DWORD";
    RegCloseKey(opened);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VantrelTest");
    EXPECT_GT(read_print_screen_setting(key_utf8).windows_build, 0u);
}

TEST_F(SettingsWindowTest, GuideAndLicenceTextsAreExactAndReadOnly) {
    const TempFolder folder;
    const fs::path& dir = folder.path();
    std::ofstream(dir / "LICENSE", std::ios::binary) << "MIT [exit 3] $x {\r\nline two\r\n";
    FakeWindowHost& host = open();
    host.show_view("guide");
    drain();
    const std::string guide = host.window.page().text;
    EXPECT_EQ(call({guide, "get", "1.0", "end-1c"}).str(), guide_text("0.3.1", host.settings_dir));
    EXPECT_NE(call({guide, "get", "end-2l linestart", "end-1c"})
                  .str()
                  .find("Settings folder: C:\\users\\tester\\Vantrel"),
              std::string::npos);
    call({guide, "insert", "1.0", "typed"});
    EXPECT_EQ(call({guide, "get", "1.0", "1.5"}).str(), "Choos");

    host.program_dir = dir;
    host.show_view("licence");
    drain();
    const std::string licence = host.window.page().text;
    EXPECT_EQ(call({licence, "get", "1.0", "end-1c"}).str(),
              "MIT [exit 3] $x {\nline two\n\n\n" + std::string(licence_texts::CLOSING));
    EXPECT_EQ(call({licence, "cget", "-state"}).str(), "disabled");
}

TEST_F(SettingsWindowTest, SettingsPageCleanupAndTheTwoKindsOfCopy) {
    FakeWindowHost& host = open();
    host.show_view("settings");
    drain();
    EXPECT_TRUE(host.window.page().uninstall_button.empty());
    const auto texts = [&] {
        std::vector<std::string> all;
        for (const auto& w : call({"winfo", "children", host.window.shell().page_body}).as_list()) {
            if (call({"winfo", "class", w}).str() == "Label") {
                all.push_back(call({w, "cget", "-text"}).str());
            }
        }
        return all;
    };
    EXPECT_EQ(texts().back(), settings_texts::REMOVAL_PORTABLE);

    invoke(host.window.page().cleanup_toggle);
    EXPECT_TRUE(host.cleanup);
    host.show_view("settings");
    drain();
    EXPECT_EQ(call({"set", CLEANUP_VAR}).as_int(), 1);
    host.cleanup_save_fails = true;
    invoke(host.window.page().cleanup_toggle);
    EXPECT_EQ(call({"set", CLEANUP_VAR}).as_int(), 1); // put back: the save failed

    host.is_installed = true;
    host.show_view("settings");
    drain();
    const PageWidgets page = host.window.page();
    ASSERT_FALSE(page.uninstall_button.empty());
    EXPECT_EQ(call({page.uninstall_button, "cget", "-text"}).str(), "Uninstall Vantrel");
    EXPECT_EQ(texts().back(), settings_texts::REMOVAL_INSTALLED);
    // At the opening size the link and the button lie above the footer.
    EXPECT_LE(winfo("rooty", page.uninstall_button) + winfo("height", page.uninstall_button),
              winfo("rooty", host.window.shell().footer));
    invoke(page.uninstall_button);
    EXPECT_EQ(host.log.back(), "uninstall");
    invoke(page.licence_link);
    EXPECT_EQ(host.view_name, "licence");
}

TEST_F(SettingsWindowTest, CollectionPagesHoldOnePageOfPhotos) {
    FakeWindowHost& host = open();
    host.multi = true;
    for (int i = 0; i < 4; ++i) {
        host.add_record();
    }
    host.page = last_collection_page(4);
    host.window.render_collection();
    drain();
    EXPECT_EQ(host.window.collection_photo_count(), 1);
    const std::string frame = host.window.home()->collection;
    const auto children = call({"winfo", "children", frame}).as_list();
    // header, one row, pager
    ASSERT_EQ(children.size(), 3u);
    const auto pager = call({"winfo", "children", children[2].str()}).as_list();
    // Buttons sit inside their rings.
    const auto inner = [](const tk::TclObj& ring) {
        return call({"winfo", "children", ring}).as_list().at(0);
    };
    const auto state = [&](const tk::TclObj& ring) {
        return call({inner(ring), "cget", "-state"}).str();
    };
    EXPECT_EQ(state(pager.at(0)), "normal");   // Previous
    EXPECT_EQ(state(pager.at(1)), "disabled"); // Next
    EXPECT_EQ(call({pager.at(2), "cget", "-text"}).str(), "2 / 2");
    invoke(inner(pager.at(0)).str());
    EXPECT_EQ(host.page, 0);
    EXPECT_EQ(host.window.collection_photo_count(), 3);

    // Copying again: a toast, no hint, focus and scroll unchanged.
    const auto row = call({"winfo", "children", frame}).as_list().at(1).str();
    const std::string preview = inner(call({"winfo", "children", row}).as_list().at(0)).str();
    invoke(preview);
    EXPECT_EQ(host.log.back(), "copy_capture 1");
    ASSERT_TRUE(host.window.toast().path());
    EXPECT_EQ(call({*host.window.toast().path(), "cget", "-text"}).str(), "Screenshot 1 copied");
    EXPECT_EQ(winfo("ismapped", host.window.home()->hint), 0);

    // Removing number 2 of four leaves 1, 3, 4 on one page without a pager.
    host.remove_capture(2);
    drain();
    EXPECT_EQ(call({"winfo", "children", frame}).as_list().size(), 4u); // header and three rows
    EXPECT_EQ(host.window.collection_photo_count(), 3);

    // Navigating away and back rebuilds the view with the same records.
    host.show_view("guide");
    host.show_view("home");
    drain();
    EXPECT_EQ(host.window.collection_photo_count(), 3);
    host.clear_captures();
    drain();
    EXPECT_EQ(host.window.collection_photo_count(), 0);
    EXPECT_EQ(call({"winfo", "children", host.window.home()->collection}).as_list().size(), 2u);
    // With the mode off the view takes no room, as on a page built afresh.
    host.multi = false;
    host.window.render_collection();
    drain();
    EXPECT_TRUE(call({"winfo", "children", host.window.home()->collection}).as_list().empty());
    EXPECT_EQ(winfo("reqheight", host.window.home()->collection), 1);
}

TEST_F(SettingsWindowTest, ClosingHidesWithTheTrayAndQuitsWithout) {
    FakeWindowHost& host = open();
    host.multi = true;
    host.window.render();
    const std::string close =
        call({"wm", "protocol", host.window.path(), "WM_DELETE_WINDOW"}).str();
    call({close});
    drain();
    EXPECT_EQ(host.window.state(), "withdrawn");
    EXPECT_FALSE(host.multi);
    EXPECT_EQ(call({"set", HomePage::MULTI_VAR}).as_int(), 0);
    EXPECT_EQ(winfo("ismapped", host.window.home()->multi_note), 0);
    host.window.open();
    drain();
    EXPECT_EQ(host.window.state(), "normal");

    host.tray_running = false;
    call({close});
    EXPECT_EQ(host.log.back(), "shutdown");
}

// The rings are read from the screen, the focus moved with real Tab presses.
TEST_F(SettingsWindowTest, TabShowsOneRingPerControlAndSkipsDisabledOnes) {
    FakeWindowHost& host = open();
    host.multi = true;
    for (int i = 0; i < 4; ++i) {
        host.add_record();
    }
    host.page = last_collection_page(4);
    host.window.render();
    drain();
    const HomeWidgets& home = *host.window.home();
    const auto pager = call({"winfo", "children", home.collection}).as_list().at(2).str();
    const std::string next = call({"winfo", "children", pager}).as_list().at(1).str();
    const std::string header_pill =
        call({"winfo", "children", host.window.shell().header}).as_list().at(0).str();
    const auto themes = call({"winfo", "children", header_pill}).as_list();
    const auto ring_colour = [&](const std::string& stop) {
        return parse_hex_color(stop == home.multi_ring ? std::string(SELECTION_COLOR)
                                                       : host.colours.FG);
    };
    // Once round the window: every stop shows its ring at its corner pixel.
    std::vector<std::string> stops{tab()};
    for (int i = 0; i < 60; ++i) {
        const Color expected = ring_colour(stops.back());
        EXPECT_TRUE(wait_until([&] { return pixel_of(stops.back(), 0, 0) == expected; }))
            << stops.back();
        const std::string stop = tab();
        if (stop == stops.front()) {
            break;
        }
        stops.push_back(stop);
    }
    const auto stops_at = [&](const std::string& widget) {
        return std::count(stops.begin(), stops.end(), widget) == 1;
    };
    for (const auto& theme : themes) {
        EXPECT_TRUE(stops_at(theme.str())) << theme.str();
    }
    EXPECT_TRUE(stops_at(home.binding_frame));
    EXPECT_TRUE(stops_at(parent(home.change_btn)));
    EXPECT_TRUE(stops_at(home.multi_ring));
    // Disabled: Remove with no binding, Next on the last page.
    EXPECT_FALSE(stops_at(parent(home.remove_btn)));
    EXPECT_FALSE(stops_at(next));
    // Without the focus no ring: the theme slots show their icons' own corners.
    for (size_t i = 1; i < stops.size(); ++i) {
        EXPECT_NE(pixel_of(stops[i], 0, 0), ring_colour(stops[i])) << stops[i];
    }

    // Under the pointer a focused control is redrawn: still its one ring and no dotted
    // rectangle inside it.
    const auto clean_inside = [&](const std::string& ring, const std::string& face) {
        point_to(ring);
        EXPECT_TRUE(wait_until([&] { return pixel_of(ring, 1, 1) == parse_hex_color(face); }));
        const Image seen = grab_screen({winfo("rootx", ring), winfo("rooty", ring),
                                        winfo("width", ring), winfo("height", ring)});
        const Color edge = ring_colour(ring), inside = parse_hex_color(face);
        for (int x = 0; x < seen.width(); ++x) {
            EXPECT_EQ(seen.pixel(x, 0), edge) << ring << " x " << x;
            for (int y : {1, 2, seen.height() - 3, seen.height() - 2}) {
                EXPECT_EQ(seen.pixel(std::clamp(x, 1, seen.width() - 2), y), inside)
                    << ring << " " << x << "," << y;
            }
        }
    };
    ASSERT_TRUE(tab_to(home.multi_ring));
    clean_inside(home.multi_ring, host.colours.CARD);
    ASSERT_TRUE(tab_to(parent(home.change_btn)));
    clean_inside(parent(home.change_btn), host.colours.CARD_HI);

    // While rebinding the capture button is disabled: Tab passes it by.
    call({home.change_btn, "invoke"});
    drain();
    ASSERT_TRUE(tab_to(parent(home.change_btn)));
    for (int i = 0; i < 30; ++i) {
        EXPECT_NE(tab(), home.binding_frame);
    }

    host.show_view("settings");
    drain();
    const std::string licence = parent(host.window.page().licence_link);
    const std::string cleanup = parent(parent(host.window.page().cleanup_toggle));
    ASSERT_TRUE(tab_to(cleanup));
    EXPECT_TRUE(
        wait_until([&] { return pixel_of(cleanup, 0, 0) == parse_hex_color(SELECTION_COLOR); }));
    ASSERT_TRUE(tab_to(licence));
    clean_inside(licence, host.colours.CARD_HI);
    // Space there rebuilds the window from within the key's bindings: no error box follows.
    press_key(VK_SPACE);
    EXPECT_TRUE(wait_until([&] { return host.view_name == "licence"; }));
    // An error box from the bindings would have come up with the rebuild just seen: 300 ms
    // more bound its absence.
    tk_run_for(*tk_, std::chrono::milliseconds(300));
    EXPECT_EQ(visible_windows(), 1);
}

// A focus that comes back with the window, or is set by the program, names no theme; a Tab
// does, until the window is minimised or the mouse is used.
TEST_F(SettingsWindowTest, ThemeTooltipFollowsTheKeyboardAndGoesWithTheWindow) {
    FakeWindowHost& host = open();
    const std::string pill =
        call({"winfo", "children", host.window.shell().header}).as_list().at(0).str();
    const std::string ring = call({"winfo", "children", pill}).as_list().at(0).str();
    const std::string button = call({"winfo", "children", ring}).as_list().at(0).str();
    // A point inside the tooltip, below the header, on the body's BG when it is gone.
    const auto tip_shown = [&] {
        const POINT at = point_in(button, 6, winfo("height", button) + 20);
        return screen_pixel(at.x, at.y) == parse_hex_color(host.colours.CARD);
    };
    ASSERT_FALSE(tip_shown());
    ASSERT_TRUE(tab_to(ring));
    EXPECT_TRUE(wait_until(tip_shown));

    call({"wm", "iconify", host.window.path()});
    EXPECT_TRUE(wait_until([&] { return !tip_shown(); }));
    EXPECT_FALSE(host.window.tooltip().path());
    host.window.open();
    ASSERT_TRUE(wait_until([&] { return host.window.state() == "normal"; }));
    // After a Tab the tip shows within a few frames (seen above): 300 ms bound its absence.
    tk_run_for(*tk_, std::chrono::milliseconds(300));
    EXPECT_FALSE(tip_shown());

    call({"focus", "-force", host.window.path()});
    drain();
    call({"focus", ring});
    tk_run_for(*tk_, std::chrono::milliseconds(300));
    EXPECT_FALSE(tip_shown());

    // After a Tab, a click elsewhere: the mouse has taken over.
    call({"focus", "-force", host.window.path()});
    ASSERT_TRUE(tab_to(ring));
    ASSERT_TRUE(wait_until(tip_shown));
    const POINT body = point_in(host.window.shell().page_body, 10, 10);
    point_to(body);
    button_at(MOUSEEVENTF_LEFTDOWN, body);
    button_at(MOUSEEVENTF_LEFTUP, body);
    EXPECT_TRUE(wait_until([&] { return !tip_shown(); }));
}

// The pointer crosses the capture button while rebinding disables it; once enabled again it
// shows the CARD face, not the BG a disabled button takes on leaving.
TEST_F(SettingsWindowTest, ButtonsCrossedWhileDisabledGetTheirFaceBack) {
    FakeWindowHost& host = open();
    host.description = describe(Binding::key("print_screen"));
    host.window.render();
    drain();
    const HomeWidgets& home = *host.window.home();
    call({home.change_btn, "invoke"});
    drain();
    point_to(home.binding_box);
    point_to(point_in(host.window.shell().page_body, 4, 4));
    ASSERT_TRUE(wait_until(
        [&] { return pixel_of(home.binding_box, 3, 3) == parse_hex_color(host.colours.BG); }));
    call({home.change_btn, "invoke"}); // Cancel
    EXPECT_TRUE(wait_until(
        [&] { return pixel_of(home.binding_box, 3, 3) == parse_hex_color(host.colours.CARD); }));
}

TEST_F(SettingsWindowTest, OneWheelNotchOverTheScrollbarIsOneUnitAndTheThumbStaysMuted) {
    FakeWindowHost& host = open();
    host.is_installed = true;
    call({"wm", "geometry", host.window.path(), "580x420"});
    host.show_view("settings");
    drain();
    const ShellWidgets& s = host.window.shell();
    ASSERT_EQ(winfo("ismapped", s.scrollbar), 1);
    const int unit = static_cast<int>(0.1 * winfo("height", s.body_canvas));
    // The middle of the thumb, from the scrollbar's own fractions.
    const auto thumb_middle = [&] {
        const auto range = call({s.scrollbar, "get"}).as_list();
        const double middle = (range.at(0).as_double() + range.at(1).as_double()) / 2;
        return point_in(s.scrollbar, winfo("width", s.scrollbar) / 2,
                        static_cast<int>(middle * winfo("height", s.scrollbar)));
    };
    const Color muted = parse_hex_color(host.colours.MUTED);
    const auto muted_at = [&](POINT at) { return screen_pixel(at.x, at.y) == muted; };
    const POINT over = thumb_middle();
    point_to(over);
    send_wheel(-1);
    ASSERT_TRUE(wait_until([&] { return view_top() != 0; }));
    drain();
    EXPECT_EQ(view_top(), unit);
    // Under the pointer: clam would lighten it.
    EXPECT_TRUE(wait_until([&] { return muted_at(over); }));
    // Pressed and dragged.
    const POINT from = thumb_middle();
    point_to(from);
    button_at(MOUSEEVENTF_LEFTDOWN, from);
    const POINT to{from.x, from.y + 20};
    const int before = view_top();
    button_at(MOUSEEVENTF_MOVE, to);
    EXPECT_TRUE(wait_until([&] { return view_top() != before; }));
    EXPECT_TRUE(wait_until([&] { return muted_at(to); }));
    button_at(MOUSEEVENTF_LEFTUP, to);
    drain();
}

// The guide and the licence read to their last line at the opening size and at 150%, from
// the keyboard and with the wheel; the line is read from the screen.
TEST_F(SettingsWindowTest, GuideAndLicenceReadToTheirLastLine) {
    for (const double scale : {1.0, 1.5}) {
        for (const char* view : {"guide", "licence"}) {
            SCOPED_TRACE(std::string(view) + " at " + std::to_string(scale));
            FakeWindowHost& host = open(scale);
            host.show_view(view);
            drain();
            const std::string text = host.window.page().text;
            const std::string last =
                call({text, "search", "-backwards", "-regexp", "\\S", "end"}).str();
            // The last line with text is wholly inside the text's visible part, and shows ink.
            const auto last_line_shown = [&] {
                const auto line = call({text, "dlineinfo", last}).as_list();
                if (line.size() < 4) {
                    return false;
                }
                const int y = line[1].as_int(), h = line[3].as_int();
                if (y + h > winfo("height", text)) {
                    return false;
                }
                const Image seen = grab_screen(
                    {winfo("rootx", text), winfo("rooty", text) + y, winfo("width", text), h});
                const Color bg = parse_hex_color(host.colours.BG);
                for (int py = 0; py < seen.height(); ++py) {
                    for (int px = 0; px < seen.width(); ++px) {
                        if (seen.pixel(px, py) != bg) {
                            return true;
                        }
                    }
                }
                return false;
            };
            const bool fits = last_line_shown();
            // The text fills the body down to the page's bottom padding.
            EXPECT_EQ(winfo("rooty", text) + winfo("height", text),
                      winfo("rooty", host.window.shell().footer) - 1 - px(24, scale));
            ASSERT_TRUE(tab_to(text));
            const auto view_top_of_text = [&] {
                return call({text, "yview"}).as_list().at(0).as_double();
            };
            // One input at a time, each waited for until the text has moved or shows its end.
            const auto read_down = [&](const std::function<void()>& input) {
                for (int i = 0; i < 80 && !last_line_shown(); ++i) {
                    const double before = view_top_of_text();
                    input();
                    EXPECT_TRUE(wait_until(
                        [&] { return view_top_of_text() != before || last_line_shown(); }));
                }
                return last_line_shown();
            };
            EXPECT_TRUE(read_down([] { press_key(VK_NEXT); }));
            for (int i = 0; i < 20; ++i) {
                press_key(VK_PRIOR);
            }
            EXPECT_TRUE(wait_until([&] { return view_top_of_text() == 0.0; }));
            EXPECT_TRUE(fits || !last_line_shown());
            point_to(text);
            EXPECT_TRUE(read_down([] { send_wheel(-1); }));
            TearDown();
        }
    }
}

} // namespace
} // namespace vantrel::testing
