// The shown image as sixel and kitty-protocol sequences.
#pragma once
#include <string>

#include "platform/graphics/scaling.h"

namespace graphics {

// The image as one sixel sequence (DCS ... ST) declaring only the colours it uses.
std::string EncodeSixel(const IndexedImage& image);
// The image as kitty-protocol chunks (a palette PNG, image id 1,
// cursor left in place, replies suppressed), shown from the cursor's cell
// moved right and down by the given pixels (less than a cell).
std::string EncodeKitty(const IndexedImage& image, int offsetX, int offsetY, bool wrapForTmux);
// Removes what EncodeKitty showed.
std::string DeleteKittyImage(bool wrapForTmux);

}  // namespace graphics
