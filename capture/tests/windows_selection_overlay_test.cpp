// The selection overlay under Wine, driven with real input (SendInput) and read back from the
// screen: the shade, the unshaded selection, its ring and label, every way out, and that a
// hidden overlay leaves nothing on the screen or in its next showing.
#include "capture/selection_overlay.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/program_dir.h"
#include "image/png.h"
#include "tests/support/tk_wait.h"
#include "tests/support/wait_until.h"
#include "tests/support/windows_pointer.h"
#include "ui/tk/tk_interp.h"

namespace vantrel {
namespace {

constexpr Color DISPLAY{200, 120, 60, 255};
constexpr Color DIMMED{100, 60, 30, 255};
constexpr Color RING{255, 179, 0, 255};

std::filesystem::path library_dir() {
    return program_dir().parent_path() / "bin" / "lib";
}

struct Ending {
    std::string kind; // "release", "cancel" or "close"
    std::optional<ScreenPoint> origin;
    ScreenPoint at;
};

class SelectionOverlayTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        enable_dpi_awareness();
        tk_ = std::make_unique<tk::TkInterp>(library_dir());
        tk_->call({"wm", "withdraw", "."});
    }
    static void TearDownTestSuite() { tk_.reset(); }

    void SetUp() override {
        screen = virtual_screen();
        SelectionOverlayCallbacks callbacks;
        // Like the controller, every ending hides the overlay.
        callbacks.release = [this](std::optional<ScreenPoint> origin, ScreenPoint at) {
            endings.push_back({"release", origin, at});
            overlay->hide();
        };
        callbacks.cancel = [this] {
            endings.push_back({"cancel", std::nullopt, {}});
            overlay->hide();
        };
        callbacks.close = [this] {
            endings.push_back({"close", std::nullopt, {}});
            overlay->hide();
        };
        overlay = std::make_unique<SelectionOverlay>(
            *tk_, SelectionOverlayStyle{{"Arial", "-9"}, {24, 20, 110}}, std::move(callbacks));
        before = grab_screen(screen);
    }
    void TearDown() override {
        release_buttons();
        pump_for(100); // so no release reaches the next test's overlay
        overlay.reset();
    }

    static void release_buttons() {
        for (DWORD flag : {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTUP}) {
            if (GetAsyncKeyState(flag == MOUSEEVENTF_LEFTUP ? VK_LBUTTON : VK_RBUTTON) & 0x8000) {
                testing::send_mouse(flag);
            }
        }
    }

    void show(Color display) {
        overlay->show(screen, Image(PixelMode::rgb, screen.width, screen.height, display));
    }

    // Handles Tk's events until `done` holds.
    static bool pump_until(const std::function<bool()>& done) {
        return testing::wait_until(
            done, testing::PATIENCE, [] { tk_->process_pending(); }, std::chrono::milliseconds(5));
    }
    static void pump_for(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            tk_->process_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A point of the overlay (offset from the virtual screen's corner) read from the screen.
    Color screen_at(int x, int y) const {
        return grab_screen({screen.x + x, screen.y + y, 1, 1}).pixel(0, 0);
    }
    bool shows(int x, int y, Color colour) const { return screen_at(x, y) == colour; }

    // The screen point of a point of the overlay.
    POINT at(int x, int y) const { return {screen.x + x, screen.y + y}; }
    // Moves the pointer to a point of the overlay, handling Tk's events while it settles.
    void move_to(int x, int y) const {
        testing::point_at(
            at(x, y), [](std::chrono::milliseconds ms) { pump_for(static_cast<int>(ms.count())); });
    }
    static void key(WORD vk, bool down) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof(input));
    }

    // Presses at `from`, drags to `to` and waits for the repaint there.
    void drag(ScreenPoint from, ScreenPoint to) {
        move_to(from.x, from.y);
        testing::button_at(MOUSEEVENTF_LEFTDOWN, at(from.x, from.y));
        ASSERT_TRUE(pump_until([&] { return overlay->dragging(); })) << "the press arrives";
        const std::uint64_t painted = overlay->repaints();
        move_to(to.x, to.y);
        ASSERT_TRUE(pump_until([&] { return overlay->repaints() > painted; }));
        testing::tk_drain(*tk_); // the label is placed and redrawn at idle
    }

