#include "image/resample.h"

#include "common/errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vantrel {
namespace {

// Weights are fixed point with 22 fraction bits; a sum of 8-bit values times weights whose
// magnitudes add up to well under 2 stays inside 32 bits.
constexpr int PRECISION_BITS = 22;
constexpr std::int32_t ROUNDING = 1 << (PRECISION_BITS - 1);

double bicubic(double x) {
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1) {
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    }
    if (x < 2) {
        return (((x - 5) * x + 8) * x - 4) * a;
    }
    return 0;
}

double sinc(double x) {
    if (x == 0) {
        return 1;
    }
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos(double x) {
    return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0;
}

double support_of(Filter f) {
    return f == Filter::bicubic ? 2 : 3;
}
double weigh(Filter f, double x) {
    return f == Filter::bicubic ? bicubic(x) : lanczos(x);
}

// For every output position: the first source index, how many follow, and their weights.
struct Kernel {
    int taps = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int32_t> weights; // taps per output position
};

Kernel make_kernel(int in_size, double in0, double in1, int out_size, Filter filter) {
    const double scale = (in1 - in0) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = support_of(filter) * filter_scale;
    Kernel k;
    k.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
    k.first.resize(out_size);
    k.count.resize(out_size);
    k.weights.assign(static_cast<std::size_t>(out_size) * k.taps, 0);
    std::vector<double> w(k.taps);
    for (int i = 0; i < out_size; ++i) {
        const double centre = in0 + (i + 0.5) * scale;
        const int lo = std::max(static_cast<int>(std::floor(centre - support + 0.5)), 0);
        const int hi = std::min(static_cast<int>(std::floor(centre + support + 0.5)), in_size);
        const int n = std::clamp(hi - lo, 0, k.taps);
        double total = 0;
        for (int j = 0; j < n; ++j) {
            w[j] = weigh(filter, (lo + j - centre + 0.5) / filter_scale);
            total += w[j];
        }
        std::int32_t* out = &k.weights[static_cast<std::size_t>(i) * k.taps];
        for (int j = 0; j < n; ++j) {
            const double v = total != 0 ? w[j] / total : 0;
            out[j] = static_cast<std::int32_t>(std::lround(v * (1 << PRECISION_BITS)));
        }
        k.first[i] = lo;
        k.count[i] = n;
    }
    return k;
}

std::uint8_t clip8(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v >> PRECISION_BITS, 0, 255));
}

// Filters along rows; output row y comes from source row y + row_offset.
template <int C> void horizontal(const Image& src, Image& dst, const Kernel& k, int row_offset) {
    for (int y = 0; y < dst.height(); ++y) {
        const std::uint8_t* s = src.row(y + row_offset);
        std::uint8_t* d = dst.mutable_row(y);
        for (int x = 0; x < dst.width(); ++x, d += C) {
            const std::int32_t* w = &k.weights[static_cast<std::size_t>(x) * k.taps];
            const std::uint8_t* p = s + static_cast<std::size_t>(k.first[x]) * C;
            std::int32_t acc[C];
            std::fill_n(acc, C, ROUNDING);
            for (int j = 0; j < k.count[x]; ++j, p += C) {
                for (int c = 0; c < C; ++c) {
                    acc[c] += p[c] * w[j];
                }
            }
            for (int c = 0; c < C; ++c) {
                d[c] = clip8(acc[c]);
            }
        }
    }
}

// Filters along columns, a whole row of sums at a time so the inner loop runs over bytes.
void vertical(const Image& src, Image& dst, const Kernel& k) {
    const std::size_t n = dst.stride();
    std::vector<std::int32_t> acc(n);
    for (int y = 0; y < dst.height(); ++y) {
        std::fill(acc.begin(), acc.end(), ROUNDING);
        const std::int32_t* w = &k.weights[static_cast<std::size_t>(y) * k.taps];
        for (int j = 0; j < k.count[y]; ++j) {
            const std::uint8_t* s = src.row(k.first[y] + j);
            const std::int32_t wj = w[j];
            for (std::size_t i = 0; i < n; ++i) {
                acc[i] += s[i] * wj;
            }
        }
        std::uint8_t* d = dst.mutable_row(y);
        for (std::size_t i = 0; i < n; ++i) {
            d[i] = clip8(acc[i]);
        }
    }
}

