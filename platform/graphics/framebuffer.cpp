// Framebuffer pixels and lines.
#include "platform/graphics/framebuffer.h"

#include <cstdlib>

namespace graphics {

// Keeps a picture as register numbers and draws lines through PutPixel, which clips each point, so
// an endpoint may lie outside.
Framebuffer MakeFramebuffer(int width, int height) {
  Framebuffer fb;
  fb.width = width;
  fb.height = height;
  fb.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int i = 0; i < 16; ++i) fb.palette[i] = static_cast<std::uint8_t>(i);
  return fb;
}

void PutPixel(Framebuffer& fb, int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return;
  // The mask keeps registers within 0..15: 17 is stored as 1.
  fb.pixels[static_cast<std::size_t>(y) * fb.width + x] = colour & 15;
}

// Bresenham: every step moves one pixel along the longer axis.
void DrawLine(Framebuffer& fb, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PutPixel(fb, x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Both tests use the error from before the step: from (0,0) to (4,2), 4 passes both and
    // reaches (1,1), then 8 moves x alone.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace graphics
