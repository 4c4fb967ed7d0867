#include "ui/settings_window.h"

#include "ui/scroll_rules.h"
#include "ui/window_frame.h"
#include "ui/window_host.h"

#include <algorithm>

namespace vantrel {

namespace t = shell_texts;

SettingsWindow::SettingsWindow(tk::TkInterp& tk, WindowHost& host)
    : tk_(tk), host_(host), collection_(tk, host, next_name_, [this] { render_collection(); }),
      toast_(tk), tooltip_(tk) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::open() {
    if (created_) {
        tk_.call({"wm", "deiconify", path_});
        tk_.call({"raise", path_});
        tk_.call({"focus", "-force", path_});
        watch_frame();
        return;
    }
    create();
    render();
    centre(tk_, path_);
    watch_frame();
    tk_.call({"raise", path_});
    tk_.call({"focus", "-force", path_});
}

void SettingsWindow::create() {
    const Look look = Look::of(host_);
    tk_.call({"toplevel", path_, "-bg", look.palette.BG});
    created_ = true;
    window_build_ = std::make_unique<WindowBuild>(tk_, look, next_name_);
    WindowBuild& b = *window_build_;
    b.call({"wm", "title", path_, t::TITLE});
    b.call({"wm", "geometry", path_,
            std::to_string(look.px(580)) + "x" + std::to_string(look.px(700))});
    apply_minimum_size(look);
    b.call({"wm", "protocol", path_, "WM_DELETE_WINDOW",
            b.action([this] { host_.close_settings(); })});
    // Events of the children reach the Toplevel's bindings too: only its own count.
    b.bind(path_, "<Unmap>", "%W", [this](const tk::Words& args) {
        if (args.at(0).str() == path_) {
            toast_.hide();
            tooltip_.hide();
        }
    });
    // A Tab (or Shift+Tab) is what moves the focus from the keyboard; the focus it brings
    // arrives after the key, and any other key or a click forgets it. Bound once, with the
    // Toplevel: a key that rebuilds the window (Space on a link) still runs this binding
    // after its own, and one of an earlier build would be gone by then.
    b.bind(path_, "<KeyPress>", "%K", [this](const tk::Words& args) {
        const std::string key = args.at(0).str();
        focus_by_tab_ = key == "Tab" || key == "ISO_Left_Tab";
    });
    b.bind(path_, "<ButtonPress>", "", [this](const tk::Words&) {
        focus_by_tab_ = false;
        tooltip_.hide();
    });
    b.bind(path_, "<Configure>", "%W", [this](const tk::Words& args) {
        if (args.at(0).str() == path_) {
            toast_.position();
        }
    });
}

void SettingsWindow::apply_minimum_size(const Look& look) {
    tk_.call({"wm", "minsize", path_, look.px(440), look.px(390)});
}

void SettingsWindow::watch_frame() {
    const std::uintptr_t frame = frame_handle();
    disable_frame_transitions(frame);
    if (dpi_watch_) {
        return;
    }
    // The rebuild waits for the event loop: WM_DPICHANGED arrives inside the system's move
    // loop, and the window procedure is no place to destroy and make Tk widgets.
    dpi_watch_ = std::make_unique<FrameDpiWatch>(frame, [this](int dpi) {
        rescale_ = tk_.schedule(0, [this, dpi] {
            host_.screen_dpi_changed(dpi);
            apply_minimum_size(Look::of(host_));
        });
    });
}

void SettingsWindow::with_paint_held(const std::function<void()>& make) {
    // A window that is not on screen has nothing to hold back.
    if (!created_ || !tk_.call({"winfo", "ismapped", path_}).as_bool()) {
        make();
        return;
    }
    // A pending change of the frame's own geometry is carried out first: Wine does not follow
    // a resize of a frame whose painting is held.
    tk_.call({"update", "idletasks"});
    const FrameCurtain curtain(frame_handle());
    FramePaintHold hold(frame_handle());
    make();
    if (!hold.held()) {
        return;
    }
    // The new widgets take their places unseen; then every one of them is drawn in one go.
    tk_.call({"update", "idletasks"});
    hold.release_for_drawing();
    ask_to_redraw(path_);
    tk_.call({"update", "idletasks"});
    hold.drawn();
}

void SettingsWindow::ask_to_redraw(const std::string& widget) {
    // An exposure of the whole widget, as a paint request would bring, handled at once: the
    // widget redraws itself at the next idle time.
    const std::string width = tk_.call({"winfo", "width", widget}).str();
    const std::string height = tk_.call({"winfo", "height", widget}).str();
    tk_.call({"event", "generate", widget, "<Expose>", "-width", width, "-height", height});
    for (const auto& child : tk_.call({"winfo", "children", widget}).as_list()) {
        ask_to_redraw(child.str());
    }
}

void SettingsWindow::render() {
    with_paint_held([this] { build_content(); });
}

void SettingsWindow::build_content() {
    toast_.hide();
    tooltip_.hide();
    for (const auto& child : tk_.call({"winfo", "children", path_}).as_list()) {
        tk_.call({"destroy", child});
    }
    // The widgets are gone; now their callbacks and images go too.
    home_.reset();
    collection_.release();
    build_.reset();
    page_ = {};
    shell_ = {};
    scrollbar_packed_ = false;

    build_ = std::make_unique<WindowBuild>(tk_, Look::of(host_), next_name_);
    WindowBuild& b = *build_;
    b.call({path_, "configure", "-bg", b.look.palette.BG});
    build_header(b);
    build_footer(b);
    build_body(b);

    if (host_.view() != "home") {
        page_ = build_page(b, host_, shell_.page_body, theme_picker_actions());
        presize_body();
        return;
    }
    home_ = std::make_unique<HomePage>(b, host_, shell_.page_body);
    presize_body();
    build_collection();
    refresh();
}

void SettingsWindow::presize_body() {
    // Each layout pass moves and resizes every native child window, which Wine makes costly:
    // a body built at its natural size and then stretched to the canvas is laid out twice,
    // and its wrapped labels and text a third time. The <Configure> handlers still correct
    // whatever this guess gets wrong (a first build, a new scale).
    if (!last_canvas_) {
        return;
    }
    const auto [width, height] = *last_canvas_;
    const BodyLayout layout = body_layout(width, 0, height);
    tk_.call({shell_.body_canvas, "itemconfigure", "body", "-width", layout.item_width});
    if (!page_.text.empty()) {
        tk_.call({shell_.body_canvas, "itemconfigure", "body", "-height", layout.region_height});
    }
    if (home_) {
        home_->wrap(layout.item_width);
    }
}

ThemePickerActions SettingsWindow::theme_picker_actions() {
    return {[this](const std::string& theme) { host_.set_theme(theme); },
            [this](const std::string& widget, const std::string& label) {
                show_tooltip(widget, label);
            },
            [this] { hide_tooltip(); }, [this] { return focus_by_tab_; }};
}

void SettingsWindow::build_header(WindowBuild& b) {
    const Look& look = b.look;
    const int bar = look.px(look.header());
    shell_.header = b.widget("frame", path_, {"-bg", look.palette.BG, "-height", bar});
    b.call({"pack", shell_.header, "-side", "top", "-fill", "x"});
    b.call({"pack", "propagate", shell_.header, 0});
    std::vector<std::string> themes;
    for (const auto& id : look.contract->at("headerThemes")) {
        themes.push_back(id.get<std::string>());
    }
    const std::string picker =
        make_theme_picker(b, shell_.header, themes, look.palette.BG, theme_picker_actions());
    b.call({"pack", picker, "-side", "right", "-padx", look.px(24)});
    const std::string rule = b.widget("frame", path_, {"-bg", look.palette.BORDER, "-height", 1});
    b.call({"pack", rule, "-side", "top", "-fill", "x"});
}

void SettingsWindow::build_footer(WindowBuild& b) {
    const Look& look = b.look;
    const Palette& p = look.palette;
    shell_.footer = b.widget("frame", path_, {"-bg", p.BG, "-height", look.px(look.header())});
    b.call({"pack", shell_.footer, "-side", "bottom", "-fill", "x"});
    b.call({"pack", "propagate", shell_.footer, 0});
    // The links sit in the footer itself, packed from the right: no frame of their own, one
    // native window less per build.
    const FlatButton guide = make_button(
        b, shell_.footer, t::GUIDE, [this] { host_.open_help(std::string(t::GUIDE)); }, true);
    const std::string dot =
        b.widget("label", shell_.footer,
                 {"-text", t::SEPARATOR, "-bg", p.BG, "-fg", p.MUTED, "-font", look.font("label")});
    const FlatButton settings = make_button(
        b, shell_.footer, t::SETTINGS, [this] { host_.show_view("settings"); }, true);
    b.call({"pack", settings.ring, "-side", "right", "-padx", pad(0, look.px(20))});
    // The separator stays where a row of the links' height, centred in the footer, put it:
    // centred on the footer alone it can round a pixel lower.
    const int bar = look.px(look.header());
    const int link = b.call({"winfo", "reqheight", guide.button}).as_int() + 2; // its ring
    const int separator = b.call({"winfo", "reqheight", dot}).as_int();
    const int top = std::max(0, (bar - link) / 2 + (link - separator) / 2);
    b.call({"pack", dot, "-side", "right", "-anchor", "n", "-pady", pad(top, 0)});
    b.call({"pack", guide.ring, "-side", "right"});
    if (host_.view() != "home") {
        const FlatButton home = make_button(
            b, shell_.footer, t::HOME, [this] { host_.show_view("home"); }, true);
        b.call({"place", home.ring, "-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
    }
    const FlatButton quit = make_button(
        b, shell_.footer, t::QUIT, [this] { host_.shutdown(); }, true);
    b.call({"pack", quit.ring, "-side", "left", "-padx", look.px(20)});
    const std::string rule = b.widget("frame", path_, {"-bg", p.BORDER, "-height", 1});
    b.call({"pack", rule, "-side", "bottom", "-fill", "x"});
}

void SettingsWindow::apply_scrollbar_style(WindowBuild& b) {
    const Palette& p = b.look.palette;
    b.call({"ttk::style", "theme", "use", "clam"});
    // A trough holding only the thumb: no arrow buttons. Clam sizes the thumb by -arrowsize;
    // -width is kept for themes that read it. No grip lines: a flat thumb.
    const tk::TclObj thumb =
        tk::TclObj::list({"Vertical.Scrollbar.thumb", "-expand", "1", "-sticky", "nswe"});
    const tk::TclObj layout =
        tk::TclObj::list({"Vertical.Scrollbar.trough", "-sticky", "ns", "-children", thumb});
    b.call({"ttk::style", "layout", SCROLLBAR_STYLE, layout});
    b.call({"ttk::style",
            "configure",
            SCROLLBAR_STYLE,
            "-background",
            p.MUTED,
            "-troughcolor",
            p.BG,
            "-bordercolor",
            p.BG,
            "-lightcolor",
            p.MUTED,
            "-darkcolor",
            p.MUTED,
            "-width",
            b.look.px(10),
            "-arrowsize",
            b.look.px(10),
            "-gripcount",
            0,
            "-borderwidth",
            0});
    // Clam lightens the thumb under the pointer and while pressed; it stays MUTED.
    const tk::TclObj muted = tk::TclObj::list({"active", p.MUTED, "pressed", p.MUTED});
    b.call({"ttk::style", "map", SCROLLBAR_STYLE, "-background", muted, "-lightcolor", muted,
            "-darkcolor", muted});
}

void SettingsWindow::build_body(WindowBuild& b) {
    const Look& look = b.look;
    const Palette& p = look.palette;
    shell_.body_viewport = b.widget("frame", path_, {"-bg", p.BG});
    b.call({"pack", shell_.body_viewport, "-fill", "both", "-expand", 1});
    shell_.body_canvas =
        b.widget("canvas", shell_.body_viewport, {"-bg", p.BG, "-highlightthickness", 0, "-bd", 0});
    b.call({"pack", shell_.body_canvas, "-side", "left", "-fill", "both", "-expand", 1});
    apply_scrollbar_style(b);
    shell_.scrollbar = b.widget("ttk::scrollbar", shell_.body_viewport,
                                {"-orient", "vertical", "-style", SCROLLBAR_STYLE, "-command",
                                 tk::TclObj::list({tk::TclObj(shell_.body_canvas), "yview"})});
    shell_.page_body = b.widget("frame", shell_.body_canvas,
                                {"-bg", p.BG, "-padx", look.px(24), "-pady", look.px(24)});
    b.call({shell_.body_canvas, "create", "window", 0, 0, "-anchor", "nw", "-window",
            shell_.page_body, "-tags", "body"});

    b.call({shell_.body_canvas, "configure", "-yscrollcommand",
            b.command([this](const tk::Words& args) {
                update_scroll(args.at(0).as_double(), args.at(1).as_double());
            })});
    b.bind(shell_.body_canvas, "<Configure>", "", [this](const tk::Words&) { layout_body(); });
    b.bind(shell_.page_body, "<Configure>", "%w", [this](const tk::Words& args) {
        layout_body();
        if (home_) {
            home_->wrap(args.at(0).as_int());
        }
    });
    // Bound without adding: each build replaces the previous build's handlers.
    const tk::TclObj wheel = b.command(
        [this](const tk::Words& args) { scroll_body(args.at(0).str(), args.at(1).as_int()); });
    b.call({"bind", path_, "<MouseWheel>", wheel.str() + " %W %D"});
    // Over the scrollbar the same one unit a notch, and not also the scrollbar's own four.
    b.call({"bind", shell_.scrollbar, "<MouseWheel>", wheel.str() + " %W %D; break"});
    // The ancestors of the widget that took the focus get FocusIn events of their own (the
    // "virtual" details); only the widget itself is revealed.
    b.bind(path_, "<FocusIn>", "%W %d", [this](const tk::Words& args) {
        const std::string detail = args.at(1).str();
        if (detail != "NotifyVirtual" && detail != "NotifyNonlinearVirtual") {
            focus_by_tab_ = false;
            reveal_focus(args.at(0).str());
        }
    });
}

void SettingsWindow::layout_body() {
    if (!build_ || shell_.body_canvas.empty()) {
        return;
    }
    const std::string& canvas = shell_.body_canvas;
    int width = tk_.call({"winfo", "width", canvas}).as_int();
    int height = tk_.call({"winfo", "height", canvas}).as_int();
    if (width > 1 && height > 1) {
        last_canvas_.emplace(width, height);
    } else if (last_canvas_) {
        // The body's <Configure> came before the canvas has a size of its own: laid out at
        // 1 pixel the body would be wrapped, shown a scrollbar and laid out again, each pass
        // moving every child window. A rebuild keeps the window's size.
        std::tie(width, height) = *last_canvas_;
    } else {
        return; // the canvas's own <Configure> follows
    }
    const BodyLayout layout =
        body_layout(width, tk_.call({"winfo", "reqheight", shell_.page_body}).as_int(), height);
    tk_.call({canvas, "itemconfigure", "body", "-width", layout.item_width});
    // A page of text fills the viewport, its text scrolling within.
    if (!page_.text.empty()) {
        tk_.call({canvas, "itemconfigure", "body", "-height", layout.region_height});
    }
    tk_.call({canvas, "configure", "-scrollregion",
              tk::TclObj::list({tk::TclObj(0), tk::TclObj(0), tk::TclObj(layout.item_width),
                                tk::TclObj(layout.region_height)})});
    if (layout.to_top) {
        tk_.call({canvas, "yview", "moveto", 0});
    }
}

void SettingsWindow::update_scroll(double first, double last) {
    // A canvas not laid out yet reports a view of its 1-pixel self; packing the scrollbar for
    // it would lay out the whole body again. Its <Configure> reports the real view.
    if (tk_.call({"winfo", "height", shell_.body_canvas}).as_int() <= 1) {
        return;
    }
    if (!scrollbar_needed(first, last)) {
        if (scrollbar_packed_) {
            tk_.call({"pack", "forget", shell_.scrollbar});
            scrollbar_packed_ = false;
        }
    } else if (!scrollbar_packed_) {
        tk_.call({"pack", shell_.scrollbar, "-side", "right", "-fill", "y", "-before",
                  shell_.body_canvas});
        scrollbar_packed_ = true;
    }
    tk_.call({shell_.scrollbar, "set", first, last});
}

void SettingsWindow::scroll_body(const std::string& widget, int delta) {
    if (shell_.body_canvas.empty()) {
        return;
    }
    bool over_text = false;
    try {
        over_text = tk_.call({"winfo", "class", widget}).str() == "Text";
    } catch (const tk::TclError&) {
        // The widget went with a rebuild.
    }
    const WheelAction action =
        wheel_action(over_text, delta, tk_.call({"winfo", "reqheight", shell_.page_body}).as_int(),
                     tk_.call({"winfo", "height", shell_.body_canvas}).as_int());
    if (action.kind == WheelAction::Kind::scroll) {
        tk_.call({shell_.body_canvas, "yview", "scroll", action.units, "units"});
    } else if (action.kind == WheelAction::Kind::to_top) {
        tk_.call({shell_.body_canvas, "yview", "moveto", 0});
    }
}

void SettingsWindow::reveal_focus(const std::string& widget) {
    if (shell_.page_body.empty() || !inside_body(widget, shell_.page_body)) {
        return;
    }
    const std::string& body = shell_.page_body;
    const std::string& canvas = shell_.body_canvas;
    const int top =
        tk_.call({"winfo", "rooty", widget}).as_int() - tk_.call({"winfo", "rooty", body}).as_int();
    const int bottom = top + tk_.call({"winfo", "height", widget}).as_int();
    const int visible_top = static_cast<int>(tk_.call({canvas, "canvasy", 0}).as_double());
    const auto fraction =
        reveal_fraction(top, bottom, visible_top, tk_.call({"winfo", "height", canvas}).as_int(),
                        tk_.call({"winfo", "height", body}).as_int(), build_->look.px(8));
    if (fraction) {
        tk_.call({canvas, "yview", "moveto", *fraction});
    }
}

void SettingsWindow::refresh(const HomeRefresh& refresh) {
    if (!created_ || host_.view() != "home" || !home_) {
        return;
    }
    home_->refresh(refresh);
}

void SettingsWindow::render_collection() {
    if (!created_ || host_.view() != "home" || !home_) {
        return;
    }
    with_paint_held([this] { build_collection(); });
}

void SettingsWindow::build_collection() {
    collection_.render(build_->look, home_->widgets().collection);
}

void SettingsWindow::clear_multi_toggle() {
    if (home_) {
        home_->clear_multi_toggle();
    }
}

void SettingsWindow::withdraw() {
    if (!created_) {
        return;
    }
    // A capture grabs the screen next: what the window covered has to be drawn again first.
    const bool shown = tk_.call({"winfo", "ismapped", path_}).as_bool();
    std::optional<UncoveredRepaint> repaint;
    if (shown) {
        repaint.emplace(frame_handle());
    }
    tk_.call({"wm", "withdraw", path_});
    if (repaint) {
        repaint->wait();
    }
}

std::string SettingsWindow::state() const {
    return created_ ? tk_.call({"wm", "state", path_}).str() : std::string();
}

std::uintptr_t SettingsWindow::frame_handle() const {
    return static_cast<std::uintptr_t>(
        std::stoull(tk_.call({"wm", "frame", path_}).str(), nullptr, 0));
}

void SettingsWindow::show_toast(const std::string& message) {
    if (!created_ || host_.shutting_down()) {
        return;
    }
    toast_.show(Look::of(host_), path_, message);
}

void SettingsWindow::show_tooltip(const std::string& widget, const std::string& text) {
    if (created_) {
        tooltip_.show(Look::of(host_), path_, widget, text);
    }
}

} // namespace vantrel
