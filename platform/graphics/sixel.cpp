// Sixel encoding through libsixel with 8-bit indexed input: the framebuffer's
// registers go through unchanged, so no colour is quantised or dithered.
#include "platform/graphics/sixel.h"

#include <sixel.h>

namespace graphics {
namespace {

int Collect(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

std::string EncodeSixel(const Framebuffer& fb) {
  std::string out;
  if (fb.width <= 0 || fb.height <= 0) return out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Collect, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    Rgb c = PcColours[fb.palette[i] & 15];
    palette[i * 3] = c.r;
    palette[i * 3 + 1] = c.g;
    palette[i * 3 + 2] = c.b;
  }
  sixel_dither_set_palette(dither, palette);
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  std::vector<unsigned char> pixels(fb.pixels.begin(), fb.pixels.end());
  SIXELSTATUS status = sixel_encode(pixels.data(), fb.width, fb.height, 8, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return out;
}

}  // namespace graphics
