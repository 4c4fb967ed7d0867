#pragma once
// The program's one window: a Toplevel made once and from then on only shown, hidden and
// rebuilt. Every rebuild destroys all of its children and builds them again inside the same
// Toplevel, so the native frame (and its handle) never changes. A fixed header with the theme
// picker, a fixed footer with the links and Quit, and between them a scrolling body that
// shows the page the host names.
#include "ui/collection_view.h"
#include "ui/home_page.h"
#include "ui/home_refresh.h"
#include "ui/pages.h"
#include "ui/widgets.h"
#include "ui/window_build.h"
#include "ui/window_placement.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantrel {

class WindowHost;

namespace shell_texts {
inline constexpr std::string_view TITLE = "Vantrel";
inline constexpr std::string_view GUIDE = "Guide";
inline constexpr std::string_view SEPARATOR = " · ";
inline constexpr std::string_view SETTINGS = "Settings";
inline constexpr std::string_view HOME = "Home";
inline constexpr std::string_view QUIT = "Quit";
} // namespace shell_texts

// The frame and scrolling widgets of the current build.
struct ShellWidgets {
    std::string header;
    std::string footer;
    std::string body_viewport;
    std::string body_canvas;
    std::string scrollbar;
    std::string page_body;
};

class SettingsWindow {
public:
    static constexpr const char* PATH = ".settings";
    static constexpr const char* SCROLLBAR_STYLE = "Vantrel.Vertical.TScrollbar";

    SettingsWindow(tk::TkInterp& tk, WindowHost& host);
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    const std::string& path() const { return path_; }
    bool exists() const { return created_; }

    // Shows the window, building and placing it the first time; raises it and takes the
    // keyboard focus. (The host decides whether it may open at all, e.g. not while busy.)
    void open();
    // Rebuilds every child for the host's view, theme and state; the scroll position and the
    // keyboard focus start afresh, the toast and the tooltip go.
    void render();
    // The home page's refresh; does nothing on other pages or before the window exists.
    void refresh(const HomeRefresh& refresh = {});
    // The collection view on the home page; does nothing on other pages.
    void render_collection();
    // Clears the Multi-screenshot checkbox (closing the window turns the mode off).
    void clear_multi_toggle();
    void withdraw();
    // Tk's window state ("normal", "iconic", "withdrawn", "zoomed"); "" before it exists.
    std::string state() const;
    WindowGeometry geometry() { return native_window_geometry(tk_, path_); }
    // The frame window's handle (`wm frame`): the same for the life of the window.
    std::uintptr_t frame_handle() const;

    void show_toast(const std::string& message);
    void hide_toast() { toast_.hide(); }
    void show_tooltip(const std::string& widget, const std::string& text);
    void hide_tooltip() { tooltip_.hide(); }

    // The scroll model, run by the window's bindings.
    void layout_body();
    void update_scroll(double first, double last);
    void scroll_body(const std::string& widget, int delta);
    void reveal_focus(const std::string& widget);

    // The widgets of the current build, for the controller's self-check and for tests.
    const ShellWidgets& shell() const { return shell_; }
    const HomeWidgets* home() const { return home_ ? &home_->widgets() : nullptr; }
    const PageWidgets& page() const { return page_; }
    const Toast& toast() const { return toast_; }
    const Tooltip& tooltip() const { return tooltip_; }
    int collection_photo_count() const { return collection_.photo_count(); }

private:
    void create();
    // The minimum size at the look's scale.
    void apply_minimum_size(const Look& look);
    // After every mapping: no fade, and the scale follows the frame's monitor.
    void watch_frame();
    // Runs `make` with the frame's painting held and a picture of the old frame over it, then
    // lays out what it made and draws all of it before the picture goes, so that the screen
    // goes from the old content to the finished new one at once.
    void with_paint_held(const std::function<void()>& make);
    // `widget` and everything inside it draw themselves afresh at the next idle time.
    void ask_to_redraw(const std::string& widget);
    void build_content();
    void build_collection();
    // The header's picker and the settings page's share these.
    ThemePickerActions theme_picker_actions();
    void build_header(WindowBuild& b);
    void build_footer(WindowBuild& b);
    void build_body(WindowBuild& b);
    // Gives a rebuilt body the size the last layout found, before its first layout.
    void presize_body();
    void apply_scrollbar_style(WindowBuild& b);

    tk::TkInterp& tk_;
    WindowHost& host_;
    const std::string path_ = PATH;
    bool created_ = false;
    int next_name_ = 0;
    // Callbacks of the Toplevel itself (close request, <Unmap>, <Configure>): kept for good.
    std::unique_ptr<WindowBuild> window_build_;
    std::unique_ptr<WindowBuild> build_;
    ShellWidgets shell_;
    std::unique_ptr<HomePage> home_;
    PageWidgets page_;
    CollectionView collection_;
    bool scrollbar_packed_ = false;
    // The body canvas's size at the last layout: a rebuild keeps the window's size.
    std::optional<std::pair<int, int>> last_canvas_;
    bool focus_by_tab_ = false; // the last key was a Tab, and no focus has arrived since
    Toast toast_;
    Tooltip tooltip_;
    std::unique_ptr<FrameDpiWatch> dpi_watch_;
    tk::Timer rescale_;
};

} // namespace vantrel
