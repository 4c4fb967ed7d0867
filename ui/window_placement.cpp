#include "ui/window_placement.h"

#include <algorithm>

namespace vantrel {

WindowGeometry native_window_geometry(tk::TkInterp& tk, const std::string& toplevel) {
    const auto id = std::stoull(tk.call({"winfo", "id", toplevel}).str(), nullptr, 0);
    const FrameMeasurement frame = measure_frame(static_cast<std::uintptr_t>(id));
    const int x = tk.call({"winfo", "rootx", toplevel}).as_int();
    const int y = tk.call({"winfo", "rooty", toplevel}).as_int();
    const int width = tk.call({"winfo", "width", toplevel}).as_int();
    const int height = tk.call({"winfo", "height", toplevel}).as_int();
    return {frame.hwnd, frame.work_area, frame.outer, {x, y, x + width, y + height}};
}

void centre(tk::TkInterp& tk, const std::string& toplevel) {
    tk.call({"update", "idletasks"});
    const WindowGeometry g = native_window_geometry(tk, toplevel);
    const PixelSize client{g.client_bounds[2] - g.client_bounds[0],
                           g.client_bounds[3] - g.client_bounds[1]};
    const PixelSize chrome{g.outer_bounds[2] - g.outer_bounds[0] - client.width,
                           g.outer_bounds[3] - g.outer_bounds[1] - client.height};
    const FittedWindow fit = fit_client_to_work_area(client, chrome, g.work_area);
    const auto minimum = tk.call({"wm", "minsize", toplevel}).as_list();
    tk.call({"wm", "minsize", toplevel, std::min(minimum.at(0).as_int(), fit.width),
             std::min(minimum.at(1).as_int(), fit.height)});
    tk.call(
        {"wm", "geometry", toplevel, std::to_string(fit.width) + "x" + std::to_string(fit.height)});
    tk.call({"update", "idletasks"});
    move_frame(g.hwnd, fit.x, fit.y);
    tk.call({"update", "idletasks"});
}

} // namespace vantrel