    int label_coord(const char* which) const {
        return tk_->call({"winfo", which, overlay->window() + ".size"}).as_int();
    }
    std::string label_text() const {
        return tk_->call({overlay->window() + ".size", "cget", "-text"}).str();
    }

    static std::unique_ptr<tk::TkInterp> tk_;
    ScreenBounds screen;
    std::unique_ptr<SelectionOverlay> overlay;
    std::vector<Ending> endings;
    Image before; // the screen before any overlay
};
std::unique_ptr<tk::TkInterp> SelectionOverlayTest::tk_;

TEST_F(SelectionOverlayTest, ShowsTheShadeAndADraggedSelectionWithRingAndLabel) {
    show(DISPLAY);
    ASSERT_TRUE(pump_until([&] { return shows(20, 20, DIMMED) && shows(150, 150, DIMMED); }))
        << "the whole overlay is shaded";
    EXPECT_EQ(tk_->call({"wm", "geometry", overlay->window()}).str(),
              std::to_string(screen.width) + "x" + std::to_string(screen.height) + "+0+0");
    EXPECT_EQ(tk_->call({"winfo", "ismapped", overlay->window() + ".size"}).as_int(), 0)
        << "no label before the first drag";
    EXPECT_GE(overlay->present_ms(), 0.0);

    drag({100, 100}, {300, 300});
    EXPECT_TRUE(pump_until([&] { return shows(150, 150, DISPLAY); })) << "unshaded inside";
    EXPECT_EQ(screen_at(20, 20), DIMMED);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {99, 150}, {300, 150}, {150, 99}, {150, 300}, {99, 99}, {300, 300}}) {
        EXPECT_EQ(screen_at(x, y), RING) << "the ring at " << x << "," << y;
    }
    EXPECT_EQ(screen_at(100, 150), DISPLAY);
    EXPECT_EQ(screen_at(299, 299), DISPLAY);
    EXPECT_EQ(screen_at(98, 150), DIMMED);
    EXPECT_EQ(screen_at(301, 150), DIMMED);
    EXPECT_EQ(label_text(), "200 x 200");
    EXPECT_EQ(label_coord("x"), 100);
    EXPECT_EQ(label_coord("y"), 76);
    // The label is drawn over the layers: white text on black in its own rectangle.
    int white = 0;
    int black = 0;
    EXPECT_TRUE(pump_until([&] {
        const Image label = grab_screen({screen.x + label_coord("x"), screen.y + label_coord("y"),
                                         label_coord("width"), label_coord("height")});
        white = black = 0;
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) {
                const Color c = label.pixel(x, y);
                white += c.r > 200 && c.g > 200 && c.b > 200;
                black += c == Color{0, 0, 0, 255};
            }
        }
        return white > 10 && black > label.width() * label.height() / 2;
    })) << "the label shows "
        << white << " white and " << black << " black pixels";
    ASSERT_TRUE(overlay->last_drag_dispatch_ms());
    // For a person to look at: the screen as the user sees it now.
    save_png(grab_screen(screen), "selection_overlay.png");

    // Dragging back to zero width leaves the last rectangle and label: looked at once the move
    // has been handled.
    const std::uint64_t painted = overlay->repaints();
    move_to(100, 250);
    ASSERT_TRUE(pump_until([&] { return overlay->repaints() > painted; }));
    testing::tk_drain(*tk_);
    EXPECT_EQ(screen_at(150, 150), DISPLAY);
    EXPECT_EQ(label_text(), "200 x 200");

    testing::button_at(MOUSEEVENTF_LEFTUP, at(100, 250));
    ASSERT_TRUE(pump_until([&] { return !endings.empty(); }));
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].kind, "release");
    ASSERT_TRUE(endings[0].origin);
    EXPECT_EQ(*endings[0].origin, (ScreenPoint{screen.x + 100, screen.y + 100}));
    EXPECT_EQ(endings[0].at, (ScreenPoint{screen.x + 100, screen.y + 250}));

    // Hidden: the screen is as it was before, everywhere the overlay drew.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {20, 20}, {150, 150}, {99, 150}, {300, 300}, {110, 80}, {screen.width - 1, 0}}) {
        EXPECT_TRUE(pump_until([&] { return shows(x, y, before.pixel(x, y)); }))
            << "at " << x << "," << y;
    }
    EXPECT_FALSE(overlay->showing());
    EXPECT_EQ(tk_->call({"grab", "current"}).str(), "") << "no grab is held";

    // The next showing has only its own pixels: no old selection, ring or label.
    show(Color{10, 200, 90, 255});
    ASSERT_TRUE(pump_until([&] { return shows(20, 20, Color{5, 100, 45, 255}); }));
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{150, 150}, {99, 150}, {110, 80}, {300, 300}}) {
        EXPECT_EQ(screen_at(x, y), (Color{5, 100, 45, 255})) << "at " << x << "," << y;
    }
    EXPECT_EQ(tk_->call({"winfo", "ismapped", overlay->window() + ".size"}).as_int(), 0);
}

