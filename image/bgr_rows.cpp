#include "image/bgr_rows.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#define VANTREL_X86 1
#include <immintrin.h>
#endif

namespace vantrel {
namespace {

template <int C> void bgr_pixels(const std::uint8_t* s, std::uint8_t* d, int from, int to) {
    s += static_cast<std::size_t>(from) * C;
    d += static_cast<std::size_t>(from) * 3;
    for (int x = from; x < to; ++x, s += C, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

#ifdef VANTREL_X86
// Byte shuffles need SSSE3, which not every x86-64 processor has: `write_bgr_row` tests for
// it. Both loops return the pixels they did; the plain loop finishes the row.

// Sixteen RGB pixels, 48 bytes, per step in three loads and three stores. An output byte may
// come from the neighbouring 16-byte block, hence two or three shuffles per store.
__attribute__((target("ssse3"))) int rgb_to_bgr_ssse3(const std::uint8_t* s, std::uint8_t* d,
                                                      int width) {
    const auto mask = [](auto... bytes) { return _mm_setr_epi8(static_cast<char>(bytes)...); };
    constexpr int X = -1; // gives a zero byte
    const __m128i a0 = mask(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, X);
    const __m128i b0 = mask(X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, 1);
    const __m128i a1 = mask(X, 15, X, X, X, X, X, X, X, X, X, X, X, X, X, X);
    const __m128i b1 = mask(0, X, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, X, 15);
    const __m128i c1 = mask(X, X, X, X, X, X, X, X, X, X, X, X, X, X, 0, X);
    const __m128i b2 = mask(14, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X);
    const __m128i c2 = mask(X, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(s + 3 * static_cast<std::size_t>(x));
        auto* out = reinterpret_cast<__m128i*>(d + 3 * static_cast<std::size_t>(x));
        const __m128i a = _mm_loadu_si128(in);
        const __m128i b = _mm_loadu_si128(in + 1);
        const __m128i c = _mm_loadu_si128(in + 2);
        const __m128i middle = _mm_or_si128(_mm_shuffle_epi8(a, a1), _mm_shuffle_epi8(b, b1));
        _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, a0), _mm_shuffle_epi8(b, b0)));
        _mm_storeu_si128(out + 1, _mm_or_si128(middle, _mm_shuffle_epi8(c, c1)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(b, b2), _mm_shuffle_epi8(c, c2)));
    }
    return x;
}

// Four RGBA pixels per step. Each 16-byte store reaches 4 bytes past the 12 it fills, which
// the next store overwrites, so the loop stays 16 bytes clear of the row's end.
__attribute__((target("ssse3"))) int rgba_to_bgr_ssse3(const std::uint8_t* s, std::uint8_t* d,
                                                       int width) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * static_cast<std::size_t>(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * static_cast<std::size_t>(x)),
                         _mm_shuffle_epi8(v, order));
    }
    return x;
}
#endif

} // namespace

void write_bgr_row(const std::uint8_t* source, int channels, std::uint8_t* target, int width) {
    int done = 0;
#ifdef VANTREL_X86
    if (__builtin_cpu_supports("ssse3")) {
        done = channels == 3 ? rgb_to_bgr_ssse3(source, target, width)
                             : rgba_to_bgr_ssse3(source, target, width);
    }
#endif
    if (channels == 3) {
        bgr_pixels<3>(source, target, done, width);
    } else {
        bgr_pixels<4>(source, target, done, width);
    }
}

} // namespace vantrel
