#include "clipboard/dib.h"

#include "image/bmp.h"

namespace vantrel {

// The packed bitmap is written directly rather than cut from a .bmp file: same bytes, one
// pass less over a full-screen crop.
Bytes image_to_dib(const Image& image) {
    return encode_dib(image);
}

} // namespace vantrel