// The ring reaches the screen with the repaint itself, not once the label's own redrawing and
// moving after it are done.
TEST_F(SelectionOverlayTest, TheRingIsOnTheScreenAsSoonAsARepaintReturns) {
    show(DISPLAY);
    ASSERT_TRUE(pump_until([&] { return shows(20, 20, DIMMED); }));
    overlay->press_at({screen.x + 100, screen.y + 100});
    overlay->paint_at({screen.x + 300, screen.y + 300});
    // No event handled in between.
    EXPECT_EQ(screen_at(99, 150), RING);
    EXPECT_EQ(screen_at(300, 150), RING);
    overlay->paint_at({screen.x + 320, screen.y + 300});
    EXPECT_EQ(screen_at(320, 150), RING);
    EXPECT_EQ(screen_at(300, 150), DISPLAY);
}

TEST_F(SelectionOverlayTest, TheLabelGoesBelowNearTheTopAndStaysInsideNearTheRight) {
    show(DISPLAY);
    ASSERT_TRUE(pump_until([&] { return shows(20, 20, DIMMED); }));
    const int right = screen.width - 20;
    drag({right - 50, 10}, {right, 60});
    EXPECT_EQ(label_text(), "50 x 50");
    EXPECT_EQ(label_coord("x"), screen.width - 110);
    EXPECT_EQ(label_coord("y"), 63); // 3 pixels under the selection
    // After a pause the first move repaints at once; the moves after it repaint at most once
    // per 8 ms frame, and the last repaint shows the last of them.
    const std::uint64_t painted = overlay->repaints();
    // The pause: longer than one 8 ms frame since the drag's last repaint. A slow machine
    // only makes it longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto started = std::chrono::steady_clock::now();
    for (int x = screen.width - 220; x <= screen.width - 140; x += 20) {
        tk_->call({"event", "generate", overlay->window(), "<B1-Motion>", "-x", x, "-y", 200,
                   "-rootx", screen.x + x, "-rooty", screen.y + 200});
        if (x == screen.width - 220) {
            EXPECT_EQ(overlay->repaints(), painted + 1) << "the first move is painted at once";
        }
    }
    const auto frames = (std::chrono::steady_clock::now() - started) / std::chrono::milliseconds(8);
    ASSERT_TRUE(pump_until([&] { return label_text() == "70 x 190"; }));
    EXPECT_LE(overlay->repaints(), painted + 2 + static_cast<std::uint64_t>(frames));
    // Past the overlay's bottom-right corner the selection stops at the edge.
    const std::string edge = "69 x " + std::to_string(screen.height - 1 - 10);
    move_to(screen.width - 1, screen.height - 1);
    EXPECT_TRUE(pump_until([&] { return label_text() == edge; })) << label_text();
    EXPECT_TRUE(pump_until([&] { return shows(screen.width - 2, screen.height - 2, DISPLAY); }));
}

