// Timing of the settings window's rebuilds in the real controller under Wine: for each page,
// the time from a click on a footer link (navigation) or a header theme button (theme
// change) until the rebuilt window is idle (`update` has drawn and laid out everything).
// Every navigation and theme change destroys the window's children and builds them again.
// Each page is visited once before the timed clicks, and that first build, which also makes
// the page's fonts and images, is printed on a line of its own.
//
// The floor of each rebuild is the same window's final widget tree, dumped from the live
// window and replayed into a bare toplevel of the same Tk (widget_tree.h), to the same idle
// point; each click is followed by one replay. Output: "sample FIGURE project|floor MS"
// lines, 20 of each, for scripts/bench. With a folder as argument the dumped trees are
// written there for the native X11 replay (bench/x11_tree_replay.tcl).
//
//   scripts/wine-session -- wine build/bench/bench/window_bench.exe [TREE_FOLDER]
#include "app/plovik.h"
#include "bench/widget_tree.h"
#include "common/elapsed.h"
#include "common/program_dir.h"
#include "image/compose.h"
#include "tests/support/temp_folder.h"
#include "ui/theme_drawing.h"
#include "ui/tk/image_photo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace vantrel {

struct PlovikTestAccess {
    static tk::TkInterp& root(Plovik& p) { return *p.root; }
    static SettingsWindow& window(Plovik& p) { return *p.window; }
    static bool& tray_started(Plovik& p) { return p.tray_started; }
    static const Palette& palette(Plovik& p) { return p.look.palette; }
    static const Preferences& preferences(Plovik& p) { return p.preferences; }
};

namespace {

using In = PlovikTestAccess;
constexpr int ROUNDS = 20;

std::string find_button(tk::TkInterp& tk, const std::string& parent, const std::string& text) {
    for (const auto& child : tk.call({"winfo", "children", parent}).as_list()) {
        const std::string path = child.str();
        if (tk.call({"winfo", "class", path}).str() == "Button" &&
            tk.call({path, "cget", "-text"}).str() == text) {
            return path;
        }
        if (auto found = find_button(tk, path, text); !found.empty()) {
            return found;
        }
    }
    return {};
}

struct Figures {
    double median, best, worst;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

class Bench {
public:
    explicit Bench(Plovik& p) : p_(p), tk_(In::root(p)) {}

    // Clicks the button with `text` (in the header when `in_header`) and waits for idle.
    double click(const std::string& text, bool in_header = false) {
        const SettingsWindow& w = In::window(p_);
        const std::string button = find_button(tk_, in_header ? w.shell().header : w.path(), text);
        if (button.empty()) {
            throw std::runtime_error("no button " + text);
        }
        const auto start = std::chrono::steady_clock::now();
        tk_.call({button, "invoke"});
        tk_.call({"update"});
        return ms_since(start);
    }

private:
    Plovik& p_;
    tk::TkInterp& tk_;
};

// The floor: one toplevel, its `count` labels replaced, until idle.
Figures floor(tk::TkInterp& tk, int count) {
    static int next = 0;
    std::vector<double> ms;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& child : tk.call({"winfo", "children", ".floor"}).as_list()) {
            tk.call({"destroy", child});
        }
        for (int i = 0; i < count; ++i) {
            const std::string label = ".floor.l" + std::to_string(next++);
            tk.call({"label", label, "-text", "Change shortcut"});
            tk.call({"pack", label});
        }
        tk.call({"update"});
        ms.push_back(ms_since(start));
    }
    return figures(ms);
}

// Writes `tree` for the native replay (scripts/bench runs it in X11 Tk).
void write_tree(const std::filesystem::path& folder, const std::string& name,
                const bench::WidgetTree& tree) {
    if (folder.empty()) {
        return;
    }
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (name + ".tree"), std::ios::binary) << bench::tree_as_tcl_list(tree);
}

// Median of `ROUNDS` runs of `part`, in ms.
double median_ms(const std::function<void()>& part) {
    std::vector<double> ms;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto start = std::chrono::steady_clock::now();
        part();
        ms.push_back(ms_since(start));
    }
    return figures(ms).median;
}

