#include "capture/selection_overlay.h"

#include "capture/windows_overlay_layers.h"
#include "common/elapsed.h"
#include "common/errors.h"
#include "common/windows_foreground.h"
#include "ui/window_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;
using tk::TclObj;

constexpr int FRAME_MS = 8; // at most one repaint per this many milliseconds
constexpr int CLEAR_DELAY_MS = 50;

// "%dx%d+%d+%d": a negative offset is written "+-1920", which Tk reads from the left edge.
std::string geometry(const ScreenBounds& b) {
    return std::to_string(b.width) + "x" + std::to_string(b.height) + "+" + std::to_string(b.x) +
           "+" + std::to_string(b.y);
}

std::string free_path(tk::TkInterp& tk) {
    for (int n = 1;; ++n) {
        const std::string path = ".vantrel_overlay" + std::to_string(n);
        if (!tk.call({"winfo", "exists", path}).as_bool()) {
            return path;
        }
    }
}

} // namespace

SelectionOverlay::SelectionOverlay(tk::TkInterp& tk, SelectionOverlayStyle style,
                                   SelectionOverlayCallbacks callbacks)
    : tk_(tk), style_(std::move(style)), callbacks_(std::move(callbacks)), path_(free_path(tk)),
      label_(path_ + ".size") {
    tk_.call({"toplevel", path_, "-background", "black", "-cursor", "crosshair", "-borderwidth",
              "0", "-highlightthickness", "0"});
    try {
        tk_.call({"wm", "withdraw", path_});
        tk_.call({"wm", "overrideredirect", path_, "1"});
        tk_.call({"wm", "attributes", path_, "-topmost", "1"});
        std::vector<TclObj> font;
        for (const std::string& word : style_.caption_font) {
            font.emplace_back(word);
        }
        tk_.call({"label", label_, "-background", "black", "-foreground", "white", "-font",
                  TclObj::list(font), "-borderwidth", "0", "-padx", "4"});
        bind_events();
        const std::string id = tk_.call({"winfo", "id", path_}).str();
        layers_ = std::make_unique<OverlayLayers>(
            static_cast<std::uintptr_t>(std::stoull(id, nullptr, 16)));
    } catch (...) {
        try {
            tk_.call({"destroy", path_});
        } catch (const std::exception&) {
        }
        throw;
    }
}

SelectionOverlay::~SelectionOverlay() {
    hide();
    clear_timer_.cancel();
    layers_.reset(); // the native window goes before its Tk parent
    try {
        tk_.call({"destroy", path_});
    } catch (const std::exception&) {
    }
}

ScreenPoint SelectionOverlay::point_of(const tk::Words& args) {
    if (args.size() != 2) {
        throw ValueError("a pointer event needs two coordinates");
    }
    return {args[0].as_int(), args[1].as_int()};
}

void SelectionOverlay::bind_events() {
    // Each binding names one generated command; Tk substitutes only the screen coordinates.
    const auto bind = [&](const char* sequence, tk::TkInterp::Callback fn, const char* tail) {
        commands_.push_back(tk_.command(std::move(fn)));
        tk_.call({"bind", path_, sequence, commands_.back().name() + tail});
    };
    bind(
        "<Button-1>", [this](const tk::Words& a) { press(point_of(a)); }, " %X %Y");
    bind(
        "<B1-Motion>", [this](const tk::Words& a) { drag(point_of(a)); }, " %X %Y");
    bind(
        "<ButtonRelease-1>", [this](const tk::Words& a) { release_at(point_of(a)); }, " %X %Y");
    bind(
        "<Button-3>", [this](const tk::Words&) { end(callbacks_.cancel); }, "");
    bind(
        "<Escape>", [this](const tk::Words&) { end(callbacks_.cancel); }, "");
    // "break": no later binding handles the key.
    bind(
        "<Alt-F4>", [this](const tk::Words&) { end(callbacks_.close); }, "; break");
    commands_.push_back(tk_.command([this](const tk::Words&) { end(callbacks_.close); }));
    tk_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", commands_.back()});
}

void SelectionOverlay::end(const std::function<void()>& callback) {
    // Only while showing: Alt+F4 also brings the window's close request, after the first
    // callback has usually hidden the overlay.
    if (!showing_ || !callback) {
        return;
    }
    const std::function<void()> call = callback; // the overlay may go inside it
    call();
}

void SelectionOverlay::prepare(Size size) {
    // Tk's first layout of a screen-sized toplevel costs more than a whole later show; pay it
    // here, withdrawn, at the likeliest place. A show elsewhere only moves the window.
    if (applied_geometry_.empty()) {
        place({0, 0, size.width, size.height});
    }
}

