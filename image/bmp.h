#pragma once
// Windows bitmaps, 24 bits per pixel; the alpha channel of an RGBA image is dropped.
#include "image/image.h"

namespace vantrel {

inline constexpr std::size_t BMP_FILE_HEADER_SIZE = 14;
inline constexpr std::size_t BMP_INFO_HEADER_SIZE = 40;

// Bytes per stored row: three per pixel, padded to a multiple of 4.
std::size_t bmp_row_stride(int width);

// The packed device-independent bitmap: a BITMAPINFOHEADER (positive height, BI_RGB,
// 3780 pixels per metre), then the rows bottom-up as blue, green, red. This is a .bmp file
// without its file header. Throws ValueError for an empty image.
Bytes encode_dib(const Image& image);

// A .bmp file: "BM" file header, then the bytes of `encode_dib`.
Bytes encode_bmp(const Image& image);

} // namespace vantrel
