#include "image/lookup.h"

#include "common/errors.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vantrel {
namespace {

// Eight table reads per 64-bit load and store: the loop is bound by the table reads, and
// byte-wide stores would halve its speed.
void map_bytes(const std::uint8_t* s, std::uint8_t* d, std::size_t n, const LookupTable& t) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, s + i, 8);
        std::uint64_t out = 0;
        for (int k = 0; k < 8; ++k) {
            out |= static_cast<std::uint64_t>(t[(v >> (8 * k)) & 0xff]) << (8 * k);
        }
        std::memcpy(d + i, &out, 8);
    }
    for (; i < n; ++i) {
        d[i] = t[s[i]];
    }
}

// A table that halves k times (v >> k, as a 50% shade does with k = 1) is applied to eight
// bytes at once with one shift and one mask: the same result as the table, at the speed of a
// copy rather than of a table read per byte.
std::optional<int> shift_of(const LookupTable& t) {
    for (int k = 0; k < 8; ++k) {
        bool all = true;
        for (int v = 0; v < 256 && all; ++v) {
            all = t[v] == (v >> k);
        }
        if (all) {
            return k;
        }
    }
    return std::nullopt;
}

void shift_bytes(const std::uint8_t* s, std::uint8_t* d, std::size_t n, int k) {
    const std::uint64_t keep = 0x0101010101010101ull * (0xffu >> k);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, s + i, 8);
        v = (v >> k) & keep;
        std::memcpy(d + i, &v, 8);
    }
    for (; i < n; ++i) {
        d[i] = static_cast<std::uint8_t>(s[i] >> k);
    }
}

template <int C>
void map_pixels(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels,
                std::span<const LookupTable> tables) {
    for (std::size_t p = 0; p < pixels; ++p, s += C, d += C) {
        for (int k = 0; k < C; ++k) {
            d[k] = tables[k][s[k]];
        }
    }
}

} // namespace

Image map_channels(const Image& image, std::span<const LookupTable> tables, PixelPool* pool) {
    if (tables.size() != static_cast<std::size_t>(image.channels())) {
        throw ValueError("a lookup needs one table per channel");
    }
    Image result = pool ? pool->uninitialized(image.mode(), image.width(), image.height())
                        : Image::uninitialized(image.mode(), image.width(), image.height());
    if (image.empty()) {
        return result;
    }
    const std::uint8_t* s = image.data();
    std::uint8_t* d = result.mutable_data();
    if (std::all_of(tables.begin(), tables.end(), [&](const auto& t) { return t == tables[0]; })) {
        if (const std::optional<int> k = shift_of(tables[0])) {
            shift_bytes(s, d, image.size_bytes(), *k);
        } else {
            map_bytes(s, d, image.size_bytes(), tables[0]);
        }
    } else if (image.channels() == 3) {
        map_pixels<3>(s, d, image.size_bytes() / 3, tables);
    } else {
        map_pixels<4>(s, d, image.size_bytes() / 4, tables);
    }
    return result;
}

} // namespace vantrel
