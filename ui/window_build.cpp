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

WindowBuild::WindowBuild(tk::TkInterp& tk_, Look look_, int& next_name)
    : tk(tk_), look(std::move(look_)), next_name_(next_name) {}

std::string WindowBuild::widget(std::string_view kind, const std::string& parent,
                                std::initializer_list<tk::TclObj> options) {
    std::string path = (parent == "." ? "" : parent) + ".w" + std::to_string(next_name_++);
    tk::Words words{tk::TclObj(kind), tk::TclObj(path)};
    words.insert(words.end(), options.begin(), options.end());
    tk.call(words);
    return path;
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

const tk::Photo& WindowBuild::photo(const Image& image) {
    return photos_.emplace_back(tk, tk::pixel_view(image));
}

} // namespace vantrel
