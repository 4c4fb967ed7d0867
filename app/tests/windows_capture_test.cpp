// The capture of the real vantrel.exe under Wine's desktop, driven from this process as a
// user would drive it: a saved Print Screen binding, keys and pointer by SendInput, the
// screen read back with the screen grabber and the clipboard with the CF_DIB reader. One
// program start serves every test of the suite, in order.
//
// The suite also runs in sessions made for one case each (see app/CMakeLists.txt), which say
// what they are through variables: VANTREL_EXPECT_SCREEN "x,y,width,height" for a monitor left
// of the primary, VANTREL_EXPECT_SCALE for the interface scale (1.5 at 144 dots per inch).
#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/program_dir.h"
#include "common/windows_text.h"
#include "image/compose.h"
#include "image/dib.h"
#include "image/png.h"
#include "runtime/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/error_box.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/wait_until.h"
#include "tests/support/windows_clipboard_holder.h"
#include "tests/support/windows_pointer.h"
#include "tests/support/windows_test_window.h"
#include "tests/support/windows_tray_probe.h"
#include "tray/windows_tray.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::button_at;
using testing::point_at;
using testing::pointer_is_at;
using testing::wait_until;

constexpr Color RING{255, 179, 0, 255};
constexpr Color BLUE{20, 40, 220, 255};

// The interface scale the session was made with.
double expected_scale() {
    const char* value = std::getenv("VANTREL_EXPECT_SCALE");
    return value ? std::atof(value) : 1.0;
}

// A length of the overlay's layout in this session's pixels.
int scaled(int length) {
    return static_cast<int>(std::lround(length * expected_scale()));
}

// The virtual screen the session was made with, if it says.
std::optional<ScreenBounds> expected_screen() {
    const char* value = std::getenv("VANTREL_EXPECT_SCREEN");
    ScreenBounds b{};
    if (!value || std::sscanf(value, "%d,%d,%d,%d", &b.x, &b.y, &b.width, &b.height) != 4) {
        return std::nullopt;
    }
    return b;
}

// A file name for a picture of the screen, one per kind of session (they run side by side).
std::string picture(const std::string& name) {
    const char* kind = expected_scale() != 1.0 ? "_scaled"
                       : expected_screen()     ? "_two_monitors"
                                               : "";
    return name + kind + ".png";
}

fs::path built_program_dir() {
    return program_dir().parent_path() / "bin";
}

// A portable copy of the program in `dir`, whose saved shortcut is the Print Screen key.
fs::path portable_copy(const fs::path& dir) {
    const fs::path bin = built_program_dir();
    for (const char* file : {"vantrel.exe", "desktop-interface.json"}) {
        fs::copy_file(bin / file, dir / file);
    }
    fs::copy(bin / "lib", dir / "lib", fs::copy_options::recursive);
    Preferences(dir).save_binding(Binding::key("print_screen"));
    return dir / "vantrel.exe";
}

void send_key(WORD vk, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

void tap_key(WORD vk) {
    send_key(vk, true);
    send_key(vk, false);
}

void button(DWORD flag) {
    testing::send_mouse(flag);
}

// Every RGB value halved, rounded down: the shade over the frozen screen.
Image halved(const Image& image) {
    Image out = image;
    std::uint8_t* p = out.mutable_data();
    for (std::size_t i = 0; i < out.size_bytes(); ++i) {
        p[i] = static_cast<std::uint8_t>(p[i] / 2);
    }
    return out;
}

// The overlay over `frozen` with the selection `s` (image pixels): shaded, the selection
// unshaded inside a one-pixel ring.
Image with_selection(const Image& frozen, const PixelBox& s) {
    Image out = halved(frozen);
    paste(out, crop(frozen, s), s.left, s.top);
    for (int x = s.left - 1; x <= s.right; ++x) {
        out.set_pixel(x, s.top - 1, RING);
        out.set_pixel(x, s.bottom, RING);
    }
    for (int y = s.top - 1; y <= s.bottom; ++y) {
        out.set_pixel(s.left - 1, y, RING);
        out.set_pixel(s.right, y, RING);
    }
    return out;
}

bool inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The pixels where `actual` differs from `expected`, outside `skip`; the first few named.
struct Mismatch {
    int count = 0;
    std::string first;
};
Mismatch compare(const Image& actual, const Image& expected, const RECT& skip = {}) {
    Mismatch m;
    if (actual.size() != expected.size()) {
        return {1, "sizes differ"};
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (inside(skip, x, y)) {
                continue;
            }
            const Color a = actual.pixel(x, y);
            const Color e = expected.pixel(x, y);
            if (!(a == e) && m.count++ < 3) {
                m.first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                           std::to_string(a.r) + "/" + std::to_string(a.g) + "/" +
                           std::to_string(a.b) + " not " + std::to_string(e.r) + "/" +
                           std::to_string(e.g) + "/" + std::to_string(e.b);
            }
        }
    }
    return m;
}

