// What a picture shows, for the tests (test_seam.h).
#include "platform/graphics/test_seam.h"

#include <cstddef>

namespace graphics::test_seam {

Rgb ShownColour(const Framebuffer& fb, int x, int y) {
  std::uint8_t reg = fb.pixels[static_cast<std::size_t>(y) * fb.width + x];
  return PcColours[fb.palette[reg] & 15];
}

IndexedImage Unscaled(const Framebuffer& fb) {
  Placement whole{fb.width, fb.height, 0, 0, fb.width, fb.height};
  return ScalePicture(fb, whole, 16);
}

}  // namespace graphics::test_seam
