#pragma once
// The program's one window: a Toplevel made once and from then on only shown, hidden and
// rebuilt, so the native frame (and its handle) never changes. A fixed header with the theme
// picker, a fixed footer with the links and Quit, and between them a scrolling body that
// shows the page the host names.
//
// Wine spends milliseconds on every widget it creates, so a rebuild makes none: the shell is
// built once, each page on its first showing, and a rebuild shows the page's frame in the
// body, repaints what was painted in other colours, and resets what a fresh build would
// start with (scroll position, focus, hint, checkboxes, toast and tooltip).
#include "app/home_refresh.h"
#include "ui/collection_view.h"
#include "ui/home_page.h"
#include "ui/pages.h"
#include "ui/widgets.h"
#include "ui/window_build.h"
#include "ui/window_placement.h"

#include <map>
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
    // Shows the host's view in the host's colours and state as a fresh build would: at the
    // top, without keyboard focus, the toast and the tooltip gone.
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
    // A page's widgets, built on its first showing and kept for the life of the window.
    struct BuiltPage {
        std::unique_ptr<WindowBuild> build;
        std::string frame; // the body frame the page is built into
        PageWidgets widgets;
        std::unique_ptr<HomePage> home;
        bool installed = false; // what the host said when the page was built
    };

    void create();
    void build_shell(const Look& look);
    void build_header(WindowBuild& b);
    void build_footer(WindowBuild& b);
    void build_body(WindowBuild& b);
    void apply_scrollbar_style(WindowBuild& b);
    BuiltPage& page_for(const std::string& view, const Look& look);
    void show_page(const std::string& view, const Look& look);
    void drop_focus();

    tk::TkInterp& tk_;
    WindowHost& host_;
    const std::string path_ = PATH;
    bool created_ = false;
    int next_name_ = 0;
    // Callbacks of the Toplevel itself (close request, <Unmap>, <Configure>): kept for good.
    std::unique_ptr<WindowBuild> window_build_;
    // The header, footer and scrolling body: built once, repainted by theme changes.
    std::unique_ptr<WindowBuild> build_;
    ShellWidgets shell_;
    std::string home_link_; // the footer's "Home", placed on every page but home
    std::map<std::string, BuiltPage> pages_;
    std::string shown_;        // the view whose frame the body shows
    HomePage* home_ = nullptr; // the home page while it is shown
    PageWidgets page_;         // the widgets of the page shown, when it is not home
    CollectionView collection_;
    bool scrollbar_packed_ = false;
    Toast toast_;
    Tooltip tooltip_;
};

} // namespace vantrel
