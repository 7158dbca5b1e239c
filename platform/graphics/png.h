// An indexed image as a PNG file in memory.
#pragma once
#include <vector>

#include "platform/graphics/scaling.h"

namespace graphics {

// A palette PNG of the image, at the fewest bits per pixel its colours allow,
// compressed for speed; empty if it cannot be made.
std::vector<unsigned char> EncodePng(const IndexedImage& image);

}  // namespace graphics
