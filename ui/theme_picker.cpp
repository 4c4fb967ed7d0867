#include "ui/theme_picker.h"

#include "image/compose.h"
#include "ui/theme_drawing.h"

namespace vantrel {

std::string make_theme_picker(WindowBuild& b, const std::string& parent,
                              const std::vector<std::string>& themes, const std::string& background,
                              const ThemePickerActions& actions) {
    const Look& look = b.look;
    const int count = static_cast<int>(themes.size());
    const Size size = theme_pill_size(count, look.scale);
    const std::string canvas = b.widget("canvas", parent,
                                        {"-width", size.width, "-height", size.height, "-bg",
                                         background, "-highlightthickness", 0, "-bd", 0});
    const Image pill = draw_theme_pill(count, look.scale, look.palette, background);
    b.call({canvas, "create", "image", 0, 0, "-anchor", "nw", "-image", b.photo(pill)});
    const auto& records = look.contract->at("themes");
    tk::TkInterp& tk = b.tk;
    for (int i = 0; i < count; ++i) {
        const std::string& theme = themes[static_cast<size_t>(i)];
        const std::string label = records.at(theme).at("label").get<std::string>();
        const PixelBox slot = theme_slot(i, look.scale);
        const Image icon =
            draw_theme_icon(theme, theme == look.theme, crop(pill, slot), look.scale, look.palette);
        const std::string button =
            b.widget("button", canvas,
                     {"-text",
                      label,
                      "-image",
                      b.photo(icon),
                      "-command",
                      b.action([choose = actions.choose, theme] { choose(theme); }),
                      "-bg",
                      look.palette.CARD,
                      "-activebackground",
                      look.palette.CARD,
                      "-relief",
                      "flat",
                      "-bd",
                      0,
                      "-highlightthickness",
                      0,
                      "-highlightcolor",
                      look.palette.FG,
                      "-padx",
                      0,
                      "-pady",
                      0,
                      "-takefocus",
                      1,
                      "-cursor",
                      "hand2"});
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
