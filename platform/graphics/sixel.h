// Framebuffer to sixel and kitty-protocol images.
#pragma once
#include <string>

#include "platform/graphics/framebuffer.h"

namespace graphics {

// The frame as one sixel sequence (DCS ... ST): the 16 registers as they are,
// with their palette colours, encoded for the smallest output.
std::string EncodeSixel(const Framebuffer& fb);
// The frame as kitty-protocol chunks (zlib-compressed RGB, image id 1,
// cursor left in place, replies suppressed).
std::string EncodeKitty(const Framebuffer& fb, bool wrapForTmux);
// Removes what EncodeKitty showed.
std::string DeleteKittyImage(bool wrapForTmux);

}  // namespace graphics
