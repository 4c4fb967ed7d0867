// Feeds arbitrary bytes to the CF_DIB reader (the bytes may come from any program that put
// a bitmap on the clipboard), and builds images from them for the writer. Aborts when an
// invariant breaks:
// - the reader accepts or refuses with ValueError, nothing else;
// - what it accepts is an RGB image no larger than the bytes can hold, and written again as
//   CF_DIB it reads back the same;
// - every image that image_to_dib writes, of either mode, reads back with the same colours.
#include "common/errors.h"
#include "fuzz/fuzz_check.h"
#include "image/bmp.h"
#include "image/dib.h"

#include <cstdint>
#include <span>

namespace {

using vantrel::Image;
using vantrel::PixelMode;
using vantrel::fuzz::require;

bool same_colours(const Image& a, const Image& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const vantrel::Color p = a.pixel(x, y);
            const vantrel::Color q = b.pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                return false;
            }
        }
    }
    return true;
}

void check_read(std::span<const std::uint8_t> bytes) {
    Image image;
    try {
        image = vantrel::dib_to_image(bytes);
    } catch (const vantrel::ValueError&) {
        return;
    }
    require(image.mode() == PixelMode::rgb && !image.empty());
    // Every row takes at least three bytes per pixel, padded, after a 40-byte header.
    const std::uint64_t stride = vantrel::bmp_row_stride(image.width());
    require(vantrel::BMP_INFO_HEADER_SIZE + stride * static_cast<std::uint64_t>(image.height()) <=
            bytes.size());
    const vantrel::Bytes again = vantrel::image_to_dib(image);
    require(again.size() == vantrel::BMP_INFO_HEADER_SIZE + stride * image.height());
    require(same_colours(vantrel::dib_to_image(again), image));
}

// An image whose size, mode and pixels the input chooses, through the writer and back.
void check_round_trip(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3) {
        return;
    }
    const int width = 1 + bytes[0] % 64;
    const int height = 1 + bytes[1] % 64;
    const PixelMode mode = bytes[2] & 1 ? PixelMode::rgba : PixelMode::rgb;
    const std::span<const std::uint8_t> pixels = bytes.subspan(3);
    Image image(mode, width, height);
    std::uint8_t* out = image.mutable_data();
    for (std::size_t i = 0; i < image.size_bytes() && !pixels.empty(); ++i) {
        out[i] = pixels[i % pixels.size()];
    }
    require(same_colours(vantrel::dib_to_image(vantrel::image_to_dib(image)), image));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    check_read(bytes);
    check_round_trip(bytes);
    return 0;
}
