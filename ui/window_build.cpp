#include "ui/window_build.h"

#include "ui/tk/image_photo.h"
#include "ui/window_host.h"

namespace vantrel {

Look Look::of(const WindowHost& host) {
    return Look{host.palette(), host.theme(), host.ui_scale(), &host.interface_contract()};
}

int Look::px(double length) const {
    return vantrel::px(length, scale);
}

tk::TclObj Look::font(std::string_view role, bool bold) const {
    std::vector<tk::TclObj> words;
    for (const auto& word : vantrel::font(*contract, scale, role, bold)) {
        words.emplace_back(word);
    }
    return tk::TclObj::list(words);
}

double Look::header() const {
    return contract->at("geometry").at("header").get<double>();
}

double Look::card_radius() const {
    return contract->at("geometry").at("cardRadius").get<double>();
}

WindowBuild::WindowBuild(tk::TkInterp& tk_, Look look, int& next_name)
    : tk(tk_), look_(std::move(look)), next_name_(next_name) {}

std::string WindowBuild::widget(std::string_view kind, const std::string& parent,
                                std::initializer_list<tk::TclObj> options,
                                std::initializer_list<Paint> paints) {
    std::string path = (parent == "." ? "" : parent) + ".w" + std::to_string(next_name_++);
    tk::Words words{tk::TclObj(kind), tk::TclObj(path)};
    words.insert(words.end(), options.begin(), options.end());
    for (const Paint& paint : paints) {
        words.emplace_back(paint.option);
        words.emplace_back(look_.palette.*paint.role);
    }
    tk.call(words);
    if (paints.size() != 0) {
        painted_.push_back({{tk::TclObj(path), tk::TclObj("configure")}, paints});
    }
    return path;
}

void WindowBuild::paint(tk::Words target, std::initializer_list<Paint> paints) {
    painted_.push_back({std::move(target), paints});
    configure(painted_.back());
}

void WindowBuild::configure(const Painted& painted) {
    tk::Words words = painted.target;
    for (const Paint& paint : painted.paints) {
        words.emplace_back(paint.option);
        words.emplace_back(look_.palette.*paint.role);
    }
    tk.call(words);
}

void WindowBuild::repaint(const Look& look) {
    look_ = look;
    for (const Painted& painted : painted_) {
        configure(painted);
    }
    for (const auto& fn : repaints_) {
        fn();
    }
}

tk::TclObj WindowBuild::command(std::function<void(const tk::Words& args)> fn) {
    tk::TkInterp* interp = &tk;
    // Caught here rather than by the binding: the callback may rebuild the window, which
    // deletes this very command while it runs.
    commands_.push_back(tk.command([interp, fn = std::move(fn)](const tk::Words& args) {
        try {
            fn(args);
        } catch (const std::exception& error) {
            interp->report_callback_error("settings window", error);
        }
    }));
    return commands_.back();
}

void WindowBuild::bind(const std::string& tag, std::string_view event, std::string_view fields,
                       std::function<void(const tk::Words& args)> fn, bool add) {
    // The script is a generated command name and Tk's % fields, which Tk substitutes as
    // separate words: no data of ours becomes script.
    std::string script = (add ? "+" : "") + command(std::move(fn)).str();
    if (!fields.empty()) {
        script += " ";
        script += fields;
    }
    tk.call({"bind", tag, event, script});
}

tk::Photo& WindowBuild::photo() {
    return photos_.emplace_back(tk);
}

tk::Photo& WindowBuild::photo(const Image& image) {
    return photos_.emplace_back(tk, tk::pixel_view(image));
}

} // namespace vantrel
