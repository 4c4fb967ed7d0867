#pragma once
// The theme picker's pictures: the pill behind the buttons and the icon of each theme,
// drawn at four times their size and shrunk with Lanczos for smooth edges.
#include "image/image.h"
#include "runtime/interface_contract.h"

#include <optional>
#include <string_view>

namespace vantrel {

// "#rrggbb" as a colour; throws ValueError for any other form.
Color parse_hex_color(std::string_view text);

// The pill's size for `count` themes: _px(28 n + 10) by _px(36).
Size theme_pill_size(int count, double ui_scale);

// Where theme `index` sits in the pill: x = _px(5 + 28 i), y = _px(4), each _px(28) square.
PixelBox theme_slot(int index, double ui_scale);

// The pill on `background`: a CARD rounded bar with a one-pixel BORDER edge and half-circle
// ends.
Image draw_theme_pill(int count, double ui_scale, const Palette& palette,
                      std::string_view background);

// A theme's icon, _px(28) square: the symbol in MUTED on the backdrop (or on CARD), or, when
// selected, an FG disc with the symbol in BG.
Image draw_theme_icon(std::string_view theme, bool selected, const std::optional<Image>& backdrop,
                      double ui_scale, const Palette& palette);

} // namespace vantrel