TEST_F(SelectionOverlayTest, EveryOtherWayOutReachesItsCallbackOnce) {
    struct Way {
        const char* name;
        std::function<void(SelectionOverlayTest&)> act;
        const char* kind;
    };
    const std::vector<Way> ways = {
        {"Escape", [](SelectionOverlayTest&) { key(VK_ESCAPE, true), key(VK_ESCAPE, false); },
         "cancel"},
        {"right button", [](SelectionOverlayTest&) { testing::send_mouse(MOUSEEVENTF_RIGHTDOWN); },
         "cancel"},
        {"Alt+F4",
         [](SelectionOverlayTest&) {
             key(VK_MENU, true), key(VK_F4, true), key(VK_F4, false), key(VK_MENU, false);
         },
         "close"},
        {"close request",
         [](SelectionOverlayTest& t) {
             const std::string frame = tk_->call({"wm", "frame", t.overlay->window()}).str();
             PostMessageW(reinterpret_cast<HWND>(std::stoull(frame, nullptr, 16)), WM_CLOSE, 0, 0);
         },
         "close"},
        // As when the button went down before the overlay showed.
        {"release without a press",
         [](SelectionOverlayTest& t) {
             tk_->call({"event", "generate", t.overlay->window(), "<ButtonRelease-1>", "-x", "5",
                        "-y", "5", "-rootx", "5", "-rooty", "5"});
         },
         "release"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        endings.clear();
        move_to(400, 400);
        show(DISPLAY);
        ASSERT_TRUE(pump_until([&] { return shows(20, 20, DIMMED); }))
            << "seen " << int(screen_at(20, 20).r) << "," << int(screen_at(20, 20).g);
        way.act(*this);
        ASSERT_TRUE(pump_until([&] { return !endings.empty(); }));
        pump_for(100); // a second ending would arrive now
        ASSERT_EQ(endings.size(), 1u);
        EXPECT_EQ(endings[0].kind, way.kind);
        EXPECT_FALSE(endings[0].origin);
        EXPECT_TRUE(pump_until([&] { return shows(20, 20, before.pixel(20, 20)); }))
            << "the overlay is gone";
        release_buttons();
    }
}

TEST_F(SelectionOverlayTest, APositionLeftOfThePrimaryMonitorReachesTkWithAPlusSign) {
    const ScreenBounds left{-50, 0, 400, 300};
    overlay->show(left, Image(PixelMode::rgb, 400, 300, DISPLAY));
    EXPECT_EQ(tk_->call({"wm", "geometry", overlay->window()}).str(), "400x300+-50+0");
    EXPECT_TRUE(pump_until([&] { return shows(100, 100, DIMMED); }));
    EXPECT_THROW(overlay->show(screen, Image(PixelMode::rgb, 10, 10)), std::exception);
    EXPECT_FALSE(overlay->showing());
}

// A prepared overlay is laid out once for the screen; a show at other bounds must still move
// and size it, and the next show at the screen's bounds must cover the whole screen again.
TEST_F(SelectionOverlayTest, APreparedOverlayTakesEachShowsBounds) {
    overlay->prepare({screen.width, screen.height});
    const ScreenBounds small{screen.x + 10, screen.y + 20, 400, 300};
    struct Step {
        ScreenBounds bounds;
        Color display;
        Color dimmed;
        bool covers_outside; // whether overlay point (450, 25) of the screen is covered
    };
    for (const Step& step : {Step{screen, DISPLAY, DIMMED, true},
                             Step{small, Color{180, 20, 20, 255}, Color{90, 10, 10, 255}, false},
                             Step{screen, Color{21, 181, 21, 255}, Color{10, 90, 10, 255}, true}}) {
        const ScreenBounds& b = step.bounds;
        overlay->show(b, Image(PixelMode::rgb, b.width, b.height, step.display));
        EXPECT_EQ(tk_->call({"wm", "geometry", overlay->window()}).str(),
                  std::to_string(b.width) + "x" + std::to_string(b.height) + "+" +
                      std::to_string(b.x) + "+" + std::to_string(b.y));
        EXPECT_TRUE(pump_until([&] { return shows(15, 25, step.dimmed); }));
        const Color outside = step.covers_outside ? step.dimmed : before.pixel(450, 25);
        EXPECT_TRUE(pump_until([&] { return shows(450, 25, outside); }))
            << "at " << b.width << "x" << b.height;
        overlay->hide();
        pump_for(100);
    }
}

} // namespace
} // namespace vantrel
