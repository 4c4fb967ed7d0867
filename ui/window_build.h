#pragma once
// One build of (part of) the settings window: the look it is painted with, the Tk callbacks
// and images its widgets use, and which colour role each of their colour options holds, so a
// theme change repaints the widgets in place rather than making them again (each widget Wine
// creates costs milliseconds). Dropping the build deletes its commands and images; its
// widgets are meant to go first.
#include "image/image.h"
#include "runtime/interface_contract.h"
#include "ui/tk/photo.h"
#include "ui/tk/tk_interp.h"

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class WindowHost;

// The palette, theme and scale a build reads, taken from the host when the build starts.
struct Look {
    Palette palette;
    std::string theme;
    double scale = 1.0;
    const nlohmann::ordered_json* contract = nullptr;

    static Look of(const WindowHost& host);
    int px(double length) const;
    tk::TclObj font(std::string_view role = "body", bool bold = false) const;
    // The interface's `geometry` values, unscaled (callers scale sums as a whole).
    double header() const;
    double card_radius() const;
    // Whether widgets painted with `other` would show the same colours.
    bool same_colours(const Look& other) const {
        return palette == other.palette && theme == other.theme;
    }
};

// A colour option and the palette role whose colour it takes: {"-bg", &Palette::CARD}.
struct Paint {
    const char* option;
    std::string Palette::*role;
};

// Two paddings as one Tk value: {before after}.
inline tk::TclObj pad(int before, int after) {
    return tk::TclObj::list({tk::TclObj(before), tk::TclObj(after)});
}

class WindowBuild {
public:
    // Widget names are drawn from `next_name`, shared by every build of one window, so a
    // name is never used twice.
    WindowBuild(tk::TkInterp& tk, Look look, int& next_name);
    WindowBuild(const WindowBuild&) = delete;
    WindowBuild& operator=(const WindowBuild&) = delete;

    tk::TkInterp& tk;
    // Updated by `repaint`; callbacks that pick colours read it when they run.
    const Look& look = look_;

    tk::TclObj call(const tk::Words& words) { return tk.call(words); }
    tk::TclObj call(std::initializer_list<tk::TclObj> words) { return tk.call(tk::Words(words)); }

    // Creates a widget of `kind` ("frame", "ttk::scrollbar", ...) as a new child of
    // `parent` with the options given; returns its path.
    std::string widget(std::string_view kind, const std::string& parent,
                       std::initializer_list<tk::TclObj> options = {},
                       std::initializer_list<Paint> paints = {});
    // Sets the colours of `target` (the words before the options: {path, "configure"},
    // {canvas, "itemconfigure", tag}, {"ttk::style", "configure", style}) and keeps them in
    // the list that `repaint` goes through.
    void paint(tk::Words target, std::initializer_list<Paint> paints);
    // Runs `fn` after every repaint, for what a role cannot say (images, theme-bound colours).
    void on_repaint(std::function<void()> fn) { repaints_.push_back(std::move(fn)); }
    // Paints every widget of this build in `look`'s colours.
    void repaint(const Look& look);

    // A Tcl command name that runs `fn`; failures are reported and the loop goes on.
    tk::TclObj command(std::function<void(const tk::Words& args)> fn);
    tk::TclObj action(std::function<void()> fn) {
        return command([fn = std::move(fn)](const tk::Words&) { fn(); });
    }
    // Binds `fn` to `event` on `tag`; Tk fills `fields` ("%W %D") as its arguments. `add`
    // keeps the tag's other bindings of that event.
    void bind(const std::string& tag, std::string_view event, std::string_view fields,
              std::function<void(const tk::Words& args)> fn, bool add = false);

    // A photo image that lives as long as this build: empty, or showing `image`.
    tk::Photo& photo();
    tk::Photo& photo(const Image& image);

private:
    struct Painted {
        tk::Words target;
        std::vector<Paint> paints;
    };
    void configure(const Painted& painted);

    Look look_;
    int& next_name_;
    std::vector<Painted> painted_;
    std::vector<std::function<void()>> repaints_;
    std::vector<tk::Command> commands_;
    std::deque<tk::Photo> photos_;
};

} // namespace vantrel
