// The grab job for the whole virtual screen against a bare BitBlt of the same area into a
// DIB section (one made beforehand, and one made for each copy), measured in rounds of
// `per_round` of each, in turns. Prints scripts/bench's sample lines for the job and the
// bare BitBlt into the ready DIB section, then each one's median, mean and best in
// milliseconds, the ratios of the medians, and the job's parts.
//
//   grab_bench.exe [rounds [per_round]]        (default 3 rounds of 10)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "bench/samples.h"
#include "capture/bgra_pixels.h"
#include "capture/capture_rules.h"
#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/windows_gdi.h"

namespace vantrel {
namespace {

using bench::time_ms;

struct Figures {
    std::vector<double> samples;
    double median() const {
        std::vector<double> s = samples;
        std::sort(s.begin(), s.end());
        const std::size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    double mean() const {
        return std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    }
    double best() const { return *std::min_element(samples.begin(), samples.end()); }
    void print(const char* name) const {
        std::printf("%-34s median %7.2f  mean %7.2f  best %7.2f ms\n", name, median(), mean(),
                    best());
    }
};

int run(int rounds, int per_round) {
    enable_dpi_awareness();
    const ScreenBounds screen = virtual_screen();
    std::printf("virtual screen %dx%d at %d,%d; %d rounds of %d\n", screen.width, screen.height,
                screen.x, screen.y, rounds, per_round);

    // The bare copy: screen DC, memory DC and DIB made once, only BitBlt timed.
    const WindowDc desktop = screen_dc();
    UniqueMemoryDc memory(CreateCompatibleDC(desktop.get()));
    DibSection dib = make_dib_section(screen.width, screen.height);
    SelectedObject selected(memory.get(), dib.bitmap.get());
    const auto bare_blit = [&] {
        BitBlt(memory.get(), 0, 0, screen.width, screen.height, desktop.get(), screen.x, screen.y,
               SRCCOPY | CAPTUREBLT);
        GdiFlush();
    };

    // The same copy the simplest way: a new DIB section for each grab.
    const auto new_dib_blit = [&] {
        DibSection fresh = make_dib_section(screen.width, screen.height);
        SelectedObject into(memory.get(), fresh.bitmap.get());
        BitBlt(memory.get(), 0, 0, screen.width, screen.height, desktop.get(), screen.x, screen.y,
               SRCCOPY | CAPTUREBLT);
        GdiFlush();
    };

    ScreenGrabber grabber;
    const GrabRequest request{1, screen.width, screen.height};
    Figures bare, bare_new, job, grab, convert;
    bare_blit(); // first touches of both paths are not counted
    grabber.run_job(request);
    Image converted = rgb_from_bgra(dib.bits, dib.width, dib.height, dib.stride());
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < per_round; ++i) {
            GrabOutcome outcome;
            job.samples.push_back(time_ms([&] { outcome = grabber.run_job(request); }));
            if (const auto* failure = std::get_if<GrabFailure>(&outcome)) {
                std::fprintf(stderr, "grab job failed: %s\n", failure->error.c_str());
                return 1;
            }
            bench::project("grab_job", job.samples.back());
            Image shot;
            grab.samples.push_back(time_ms([&] { shot = grabber.grab_all(); }));
            convert.samples.push_back(
                time_ms([&] { copy_bgra_to_rgb(dib.bits, dib.stride(), converted); }));
        }
        for (int i = 0; i < per_round; ++i) {
            bare.samples.push_back(time_ms(bare_blit));
            bench::floor("grab_job", bare.samples.back());
            bare_new.samples.push_back(time_ms(new_dib_blit));
        }
    }
    bare.print("bare BitBlt into a DIB section");
    bare_new.print("bare BitBlt into a new DIB section");
    job.print("grab job (flush, grab)");
    grab.print("  its grab (BitBlt and conversion)");
    convert.print("  its conversion alone");
    const double ratio = job.median() / bare.median();
    std::printf("job / bare BitBlt into a DIB section: %.3f (limit 1.5): %s\n", ratio,
                ratio <= 1.5 ? "PASS" : "FAIL");
    std::printf("job / bare BitBlt into a new DIB section: %.3f\n",
                job.median() / bare_new.median());
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 3);
    const int per_round = vantrel::bench::count_argument(argc, argv, 2, 10);
    try {
        return vantrel::run(rounds, per_round);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grab_bench: %s\n", e.what());
        return 1;
    }
}
