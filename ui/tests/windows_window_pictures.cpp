// Pictures of the settings window: every page in every theme, the home page with a
// collection, taken from the screen of Wine's desktop (scripts/window-pictures).
//
//   window_pictures OUTPUT_DIR [SUFFIX]
//
// The scale comes from the screen (LogPixels), as in the program.
#include "capture/windows_screen_grabber.h"
#include "image/png.h"
#include "ui/tests/fake_window_host.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace vantrel;

namespace {

void settle(tk::TkInterp& tk, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        tk.process_pending();
        tk.call({"update"});
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
}

void picture(testing::FakeWindowHost& host, tk::TkInterp& tk, const std::filesystem::path& path) {
    settle(tk, 300);
    const WindowGeometry g = host.window.geometry();
    const auto& r = g.outer_bounds;
    save_png(grab_screen({r[0], r[1], r[2] - r[0], r[3] - r[1]}), path);
    std::printf("%s\n", path.string().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_pictures OUTPUT_DIR [SUFFIX]\n");
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        const std::string suffix = argc > 2 ? std::string("-") + argv[2] : "";
        std::filesystem::create_directories(out);
        tk::TkInterp tk(testing::built_program_dir() / "lib");
        tk.call({"wm", "withdraw", "."});
        const double scale = ui_scale_for(tk.call({"winfo", "fpixels", ".", "1i"}).as_double());
        testing::FakeWindowHost host(tk, scale);
        host.description = "Print Screen";
        host.is_installed = true;
        host.window.open();
        for (const auto theme : THEME_IDS) {
            host.set_theme(std::string(theme));
            for (const char* view : {"home", "settings", "guide", "licence"}) {
                host.show_view(view);
                picture(host, tk,
                        out / (std::string(view) + "-" + std::string(theme) + suffix + ".png"));
            }
        }
        // The home page in multi-screenshot mode with a collection on its second page, and
        // while rebinding.
        host.set_theme("gray");
        host.show_view("home");
        host.multi = true;
        for (int i = 0; i < 4; ++i) {
            host.add_record(144, 81);
        }
        host.page = 0;
        host.window.render();
        settle(tk, 100);
        tk.call({host.window.shell().body_canvas, "yview", "moveto", 0.35});
        picture(host, tk, out / ("home-collection" + suffix + ".png"));
        host.window.show_toast("Screenshot 1 copied");
        picture(host, tk, out / ("home-toast" + suffix + ".png"));
        host.multi = false;
        host.records.clear();
        host.window.render();
        host.start_listening();
        picture(host, tk, out / ("home-rebinding" + suffix + ".png"));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_pictures: %s\n", error.what());
        return 1;
    }
}