// A plain copy leaves the tray's balloon ("Copied W × H") over the taskbar for seconds; the
// pictures of the screen here are of the desktop without it, so it is put away first, through
// the shell, as a click on it would.
void dismiss_balloon() {
    if (!testing::shown_tooltip()) {
        return;
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = FindWindowW(L"Vantrel.TrayWindow", nullptr);
    data.uID = WindowsTray::ICON_ID;
    data.uFlags = NIF_INFO;
    if (data.hWnd) {
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
    wait_until([] { return !testing::shown_tooltip(); }, std::chrono::seconds(40));
}

class CaptureRoad : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        enable_dpi_awareness(); // screen reads in physical pixels, like the program's
        folder_ = std::make_unique<testing::TempFolder>();
        // Running once its tray icon shows: the listeners started before it. In Wine's virtual
        // desktop, watched on the taskbar's screen, not by hovering, whose tooltip would come
        // back into later grabs; without one (two monitors), Wine shows its own tray window
        // with the first icon.
        const RECT cell = testing::first_icon_cell();
        const ScreenBounds icon{cell.left, cell.top, cell.right - cell.left,
                                cell.bottom - cell.top};
        const Image empty = grab_screen(icon);
        program_ = std::make_unique<testing::ChildProcess>(portable_copy(folder_->path()),
                                                           std::vector<std::string>{});
        ready_ = wait_until(
            [&] {
                return !testing::visible_windows(L"__winex11_standalone_tray").empty() ||
                       compare(grab_screen(icon), empty).count > 0;
            },
            120s); // a first start in a new session, two monitors and a busy machine
        not_ready_ = ready_ ? "its window stayed" : "no tray icon";
        // The settings window opens at every start; closed, it hides while the tray runs, so
        // the screen under the captures is the desktop alone, as for a capture from the tray.
        if (ready_) {
            // Closed once the program has placed it: centred on its monitor, across the
            // middle of the monitor's width.
            wait_until(
                [&] {
                    HWND settings = program_window();
                    RECT r{};
                    MONITORINFO info{};
                    info.cbSize = sizeof(info);
                    if (!settings || !GetWindowRect(settings, &r) ||
                        !GetMonitorInfoW(MonitorFromWindow(settings, MONITOR_DEFAULTTONEAREST),
                                         &info)) {
                        return false;
                    }
                    const long middle = (info.rcWork.left + info.rcWork.right) / 2;
                    return r.left < middle && r.right > middle && r.left > info.rcWork.left;
                },
                120s);
            RECT place{};
            if (HWND settings = program_window()) {
                GetWindowRect(settings, &place);
                PostMessageW(settings, WM_CLOSE, 0, 0);
            }
            // Without a virtual desktop, screen reads go on showing the window for a second
            // or two after it has gone: wait until its place shows the plain desktop again
            // (its upper half, clear of the taskbar).
            ScreenBounds where{place.left, place.top, place.right - place.left,
                               (place.bottom - place.top) / 2};
            // Closed early, the window may not be centred yet: Wine's own tray window (two
            // monitors) may then lie across its place, and is no part of the desktop.
            for (HWND tray : testing::visible_windows(L"__winex11_standalone_tray")) {
                RECT r{};
                GetWindowRect(tray, &r);
                if (r.left < where.x + where.width && r.right > where.x &&
                    r.top < where.y + where.height && r.bottom > where.y) {
                    const int cut = std::min<int>(r.bottom - where.y, where.height);
                    where.y += cut;
                    where.height -= cut;
                }
            }
            const bool hidden = wait_until([&] { return !program_window(); });
            not_ready_ = hidden ? "its window's place never showed the plain desktop again"
                                : "its window stayed";
            ready_ = hidden && (where.width <= 0 || where.height <= 0 ||
                                wait_until(
                                    [&] {
                                        // Closed while the program was still starting, the window
                                        // can show again; close it again then.
                                        if (HWND again = program_window()) {
                                            PostMessageW(again, WM_CLOSE, 0, 0);
                                            return false;
                                        }
                                        const Image left = grab_screen(where);
                                        return compare(left, Image(left.mode(), left.width(),
                                                                   left.height(), left.pixel(0, 0)))
                                                   .count == 0;
                                    },
                                    120s));
        }
        if (!ready_) { // what the screen showed instead
            const ScreenBounds all = virtual_screen();
            save_png(grab_screen(all), picture("capture_not_ready"));
        }
        // The desktop settles after the window has gone (its taskbar button, the tray's
        // redraw): the tests compare against pictures taken from here on.
        if (ready_ && !wait_until(still_screen)) {
            ready_ = false;
            not_ready_ = "the screen never stopped changing";
        }
    }

    // Whether three reads of the whole screen in a row were alike. The reads themselves take
    // longer on a busy machine, so the stretch they span grows with the redraws it delays.
    static bool still_screen() {
        const ScreenBounds all = virtual_screen();
        const Image first = grab_screen(all);
        for (int read = 0; read < 2; ++read) {
            std::this_thread::sleep_for(50ms);
            if (compare(grab_screen(all), first).count != 0) {
                return false;
            }
        }
        return true;
    }
    static void TearDownTestSuite() {
        program_.reset(); // terminated if a test did not end it
        folder_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(program_ && program_->running()) << "the program is not running";
        ASSERT_TRUE(ready_) << "the program never got ready: " << not_ready_;
        screen_ = virtual_screen();
        if (const auto expected = expected_screen()) {
            ASSERT_EQ(screen_, *expected) << "the session's monitors are not the expected ones";
        }
        point_at({screen_.width / 2, screen_.height / 2});
    }
    void TearDown() override {
        for (const auto& [flag, vk] : {std::pair{MOUSEEVENTF_LEFTUP, VK_LBUTTON},
                                       std::pair{MOUSEEVENTF_RIGHTUP, VK_RBUTTON}}) {
            if (GetAsyncKeyState(vk) & 0x8000) {
                button(flag);
            }
        }
        if (overlay()) {
            tap_key(VK_ESCAPE); // so that the next test starts from idle
            wait_until([&] { return !overlay(); });
        }
    }

    // The whole virtual screen, once the test's own windows have painted.
    Image screen() const {
        dismiss_balloon();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        return grab_screen(screen_);
    }

    ::testing::AssertionResult screen_is_back(const Image& before) const {
        Mismatch seen;
        if (wait_until([&] { return (seen = compare(screen(), before)).count == 0; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the screen is not back as it was: " << seen.count
                                             << " pixels differ:" << seen.first;
    }

    // A visible top-level window of the program that is not the overlay: the settings window.
    static HWND program_window() { return testing::visible_window_of(program_->pid(), L"Vantrel"); }

    // The program's visible window that covers the whole virtual screen: the overlay.
    HWND overlay() const {
        struct Search {
            DWORD pid;
            RECT screen;
            HWND found = nullptr;
        } search{program_->pid(),
                 {screen_.x, screen_.y, screen_.x + screen_.width, screen_.y + screen_.height}};
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                RECT r;
                if (pid == s->pid && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r) &&
                    EqualRect(&r, &s->screen)) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Presses the bound key and waits until the whole screen shows `frozen` shaded.
    ::testing::AssertionResult start_capture(const Image& frozen,
                                             std::chrono::milliseconds limit = testing::PATIENCE) {
        const Image shaded = halved(frozen);
        Mismatch last;
        tap_key(VK_SNAPSHOT);
        if (wait_until([&] { return overlay() && (last = compare(screen(), shaded)).count == 0; },
                       limit, {}, 20ms)) {
            return ::testing::AssertionSuccess();
        }
        save_png(screen(), picture("capture_not_shaded")); // what the screen showed instead
        return ::testing::AssertionFailure()
               << (overlay() ? "the overlay is not the shaded screen:" + last.first
                             : std::string("no overlay"));
    }

    ::testing::AssertionResult overlay_gone() const {
        if (wait_until([&] { return !overlay(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the overlay is still showing";
    }

    // Presses at `from` and moves to `to` (right of and below it), then waits until the
    // program has drawn the move: the ring's corner at `to`. The program gets the press before
    // the move, as input arrives in order; a late report that puts the pointer back leaves the
    // last selection drawn, and the pointer is moved again.
    void drag(POINT from, POINT to) {
        point_at(from);
        button_at(MOUSEEVENTF_LEFTDOWN, from);
        dragged_to_ = to;
        point_at(to);
        EXPECT_TRUE(wait_until([&] {
            if (!pointer_is_at(to)) {
                point_at(to);
            }
            return grab_screen({to.x, to.y, 1, 1}).pixel(0, 0) == RING;
        })) << "the selection's corner never showed at "
            << to.x << "," << to.y;
    }
    // Ends the drag where it went.
    void release() { button_at(MOUSEEVENTF_LEFTUP, dragged_to_); }

    // Whether the BLUE `window` has reached the screen, corner to corner.
    ::testing::AssertionResult shows(const testing::ColourWindow& window) const {
        RECT r{};
        GetWindowRect(window.get(), &r);
        if (wait_until([&] {
                return grab_screen({r.left, r.top, 1, 1}).pixel(0, 0) == BLUE &&
                       grab_screen({r.right - 1, r.bottom - 1, 1, 1}).pixel(0, 0) == BLUE;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the test's window does not show";
    }

    // Waits until the screen shows `expected` outside `label` with the pointer resting at
    // `pointer` (screen pixels).
    ::testing::AssertionResult shows_selection(const Image& expected, const RECT& label,
                                               POINT pointer) {
        Mismatch seen;
        if (wait_until([&] {
                if (!pointer_is_at(pointer)) {
                    point_at(pointer); // an echo moved it: the selection follows
                }
                return (seen = compare(screen(), expected, label)).count == 0;
            })) {
            return ::testing::AssertionSuccess();
        }
        save_png(screen(), picture("capture_selection_not_shown"));
        return ::testing::AssertionFailure() << seen.count << " pixels differ:" << seen.first;
    }

    // Releases the left button: the overlay goes and the clipboard holds `pixels` as CF_DIB.
    void expect_release_copies(const Image& pixels) {
        const DWORD sequence = GetClipboardSequenceNumber();
        release();
        EXPECT_TRUE(overlay_gone());
        const auto dib = copied_after(sequence);
        ASSERT_TRUE(dib) << "nothing was copied";
        const Bytes want = image_to_dib(pixels);
        ASSERT_GE(dib->size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), dib->begin()))
            << "the clipboard's bitmap is not the pixels under the selection";
        EXPECT_TRUE(testing::same_pixels(dib_to_image(*dib), pixels));
    }

    // The clipboard's CF_DIB bytes, read with this process's own window.
    // The clipboard's CF_DIB, read once the test can open it (another program may hold it).
    std::optional<Bytes> clipboard_dib() const {
        std::optional<Bytes> out;
        const bool opened = wait_until([&] {
            if (!OpenClipboard(window_.get())) {
                return false;
            }
            if (const HANDLE block = GetClipboardData(CF_DIB)) {
                const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
                out = Bytes(data, data + GlobalSize(block));
                GlobalUnlock(block);
            }
            CloseClipboard();
            return true;
        });
        if (!opened) {
            ADD_FAILURE() << "the test could not open the clipboard";
        }
        return out;
    }

    // Waits for a copy after the clipboard's sequence number `before` and reads it. The
    // program writes in one opening of the clipboard, so once the number has moved, the
    // first opening the test gets sees the whole write.
    std::optional<Bytes> copied_after(DWORD before) const {
        if (!wait_until([&] { return GetClipboardSequenceNumber() != before; })) {
            return std::nullopt;
        }
        return clipboard_dib();
    }

    static std::unique_ptr<testing::TempFolder> folder_;
    static std::unique_ptr<testing::ChildProcess> program_;
    static bool ready_;
    static inline const char* not_ready_ = "";
    ScreenBounds screen_;
    POINT dragged_to_{};
    testing::TestWindow window_; // opens the clipboard for the reads
};
std::unique_ptr<testing::TempFolder> CaptureRoad::folder_;
std::unique_ptr<testing::ChildProcess> CaptureRoad::program_;
bool CaptureRoad::ready_ = false;

// Also at 150% scaling: the pointer, the grab and the crop are in physical pixels, and the
// label's font and spacing grow with the interface.
TEST_F(CaptureRoad, KeyShowsTheShadeADragShowsTheSelectionAndTheReleaseCopiesIt) {
    // Across the selection's right and bottom edges, so that a crop off by a pixel, or of
    // logical rather than physical pixels, shows. Owned by the test's hidden window, it has no
    // taskbar button, whose look would change as the focus moves.
    testing::ColourWindow mark({150, 130, 260, 330}, BLUE, window_.get());
    ASSERT_TRUE(shows(mark));
    const Image before = screen();
    ASSERT_TRUE(start_capture(before));

    drag({100, 100}, {300, 300});
    // The size label sits _px(24) above the selection, at its left edge.
    const RECT label{100, 100 - scaled(24), 100 + scaled(120), 99};
    EXPECT_TRUE(shows_selection(with_selection(before, {100, 100, 300, 300}), label, {300, 300}));
    const Image shown_now = screen();
    save_png(shown_now, picture("capture_overlay")); // for a person to look at
    // What the label drew: its black background from its corner, ending above the ring, as
    // tall as its scaled caption font (11 pixels at 100%) with the text in white.
    const Image shaded = halved(before);
    RECT drawn{label.right, label.bottom, label.left, label.top};
    int white = 0;
    for (int y = label.top; y < label.bottom; ++y) {
        for (int x = label.left; x < label.right; ++x) {
            const Color c = shown_now.pixel(x, y);
            if (!(c == shaded.pixel(x, y))) {
                drawn = {std::min<LONG>(drawn.left, x), std::min<LONG>(drawn.top, y),
                         std::max<LONG>(drawn.right, x + 1), std::max<LONG>(drawn.bottom, y + 1)};
            }
            white += c.r > 200 && c.g > 200 && c.b > 200;
        }
    }
    EXPECT_EQ(drawn.left, label.left);
    EXPECT_EQ(drawn.top, label.top);
    EXPECT_GE(drawn.bottom - drawn.top, scaled(11)) << "the label's font is not scaled";
    EXPECT_LT(drawn.bottom - drawn.top, scaled(22)) << "the label is taller than its font needs";
    EXPECT_GT(white, 10) << "no label text above the selection";

    expect_release_copies(crop(before, {100, 100, 300, 300}));
    EXPECT_TRUE(screen_is_back(before));
}

// With a monitor left of the primary the overlay is placed at the virtual screen's negative
// corner, covering both, and a selection across the seam copies from both.
TEST_F(CaptureRoad, WithAMonitorLeftOfThePrimaryASelectionAcrossTheSeamCopiesBothSides) {
    if (screen_.x >= 0) {
        GTEST_SKIP() << "no monitor left of the primary in this session";
    }
    testing::ColourWindow mark({-60, 150, 40, 250}, BLUE, window_.get()); // across the seam
    ASSERT_TRUE(shows(mark));
    const Image before = screen();
    ASSERT_TRUE(start_capture(before));
    RECT placed{};
    GetWindowRect(overlay(), &placed);
    EXPECT_EQ(placed.left, screen_.x);
    EXPECT_EQ(placed.top, screen_.y);

    drag({-100, 100}, {100, 300});
    const PixelBox selection{-100 - screen_.x, 100 - screen_.y, 100 - screen_.x, 300 - screen_.y};
    const RECT label{selection.left, selection.top - scaled(24), selection.left + scaled(120),
                     selection.top - 1};
    EXPECT_TRUE(shows_selection(with_selection(before, selection), label, {100, 300}));
    save_png(screen(), picture("capture_overlay")); // for a person to look at

    expect_release_copies(crop(before, selection));
    EXPECT_TRUE(screen_is_back(before));
}

TEST_F(CaptureRoad, EveryCancelLeavesNothingCopiedAndTheNextKeyStartsAgain) {
    const Image before = screen();
    const struct Way {
        const char* name;
        std::function<void(CaptureRoad&)> act; // with the overlay showing
    } ways[] = {
        {"Escape", [](CaptureRoad&) { tap_key(VK_ESCAPE); }},
        {"right button",
         [](CaptureRoad&) {
             button(MOUSEEVENTF_RIGHTDOWN);
             button(MOUSEEVENTF_RIGHTUP);
         }},
        {"a drag 4 pixels wide",
         [](CaptureRoad& t) {
             t.drag({100, 100}, {104, 300});
             t.release();
         }},
        {"a drag 4 pixels high",
         [](CaptureRoad& t) {
             t.drag({100, 100}, {300, 104});
             t.release();
         }},
        {"Alt+F4",
         [](CaptureRoad&) {
             send_key(VK_MENU, true);
             tap_key(VK_F4);
             send_key(VK_MENU, false);
         }},
        {"the close request", [](CaptureRoad& t) { PostMessageW(t.overlay(), WM_CLOSE, 0, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const DWORD sequence = GetClipboardSequenceNumber();
        ASSERT_TRUE(start_capture(before)) << "the capture did not start: busy was left set";
        way.act(*this);
        EXPECT_TRUE(overlay_gone());
        // A copy would start as the overlay goes (awaited above) and write within 300 ms
        // on a healthy run; a slow one only goes unseen, so this bounds an absence and never
        // fails a sound run.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "something was copied";
        EXPECT_EQ(compare(screen(), before).count, 0) << "the screen is not back as it was";
        point_at({screen_.width / 2, screen_.height / 2});
    }

    // The smallest selection that copies: 5 by 5.
    const DWORD sequence = GetClipboardSequenceNumber();
    ASSERT_TRUE(start_capture(before));
    drag({100, 100}, {105, 105});
    release();
    EXPECT_TRUE(overlay_gone());
    const auto dib = copied_after(sequence);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(testing::same_pixels(dib_to_image(*dib), crop(before, {100, 100, 105, 105})));
}

TEST_F(CaptureRoad, AProgramHoldingTheClipboardOpenGivesOneBoxAndTheNextCaptureWorks) {
    const Image before = screen();
    testing::ErrorBoxWatcher boxes; // reads the box and presses OK
    {
        testing::ClipboardHeldOpen held;
        ASSERT_TRUE(start_capture(before));
        drag({200, 200}, {260, 240});
        release();
        EXPECT_TRUE(overlay_gone());
        EXPECT_TRUE(wait_until([&] { return boxes.boxes_seen() > 0; })) << "no error box";
    }
    // The first box came as the copy failed; a second would follow it at once: 500 ms more
    // bound its absence.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(boxes.boxes_seen(), 1);
    EXPECT_EQ(boxes.last_text(),
              "Could not copy that.\n\nAnother program is holding the clipboard open");

    const Image now = screen(); // the box has gone, its taskbar button may linger
    const DWORD sequence = GetClipboardSequenceNumber();
    ASSERT_TRUE(start_capture(now)) << "busy was left set after the failed copy";
    drag({200, 200}, {260, 240});
    release();
    const auto dib = copied_after(sequence);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(testing::same_pixels(dib_to_image(*dib), crop(now, {200, 200, 260, 240})));
}

// Waits for `done` while this thread's windows answer their messages: activating another
// program's window makes Wine send messages to the windows of the thread that had the
// foreground, this test's among them.
template <class Done> bool pumped_until(Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// What a key typed into an edit control of another program has put there.
std::string edit_text(HWND edit) {
    wchar_t buffer[256] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    return narrow(buffer);
}

// "Press, drag, Ctrl+V": the program the user came from, typed into with real keys before a
// capture and after an Escape, a copy and the error box of a failed copy, has the keyboard
// again each time and holds every character, though a topmost window of another program is
// where the activation would go once the overlay has gone. While the overlay shows without
// the keyboard (as when Windows refuses it the foreground: here the program under it takes
// the foreground back), Escape and Alt+F4 still end the capture and never reach that program.
TEST_F(CaptureRoad, TheProgramTheUserCameFromHasTheKeyboardAgainAfterEveryCapture) {
    testing::ChildProcess helper(program_dir() / "windows_edit_helper.exe", {});
    HWND target = nullptr;
    ASSERT_TRUE(pumped_until(
        [&] { return (target = testing::visible_window_of(helper.pid(), L"vantrel edit helper")); },
        10s));
    const HWND edit = FindWindowExW(target, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(pumped_until([&] { return GetForegroundWindow() == target; }, 10s));
    const testing::ColourWindow topmost({1500, 60, 1700, 160}, BLUE);
    ASSERT_TRUE(IsWindowVisible(topmost.get()));

    std::string typed;
    const auto type = [&](const char* keys) -> ::testing::AssertionResult {
        for (const char* key = keys; *key; ++key) {
            tap_key(static_cast<WORD>(*key - 'a' + 'A'));
            typed += *key;
        }
        std::string text;
        if (pumped_until([&] { return (text = edit_text(edit)) == typed; }, 10s)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the edit control holds \"" << text << "\", not \"" << typed << "\"";
    };
    // The overlay shows once it is the foreground window.
    const auto capture = [&] {
        tap_key(VK_SNAPSHOT);
        return pumped_until([&] { return overlay() && GetForegroundWindow() == overlay(); }, 10s);
    };
    ASSERT_TRUE(type("ab"));

    ASSERT_TRUE(capture()) << "no overlay with the keyboard";
    tap_key(VK_ESCAPE);
    ASSERT_TRUE(pumped_until([&] { return !overlay(); }, 10s));
    EXPECT_TRUE(type("cd")) << "after an Escape";

    ASSERT_TRUE(capture());
    drag({300, 400}, {360, 440});
    release();
    ASSERT_TRUE(pumped_until([&] { return !overlay(); }, 10s));
    EXPECT_TRUE(type("ef")) << "after a copy";

    {
        testing::ErrorBoxWatcher boxes; // presses OK
        testing::ClipboardHeldOpen held;
        ASSERT_TRUE(capture());
        drag({300, 400}, {360, 440});
        release();
        ASSERT_TRUE(pumped_until([&] { return !overlay(); }, 10s));
        ASSERT_TRUE(pumped_until([&] { return boxes.boxes_seen() > 0; }, 20s)) << "no error box";
        ASSERT_TRUE(pumped_until([&] { return !FindWindowW(L"#32770", L"Vantrel"); }, 10s));
    }
    EXPECT_TRUE(type("gh")) << "after the error box";

    const struct Way {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"Escape", [] { tap_key(VK_ESCAPE); }},
        {"Alt+F4",
         [] {
             send_key(VK_MENU, true);
             tap_key(VK_F4);
             send_key(VK_MENU, false);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(capture());
        SetForegroundWindow(target);
        ASSERT_TRUE(pumped_until([&] { return GetForegroundWindow() == target; }, 10s));
        way.press();
        ASSERT_TRUE(pumped_until([&] { return !overlay(); }, 10s))
            << "the key did not reach the overlay without the keyboard";
        EXPECT_TRUE(helper.running()) << "the key closed the program under the overlay";
    }
    EXPECT_TRUE(type("ij"));
    const std::string keys = helper.standard_output();
    EXPECT_EQ(keys.find("key 1b"), std::string::npos) << "Escape reached the program:\n" << keys;
    EXPECT_EQ(keys.find("key 73"), std::string::npos) << "F4 reached the program:\n" << keys;
}

TEST_F(CaptureRoad, QuitExistingEndsTheProgramWithStatusZero) {
    const auto quitter = testing::run_program(folder_->path() / "vantrel.exe", {"--quit-existing"});
    EXPECT_EQ(quitter.status, 0);
    EXPECT_EQ(program_->wait(20000), 0);
}

} // namespace
} // namespace vantrel