void SelectionOverlay::place(const ScreenBounds& bounds) {
    std::string wanted = geometry(bounds);
    if (wanted == applied_geometry_) {
        return; // Tk keeps a withdrawn window's geometry: no second layout
    }
    applied_geometry_.clear(); // unknown until the layout below has run
    tk_.call({"wm", "geometry", path_, wanted});
    tk_.call({"update", "idletasks"}); // the withdrawn window takes its place before mapping
    applied_geometry_ = std::move(wanted);
}

void SelectionOverlay::show(const ScreenBounds& bounds, const Image& display,
                            const BgraRows& rows) {
    const auto start = Clock::now();
    hide();
    if (display.size() != Size{bounds.width, bounds.height}) {
        throw ValueError("the overlay's images do not have the virtual screen's size");
    }
    clear_timer_.cancel();
    try {
        bounds_ = bounds;
        shown_.reset();
        layers_->load(display, rows);
        place(bounds);
        tk_.call({"wm", "deiconify", path_});
        // No fade out at the hide, which the next grab would catch.
        disable_frame_transitions(std::stoull(tk_.call({"winfo", "id", path_}).str(), nullptr, 16));
        showing_ = true;
        layers_->paint_now(); // the whole shaded frame, before the loop shows the window
        tk_.call({"focus", "-force", path_}); // SetForegroundWindow, which Windows may refuse
        if (take_foreground(frame_handle())) {
            tk_.call({"focus", path_}); // the keyboard focus inside, once the window is active
        }
        tk_.call({"grab", "set", path_});
    } catch (...) {
        hide();
        throw;
    }
    present_ms_ = ms_since(start);
}

std::uintptr_t SelectionOverlay::frame_handle() const {
    return static_cast<std::uintptr_t>(
        std::stoull(tk_.call({"wm", "frame", path_}).str(), nullptr, 16));
}

bool SelectionOverlay::holds_foreground() const noexcept {
    try {
        return showing_ && foreground_window() == frame_handle();
    } catch (const std::exception&) {
        return false;
    }
}

void SelectionOverlay::hide() noexcept {
    frame_timer_.cancel();
    pending_.reset();
    origin_.reset();
    shown_.reset();
    last_paint_.reset();
    const bool was_showing = showing_;
    showing_ = false;
    for (const tk::Words& words :
         {tk::Words{"grab", "release", path_}, tk::Words{"place", "forget", label_},
          tk::Words{"wm", "withdraw", path_}}) {
        try {
            tk_.call(words);
        } catch (const std::exception&) {
            // A teardown completes whatever fails.
        }
    }
    // The layers are zeroed a moment later, so the window's removal reaches the screen
    // first; a show before then overwrites them anyway.
    if (was_showing && layers_) {
        try {
            clear_timer_ = tk_.schedule(CLEAR_DELAY_MS, [this] { layers_->clear(); });
        } catch (const std::exception&) {
            layers_->clear();
        }
    }
}

void SelectionOverlay::release_at(ScreenPoint point) {
    const std::optional<ScreenPoint> origin = origin_;
    if (const auto release = callbacks_.release) { // may destroy this overlay
        end([&] { release(origin, point); });
    }
}

void SelectionOverlay::paint_at(ScreenPoint point) {
    if (!showing_ || !origin_) {
        return;
    }
    frame_timer_.cancel();
    pending_ = point;
    paint_selection();
}

void SelectionOverlay::press(ScreenPoint point) {
    if (!showing_) {
        return;
    }
    origin_ = point;
    drag(point);
}

void SelectionOverlay::drag(ScreenPoint point) {
    if (!showing_ || !origin_) {
        return;
    }
    pending_ = point;
    if (frame_timer_.pending()) {
        return; // the coming repaint shows the latest position
    }
    // The first move after a pause is painted at once; later ones wait out the rest of the
    // frame since the last repaint.
    const double since = last_paint_ ? ms_since(*last_paint_) : FRAME_MS;
    if (since >= FRAME_MS) {
        paint_selection();
        return;
    }
    const int wait = std::max(1, FRAME_MS - static_cast<int>(since));
    frame_timer_ = tk_.schedule(wait, [this] { paint_selection(); });
}

void SelectionOverlay::paint_selection() {
    if (!showing_ || !origin_ || !pending_) {
        return;
    }
    const auto start = Clock::now();
    last_paint_ = start;
    const PixelBox s = selection_rect(bounds_, *origin_, *pending_);
    const int width = s.right - s.left;
    const int height = s.bottom - s.top;
    // An empty selection leaves the last rectangle and label on screen.
    if (width > 0 && height > 0 && shown_ != s) {
        layers_->show_selection(s);
        shown_ = s;
        const ScreenPoint at = label_position(s, {bounds_.width, bounds_.height}, style_.spacing);
        tk_.call(
            {label_, "configure", "-text", std::to_string(width) + " x " + std::to_string(height)});
        tk_.call({"place", label_, "-x", at.x, "-y", at.y});
        tk_.call({"raise", label_});
    }
    ++repaints_;
    last_dispatch_ms_ = ms_since(start);
}

} // namespace vantrel