// Where a rebuild's time goes beyond its widgets, each part on its own (median ms of 20):
// the Tcl commands `update` and `destroy` inside the clicks (by their words; the paint
// hold's `update idletasks` among them), the theme picker's pictures and their photos, and
// a theme change's preference save.
void print_parts(Plovik& p, Bench& bench) {
    tk::TkInterp& tk = In::root(p);
    std::map<std::string, std::vector<double>> spent;
    std::vector<std::chrono::steady_clock::time_point> entered;
    const tk::Command trace = tk.command([&](const tk::Words& args) {
        if (args.back().str() == "enter") {
            entered.push_back(std::chrono::steady_clock::now());
            return;
        }
        // By the command and, for `update`, its option: the paint hold's `update idletasks`.
        const auto words = args.at(0).as_list();
        std::string key = words.at(0).str();
        if (words.size() > 1 && key == "update") {
            key += " " + words[1].str();
        }
        spent[key].push_back(ms_since(entered.back()));
        entered.pop_back();
    });
    for (const char* command : {"update", "destroy"}) {
        tk.call(
            {"trace", "add", "execution", command, tk::TclObj::list({"enter", "leave"}), trace});
    }
    std::map<std::string, std::vector<double>> per_click;
    // <Configure> events per click: more than one a widget means relayouts.
    int configures = 0;
    const tk::Command count = tk.command([&](const tk::Words&) { ++configures; });
    tk.call({"bind", "all", "<Configure>", count.name()});
    for (const char* page : {"Guide", "Settings", "Licence", "Home"}) {
        bench.click(page);
        for (int round = 0; round < ROUNDS; ++round) {
            spent.clear();
            configures = 0;
            per_click[std::string(page) + ": whole click"].push_back(
                bench.click(round % 2 ? "Dark" : "Light", true));
            per_click[std::string(page) + ": <Configure> events"].push_back(configures);
            for (const auto& [words, ms] : spent) {
                double sum = 0;
                for (const double m : ms) {
                    sum += m;
                }
                per_click[std::string(page) + ": " + words].push_back(sum);
            }
            // The same count in a replay of the tree the click made.
            if (round < 2) {
                const bench::WidgetTree tree =
                    bench::dump_tree(tk, In::window(p).path(), "parts" + std::to_string(round));
                bench::prepare_replay(tk, tree);
                configures = 0;
                bench::replay(tk, tree);
                per_click[std::string(page) + ": <Configure> events in its replay"].push_back(
                    configures);
            }
        }
    }
    for (const char* command : {"update", "destroy"}) {
        tk.call(
            {"trace", "remove", "execution", command, tk::TclObj::list({"enter", "leave"}), trace});
    }
    tk.call({"bind", "all", "<Configure>", ""});
    std::printf("\nwhere a theme change's time goes (median ms of %d per page)\n", ROUNDS);
    for (const auto& [what, ms] : per_click) {
        std::printf("  %-40s %7.1f (x%zu)\n", what.c_str(), figures(ms).median, ms.size());
    }
    const Palette& palette = In::palette(p);
    const int themes = 4;
    std::printf("  %-40s %7.1f\n", "theme pill and 4 icons drawn", median_ms([&] {
                    const Image pill = draw_theme_pill(themes, 1.0, palette, palette.BG);
                    for (int i = 0; i < themes; ++i) {
                        draw_theme_icon("gray", i == 0, crop(pill, theme_slot(i, 1.0)), 1.0,
                                        palette);
                    }
                }));
    const Image pill = draw_theme_pill(themes, 1.0, palette, palette.BG);
    std::printf("  %-40s %7.1f\n", "  the same, drawn and made photos", median_ms([&] {
                    std::vector<tk::Photo> photos;
                    photos.emplace_back(tk, tk::pixel_view(pill));
                    for (int i = 0; i < themes; ++i) {
                        photos.emplace_back(
                            tk, tk::pixel_view(draw_theme_icon(
                                    "dark", i == 0, crop(pill, theme_slot(i, 1.0)), 1.0, palette)));
                    }
                }));
    std::printf("  %-40s %7.1f\n", "preference save of a theme change",
                median_ms([&] { In::preferences(p).save_theme("gray"); }));
}

void sample(const std::string& figure, const char* who, double ms) {
    std::printf("sample %s %s %.3f\n", figure.c_str(), who, ms);
}

} // namespace
} // namespace vantrel

