// Binary PPM screenshots and the PC colours of their pixels.
#include "tests/support/ppm_image.h"

#include <fstream>
#include <iterator>

#include "platform/graphics/framebuffer.h"

namespace ppm {

// Loads a binary PPM whole and names a pixel's colour by the smallest squared RGB distance to the
// 16 PC colours. A file that is rejected gives a 0 x 0 image, for which PcColourAt returns -1 at
// every position.
Image Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Image image;
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels; skipping more could swallow
  // pixel bytes such as 10 or 32.
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) return {};
  return image;
}

int PcColourAt(const Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
  const auto* c =
      reinterpret_cast<const unsigned char*>(&image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3]);
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const graphics::Rgb& p = graphics::PcColours[i];
    int d = (c[0] - p.r) * (c[0] - p.r) + (c[1] - p.g) * (c[1] - p.g) + (c[2] - p.b) * (c[2] - p.b);
    // On a tie the lower colour number wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace ppm
