// The selection overlay's own figures, in process, against a bare Win32 overlay
// (bench/windows_bare_overlay.h) doing the same in the same session:
//   "present"      - showing the shaded screen (SelectionOverlay's presentMs; it is made and
//                    prepared at start and kept between captures, as the program does)
//   "repaint_200", "repaint_1700" - a drag's repaint of a selection of about 200x200 and
//                    1700x900 (lastDragDispatchMs), each move changing the far corner's
//                    place; "_screen" after them: from the move until a read of the screen
//                    shows the ring at the new edge
// in rounds of the overlay's turns and the floor's. Prints scripts/bench's sample lines.
//
//   overlay_figures.exe [rounds [presents [repaints]]]   (default 3 rounds of 15 and 20)
#include "bench/samples.h"
#include "bench/windows_bare_overlay.h"
#include "bench/windows_screen_pixel.h"
#include "capture/selection_overlay.h"
#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/program_dir.h"
#include "ui/tk/tk_interp.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantrel {
namespace {

class Figures {
public:
    Figures()
        : tk_(program_dir().parent_path() / "bin" / "lib"), bounds_(virtual_screen()),
          bare_(bounds_) {
        tk_.call({"wm", "withdraw", "."});
        SelectionOverlayCallbacks callbacks;
        callbacks.cancel = [this] { overlay_->hide(); };
        callbacks.close = [this] { overlay_->hide(); };
        callbacks.release = [](std::optional<ScreenPoint>, ScreenPoint) {};
        overlay_ = std::make_unique<SelectionOverlay>(
            tk_, SelectionOverlayStyle{{"Segoe UI", "-12"}, {24, 20, 110}}, std::move(callbacks));
        overlay_->prepare({bounds_.width, bounds_.height});
    }

    void present(int count) {
        for (int i = 0; i < count; ++i) {
            show();
            bench::project("present", overlay_->present_ms());
            overlay_->hide();
            settle();
        }
        for (int i = 0; i < count; ++i) {
            bench::floor("present", bench::time_ms([&] { bare_.show(); }));
            bare_.hide();
            settle();
        }
    }

    // `count` moves, at a pointer's pace, between a selection of width x height and one 6
    // pixels larger: the repaint's own time (`figure`) and the time from the move until the
    // ring at the new right edge reads on the screen (`figure`_screen).
    void repaints(const std::string& figure, int count, int width, int height) {
        const int x0 = 100, y0 = 100;
        const auto edge = [&](int i) { return x0 + width + (i % 2 ? 6 : 0); };
        const int probe_y = y0 + height / 2;
        show();
        event("<Button-1>", x0, y0);
        auto last = bench::Clock::now();
        for (int i = 0; i < count; ++i) {
            pace(last, [&] { tk_.process_pending(); });
            const std::uint64_t before = overlay_->repaints();
            const auto start = bench::Clock::now();
            event("<B1-Motion>", edge(i), y0 + height + (i % 2 ? 6 : 0));
            while (overlay_->repaints() == before) {
                tk_.process_pending();
            }
            last = bench::Clock::now();
            bench::project(figure, overlay_->last_drag_dispatch_ms().value_or(-1));
            const bool seen = wait_for_ring(edge(i), probe_y, [&] { tk_.process_pending(); });
            bench::project(figure + "_screen", seen ? bench::ms_since(start) : -1);
            for (int k = 0; k < 3; ++k) {
                tk_.process_pending();
            }
        }
        event("<ButtonRelease-1>", x0 + width, y0 + height);
        overlay_->hide();
        settle();
        bare_.show();
        last = bench::Clock::now();
        for (int i = 0; i < count; ++i) {
            pace(last, [&] { pump(); });
            const RECT to{x0, y0, edge(i), y0 + height + (i % 2 ? 6 : 0)};
            const auto start = bench::Clock::now();
            bench::floor(figure, bench::time_ms([&] { bare_.select(to); }));
            last = bench::Clock::now();
            const bool seen = wait_for_ring(edge(i), probe_y, [&] { pump(); });
            bench::floor(figure + "_screen", seen ? bench::ms_since(start) : -1);
            pump();
        }
        bare_.hide();
        settle();
    }

private:
    // Moves come at a 125 Hz pointer's pace: at least 8 ms after the last repaint, handling
    // events meanwhile. Faster moves are coalesced into 8 ms frames by design.
    static void pace(bench::Clock::time_point last, const std::function<void()>& meanwhile) {
        while (bench::ms_since(last) < 8.0) {
            meanwhile();
        }
    }

    void show() {
        GrabOutcome outcome = grabber_.run_job({++generation_, bounds_.width, bounds_.height});
        if (const auto* failure = std::get_if<GrabFailure>(&outcome)) {
            throw std::runtime_error("grab failed: " + failure->error);
        }
        const GrabResult& grab = std::get<GrabResult>(outcome);
        overlay_->show(bounds_, grab.display, grab.rows);
    }

    // Whether the ring shows within a pixel of column `x` (window pixels) within 500 ms.
    bool wait_for_ring(int x, int y, const std::function<void()>& meanwhile) {
        constexpr std::uint32_t RING = 0xffb300;
        const auto start = bench::Clock::now();
        while (bench::ms_since(start) < 500) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (pixel_.at(bounds_.x + x + dx, bounds_.y + y) == RING) {
                    return true;
                }
            }
            meanwhile();
        }
        return false;
    }

    // Window pixels, as the overlay's own events carry them.
    void event(const char* sequence, int x, int y) {
        tk_.call({"event", "generate", overlay_->window(), sequence, "-x", x, "-y", y, "-rootx",
                  bounds_.x + x, "-rooty", bounds_.y + y});
    }

    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    void settle() {
        for (int i = 0; i < 20; ++i) {
            tk_.process_pending();
            pump();
            Sleep(5);
        }
    }

    tk::TkInterp tk_;
    ScreenBounds bounds_;
    bench::BareOverlay bare_;
    ScreenPixel pixel_;
    ScreenGrabber grabber_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<SelectionOverlay> overlay_;
};

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    vantrel::enable_dpi_awareness();
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 3);
    // 45 shows a side: a p95 by nearest rank of 15 was the largest show alone.
    const int presents = vantrel::bench::count_argument(argc, argv, 2, 15);
    const int repaints = vantrel::bench::count_argument(argc, argv, 3, 20, 2);
    try {
        vantrel::Figures figures;
        for (int r = 0; r < rounds; ++r) {
            figures.present(presents);
            figures.repaints("repaint_200", repaints, 200, 200);
            figures.repaints("repaint_1700", repaints, 1700, 900);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "overlay_figures: %s\n", error.what());
        return 1;
    }
}