std::uint8_t mul_div_255(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

Image premultiplied(const Image& image) {
    Image out = Image::uninitialized(PixelMode::rgba, image.width(), image.height());
    const std::uint8_t* s = image.data();
    std::uint8_t* d = out.mutable_data();
    for (std::size_t i = 0; i < image.size_bytes(); i += 4) {
        const unsigned a = s[i + 3];
        d[i] = mul_div_255(s[i], a);
        d[i + 1] = mul_div_255(s[i + 1], a);
        d[i + 2] = mul_div_255(s[i + 2], a);
        d[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

void unpremultiply(Image& image) {
    std::uint8_t* p = image.mutable_data();
    for (std::size_t i = 0; i < image.size_bytes(); i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c) {
            p[i + c] =
                a == 0 ? 0
                       : static_cast<std::uint8_t>(std::min(255u, (p[i + c] * 255u + a / 2) / a));
        }
    }
}

Image filter_rows(const Image& src, int width, const Kernel& k, int first_row, int rows) {
    Image out = Image::uninitialized(src.mode(), width, rows);
    if (src.channels() == 3) {
        horizontal<3>(src, out, k, first_row);
    } else {
        horizontal<4>(src, out, k, first_row);
    }
    return out;
}

// Sums each column over a band of rows (a straight loop over bytes), then adds up the
// columns of each block and divides, rounding half up.
template <typename Sum, int C>
void reduce_blocks(const Image& image, Image& out, int factor_x, int factor_y) {
    std::vector<Sum> columns(image.stride());
    for (int oy = 0; oy < out.height(); ++oy) {
        const int y0 = oy * factor_y;
        const int rows = std::min(factor_y, image.height() - y0);
        std::fill(columns.begin(), columns.end(), Sum{0});
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* s = image.row(y0 + r);
            Sum* column = columns.data();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                column[i] = static_cast<Sum>(column[i] + s[i]);
            }
        }
        std::uint8_t* d = out.mutable_row(oy);
        for (int ox = 0; ox < out.width(); ++ox, d += C) {
            const int x0 = ox * factor_x;
            const int cols = std::min(factor_x, image.width() - x0);
            const Sum* p = columns.data() + static_cast<std::size_t>(x0) * C;
            std::uint32_t sum[C] = {};
            for (int j = 0; j < cols; ++j, p += C) {
                for (int k = 0; k < C; ++k) {
                    sum[k] += p[k];
                }
            }
            const auto n = static_cast<std::uint32_t>(cols * rows);
            for (int k = 0; k < C; ++k) {
                d[k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
            }
        }
    }
}

template <typename Sum> void reduce_blocks(const Image& image, Image& out, int fx, int fy) {
    if (image.channels() == 3) {
        reduce_blocks<Sum, 3>(image, out, fx, fy);
    } else {
        reduce_blocks<Sum, 4>(image, out, fx, fy);
    }
}

} // namespace

Image resize(const Image& image, Size size, Filter filter, std::optional<SourceRegion> region) {
    if (size.width < 1 || size.height < 1) {
        throw ValueError("an image cannot be resized to less than 1x1 pixels");
    }
    if (image.empty()) {
        throw ValueError("an empty image cannot be resized");
    }
    const SourceRegion r = region.value_or(SourceRegion{0, 0, static_cast<double>(image.width()),
                                                        static_cast<double>(image.height())});
    if (r.left < 0 || r.top < 0 || r.right > image.width() || r.bottom > image.height() ||
        !(r.left < r.right) || !(r.top < r.bottom)) {
        throw ValueError("the resize region must be a non-empty part of the image");
    }
    const bool across = size.width != image.width() || r.left != 0 || r.right != image.width();
    const bool down = size.height != image.height() || r.top != 0 || r.bottom != image.height();
    if (!across && !down) {
        return image;
    }
    Image work = image.mode() == PixelMode::rgba ? premultiplied(image) : image;
    if (across) {
        // Only the rows the vertical pass reads are filtered across.
        int first_row = 0;
        int rows = image.height();
        Kernel vk;
        if (down) {
            vk = make_kernel(image.height(), r.top, r.bottom, size.height, filter);
            first_row = vk.first.front();
            rows = vk.first.back() + vk.count.back() - first_row;
            for (int& f : vk.first) {
                f -= first_row;
            }
        }
        const Kernel hk = make_kernel(image.width(), r.left, r.right, size.width, filter);
        work = filter_rows(work, size.width, hk, first_row, rows);
        if (down) {
            Image out = Image::uninitialized(work.mode(), size.width, size.height);
            vertical(work, out, vk);
            work = std::move(out);
        }
    } else {
        const Kernel vk = make_kernel(image.height(), r.top, r.bottom, size.height, filter);
        Image out = Image::uninitialized(work.mode(), size.width, size.height);
        vertical(work, out, vk);
        work = std::move(out);
    }
    if (work.mode() == PixelMode::rgba) {
        unpremultiply(work);
    }
    return work;
}

Image reduce(const Image& image, int factor_x, int factor_y) {
    if (factor_x < 1 || factor_y < 1) {
        throw ValueError("a reduction factor must be at least 1");
    }
    if (factor_x == 1 && factor_y == 1) {
        return image;
    }
    Image out = Image::uninitialized(image.mode(), (image.width() + factor_x - 1) / factor_x,
                                     (image.height() + factor_y - 1) / factor_y);
    // 16-bit sums take half the work of 32-bit ones and hold up to 257 rows of 255.
    if (factor_y <= 257) {
        reduce_blocks<std::uint16_t>(image, out, factor_x, factor_y);
    } else {
        reduce_blocks<std::uint32_t>(image, out, factor_x, factor_y);
    }
    return out;
}

} // namespace vantrel
