// The image paths that run per capture, each against a plain copy of the same bytes into a
// buffer that is already warm: the shade over a 1920x1080 and a 7680x2160 grab (into the
// pool's recycled pixels, as from the second capture on), the CF_DIB bytes of a 1920x1080
// crop, and the preview of a 3840x2160 crop. Prints scripts/bench's sample lines.
//
//   image_ratios [rounds [per_round]]      (default 3 rounds of 15)
#include "bench/samples.h"
#include "bench/screen_like_image.h"
#include "capture/capture_rules.h"
#include "image/dib.h"
#include "image/pixel_pool.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using bench::screen_like_image;

// Keeps results observable so that the work is not optimised away.
volatile std::uint8_t g_sink = 0;

void measure(int rounds, int per_round, const std::string& figure, const Image& image,
             const std::function<void(const Image&)>& work) {
    std::vector<std::uint8_t> target(image.size_bytes());
    const auto copy = [&] {
        std::memcpy(target.data(), image.data(), image.size_bytes());
        g_sink = target[target.size() / 2];
    };
    copy(); // the floor's buffer is warm from here on, as the pool's is after one capture
    work(image);
    bench::interleave(
        rounds, per_round, figure, [&] { return bench::time_ms([&] { work(image); }); },
        [&] { return bench::time_ms(copy); });
}

int run(int rounds, int per_round) {
    PixelPool pool;
    const auto dim = [&](const Image& image) {
        const Image dimmed = dim_capture(image, &pool);
        g_sink = dimmed.data()[0];
    };
    measure(rounds, per_round, "dim_1920x1080", screen_like_image(1920, 1080), dim);
    measure(rounds, per_round, "dim_7680x2160", screen_like_image(7680, 2160), dim);
    measure(rounds, per_round, "image_to_dib_1920x1080", screen_like_image(1920, 1080),
            [](const Image& image) { g_sink = image_to_dib(image)[100]; });
    measure(rounds, per_round, "thumbnail_3840x2160", screen_like_image(3840, 2160),
            [](const Image& image) {
                g_sink = make_thumbnail(image, {144, 86}).data()[0];
            });
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 3);
    const int per_round = vantrel::bench::count_argument(argc, argv, 2, 15);
    return vantrel::run(rounds, per_round);
}
