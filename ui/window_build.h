#pragma once
// One build of (part of) the settings window: the look it was built with, and the Tk
// callbacks and images its widgets use. Widgets are destroyed by the window's rebuild; the
// build that made them is dropped right after, which deletes its commands and images.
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
    const Look look;

    tk::TclObj call(const tk::Words& words) { return tk.call(words); }
    tk::TclObj call(std::initializer_list<tk::TclObj> words) { return tk.call(tk::Words(words)); }

    // Creates a widget of `kind` ("frame", "ttk::scrollbar", ...) as a new child of
    // `parent` with the options given; returns its path.
    std::string widget(std::string_view kind, const std::string& parent,
                       std::initializer_list<tk::TclObj> options = {});

    // A Tcl command name that runs `fn`; failures are reported and the loop goes on.
    tk::TclObj command(std::function<void(const tk::Words& args)> fn);
    tk::TclObj action(std::function<void()> fn) {
        return command([fn = std::move(fn)](const tk::Words&) { fn(); });
    }
    // Binds `fn` to `event` on `tag`; Tk fills `fields` ("%W %D") as its arguments. `add`
    // keeps the tag's other bindings of that event.
    void bind(const std::string& tag, std::string_view event, std::string_view fields,
              std::function<void(const tk::Words& args)> fn, bool add = false);

    // A photo image that lives as long as this build.
    const tk::Photo& photo(const Image& image);

private:
    int& next_name_;
    std::vector<tk::Command> commands_;
    std::deque<tk::Photo> photos_;
};

} // namespace vantrel