// argv[1], when given: the folder that receives each figure's final widget tree.
int main(int argc, char** argv) {
    using namespace vantrel;
    try {
        const std::filesystem::path trees = argc > 1 ? std::filesystem::path(argv[1]) : "";
        testing::TempFolder folder;
        const Preferences preferences(folder.path(), folder.path() / "appdata");
        Plovik plovik(preferences, nullptr, std::nullopt, program_dir().parent_path() / "bin");
        In::tray_started(plovik) = true;
        plovik.open_settings();
        tk::TkInterp& tk = In::root(plovik);
        tk.call({"update"});
        Bench bench(plovik);
        // The first build of each page also makes its fonts and images.
        std::vector<std::pair<const char*, double>> first;
        for (const char* link : {"Guide", "Settings", "Licence", "Home"}) {
            first.emplace_back(link, bench.click(link));
        }
        // The final tree of the window as it is now, dumped once per figure and state.
        std::map<std::string, bench::WidgetTree> dumped;
        const auto tree_of = [&](const std::string& name) -> const bench::WidgetTree& {
            auto it = dumped.find(name);
            if (it == dumped.end()) {
                it = dumped
                         .emplace(name, bench::dump_tree(tk, In::window(plovik).path(),
                                                         std::to_string(dumped.size())))
                         .first;
                write_tree(trees, name, it->second);
            }
            bench::prepare_replay(tk, it->second);
            return it->second;
        };
        const auto replay_ms = [&](const bench::WidgetTree& tree) {
            const auto start = std::chrono::steady_clock::now();
            bench::replay(tk, tree);
            return ms_since(start);
        };

        // page, the link that leads there, the link that leads away to where that one is.
        struct Route {
            const char* page;
            const char* link;
            const char* away;
        };
        const Route routes[] = {{"home", "Home", "Guide"},
                                {"guide", "Guide", "Settings"},
                                {"settings", "Settings", "Home"},
                                {"licence", "Licence", "Settings"}};
        // Each real rebuild is followed by a replay of the tree it made: a busy machine slows
        // both alike.
        // VANTREL_PARTS_ONLY: only the table of where the time goes.
        const bool parts_only = std::getenv("VANTREL_PARTS_ONLY") != nullptr;
        for (const Route& r : parts_only ? std::span<const Route>() : std::span(routes)) {
            const std::string navigation = std::string("navigation_") + r.page;
            const std::string theme = std::string("theme_") + r.page;
            for (int i = 0; i < ROUNDS; ++i) {
                bench.click(r.away);
                sample(navigation, "project", bench.click(r.link));
                sample(navigation, "floor", replay_ms(tree_of(navigation)));
            }
            for (int i = 0; i < ROUNDS; ++i) {
                const char* to = i % 2 ? "Dark" : "Light";
                sample(theme, "project", bench.click(to, true));
                sample(theme, "floor", replay_ms(tree_of(theme + "." + to)));
            }
        }
        print_parts(plovik, bench);
        // Widgets made by the home build, and the floor beside them.
        const std::function<int(const std::string&)> count = [&](const std::string& w) {
            int n = 1;
            for (const auto& child : tk.call({"winfo", "children", w}).as_list()) {
                if (tk.call({"winfo", "ismapped", child}).as_bool()) {
                    n += count(child.str());
                }
            }
            return n;
        };
        // print_parts ends on the home page.
        std::printf("\nwidgets in the home build: %d\n", count(In::window(plovik).path()) - 1);
        tk.call({"toplevel", ".floor"});
        tk.call({"wm", "geometry", ".floor", "580x700"});
        tk.call({"update"});
        std::printf("first build of each page, ms:");
        for (const auto& [link, ms] : first) {
            std::printf(" %s %.1f", link, ms);
        }
        std::printf("\n");
        std::printf("n labels rebuilt in a bare toplevel, ms (med/min/max)\n");
        for (const int n : {1, 10, 20, 40}) {
            const Figures f = floor(tk, n);
            std::printf("n=%-3d %6.1f / %6.1f / %6.1f\n", n, f.median, f.best, f.worst);
        }
        plovik.shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_bench: %s\n", error.what());
        return 1;
    }
}
