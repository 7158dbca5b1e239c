// The shown image as sixel and kitty-protocol sequences.
#pragma once
#include <string>

#include "platform/graphics/scaling.h"

namespace graphics {

// The image as one sixel sequence (DCS ... ST) declaring only the colours it uses.
std::string EncodeSixel(const IndexedImage& image);
// The image as kitty-protocol chunks (zlib-compressed RGB, image id 1,
// cursor left in place, replies suppressed).
std::string EncodeKitty(const IndexedImage& image, bool wrapForTmux);
// Removes what EncodeKitty showed.
std::string DeleteKittyImage(bool wrapForTmux);

}  // namespace graphics
