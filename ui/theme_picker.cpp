#include "ui/theme_picker.h"

#include "image/compose.h"
#include "ui/theme_drawing.h"
#include "ui/tk/image_photo.h"

#include <memory>

namespace vantrel {

namespace {

// The pill and its icons, drawn for the build's current look into photos that stay.
struct PickerPictures {
    int count;
    std::vector<std::string> themes;
    std::string Palette::*background;
    tk::Photo* pill = nullptr;
    std::vector<tk::Photo*> icons;

    void draw(const Look& look) const {
        const Image picture =
            draw_theme_pill(count, look.scale, look.palette, look.palette.*background);
        pill->put(tk::pixel_view(picture));
        for (int i = 0; i < count; ++i) {
            const std::string& theme = themes[static_cast<size_t>(i)];
            const Image icon =
                draw_theme_icon(theme, theme == look.theme,
                                crop(picture, theme_slot(i, look.scale)), look.scale, look.palette);
            icons[static_cast<size_t>(i)]->put(tk::pixel_view(icon));
        }
    }
};

} // namespace

std::string make_theme_picker(WindowBuild& b, const std::string& parent,
                              const std::vector<std::string>& themes,
                              std::string Palette::*background, const ThemePickerActions& actions) {
    const Look& look = b.look;
    const int count = static_cast<int>(themes.size());
    const Size size = theme_pill_size(count, look.scale);
    const std::string canvas =
        b.widget("canvas", parent,
                 {"-width", size.width, "-height", size.height, "-highlightthickness", 0, "-bd", 0},
                 {{"-bg", background}});
    auto pictures =
        std::make_shared<PickerPictures>(PickerPictures{count, themes, background, nullptr, {}});
    pictures->pill = &b.photo();
    for (int i = 0; i < count; ++i) {
        pictures->icons.push_back(&b.photo());
    }
    pictures->draw(look);
    // A theme change draws the same photos again: the widgets that show them stay.
    b.on_repaint([pictures, &b] { pictures->draw(b.look); });
    b.call({canvas, "create", "image", 0, 0, "-anchor", "nw", "-image", *pictures->pill});

    const auto& records = look.contract->at("themes");
    tk::TkInterp& tk = b.tk;
    for (int i = 0; i < count; ++i) {
        const std::string& theme = themes[static_cast<size_t>(i)];
        const std::string label = records.at(theme).at("label").get<std::string>();
        const PixelBox slot = theme_slot(i, look.scale);
        const std::string button =
            b.widget("button", canvas,
                     {"-text",
                      label,
                      "-image",
                      *pictures->icons[static_cast<size_t>(i)],
                      "-command",
                      b.action([choose = actions.choose, theme] { choose(theme); }),
                      "-relief",
                      "flat",
                      "-bd",
                      0,
                      "-highlightthickness",
                      0,
                      "-padx",
                      0,
                      "-pady",
                      0,
                      "-takefocus",
                      1,
                      "-cursor",
                      "hand2"},
                     {{"-bg", &Palette::CARD},
                      {"-activebackground", &Palette::CARD},
                      {"-highlightcolor", &Palette::FG}});
        const int side = look.px(28);
        b.call({canvas, "create", "window", slot.left, slot.top, "-anchor", "nw", "-window", button,
                "-width", side, "-height", side});
        const auto show = [show = actions.show_tooltip, button, label](const tk::Words&) {
            show(button, label);
        };
        const auto hide = [hide = actions.hide_tooltip](const tk::Words&) { hide(); };
        b.bind(button, "<Enter>", "", show);
        b.bind(button, "<Leave>", "", hide);
        // With the focus the button also wears a 1-pixel FG ring.
        b.bind(button, "<FocusIn>", "", [&tk, button, show](const tk::Words& args) {
            show(args);
            tk.call({button, "configure", "-highlightthickness", 1});
        });
        b.bind(button, "<FocusOut>", "", [&tk, button, hide](const tk::Words& args) {
            hide(args);
            tk.call({button, "configure", "-highlightthickness", 0});
        });
    }
    return canvas;
}

} // namespace vantrel
