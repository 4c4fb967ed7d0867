#include "image/ico.h"

#include "common/errors.h"
#include "image/convert.h"
#include "image/little_endian.h"
#include "image/png.h"

#include <limits>

namespace vantrel {
namespace {

constexpr std::size_t DIRECTORY_SIZE = 6;
constexpr std::size_t ENTRY_SIZE = 16;
constexpr int LARGEST_SIDE = 256; // stored as 0 in the directory's one-byte fields

std::uint8_t side_byte(int side) {
    return static_cast<std::uint8_t>(side == LARGEST_SIDE ? 0 : side);
}

} // namespace

Bytes encode_ico(std::span<const Image> images) {
    if (images.empty() || images.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw ValueError("an icon file holds between 1 and 65535 images");
    }
    std::vector<Bytes> entries;
    for (const Image& image : images) {
        if (image.empty() || image.width() > LARGEST_SIDE || image.height() > LARGEST_SIDE) {
            throw ValueError("icon images must be between 1 and 256 pixels each way");
        }
        entries.push_back(encode_png(to_rgba(image)));
    }
    Bytes out(DIRECTORY_SIZE + ENTRY_SIZE * images.size(), 0);
    put_le16(out.data() + 2, 1); // type: icon; the reserved word before it stays 0
    put_le16(out.data() + 4, static_cast<std::uint16_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::uint8_t* entry = out.data() + DIRECTORY_SIZE + ENTRY_SIZE * i;
        entry[0] = side_byte(images[i].width());
        entry[1] = side_byte(images[i].height());
        // Bytes 2 and 3 (palette size, reserved) stay 0.
        put_le16(entry + 4, 1);  // planes
        put_le16(entry + 6, 32); // bits per pixel
        put_le32(entry + 8, static_cast<std::uint32_t>(entries[i].size()));
        put_le32(entry + 12, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    return out;
}

} // namespace vantrel
