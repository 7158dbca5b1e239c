// The frame as the terminal receives it: decoded again, it is the framebuffer.
#include <gtest/gtest.h>
#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics/sixel.h"
#include "platform/graphics/text.h"

using namespace graphics;

namespace {

Framebuffer TitleFrame() {
  Framebuffer fb = MakeFramebuffer(640, 480);
  // Pixel value 0 now shows PC colour 1, so an encoder that sent raw pixel values and skipped the
  // palette would fail the comparisons.
  fb.palette[0] = 1;
  DrawText(fb, {Font::Triplex, 4, Horizontal::Centre, Vertical::Top}, 319, 53, "Title One", 15);
  DrawText(fb, {Font::Triplex, 6, Horizontal::Centre, Vertical::Top}, 319, 159, "Second", 14);
  DrawText(fb, {Font::Default8x8, 1, Horizontal::Centre, Vertical::Top}, 319, 353, "a line", 4);
  return fb;
}

// Sixel keeps colours in percent: compare by the nearest PC colour.
int NearestPcColour(int r, int g, int b) {
  // The start value lies above the largest possible distance, 3 * 255 * 255 = 195075, so the first
  // colour is taken at once; on a tie the lower index stays. Rounding to percent moves a channel
  // only slightly: 85 becomes 33 percent, which is about 84.
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int d = (r - PcColours[i].r) * (r - PcColours[i].r) + (g - PcColours[i].g) * (g - PcColours[i].g) +
            (b - PcColours[i].b) * (b - PcColours[i].b);
    if (d < bestDistance) { bestDistance = d; best = i; }
  }
  return best;
}

int ShownPcColour(const Framebuffer& fb, int x, int y) { return fb.palette[fb.pixels[y * fb.width + x]]; }

TEST(SixelOutput, DecodesBackToTheFramebuffer) {
  Framebuffer fb = TitleFrame();
  std::string sixel = EncodeSixel(fb);
  ASSERT_EQ(sixel.rfind("\x1bP", 0), 0u);
  ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  // The decoder allocates both buffers, which are freed at the end of the test.
  ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()),
                             &pixels, &width, &height, &palette, &colours, nullptr),
            SIXEL_OK);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each pixel is a one-byte index into a palette of three-byte colours, so index 2 starts at
      // byte 6.
      const unsigned char* c = &palette[pixels[y * width + x] * 3];
      if (NearestPcColour(c[0], c[1], c[2]) != ShownPcColour(fb, x, y)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  std::free(pixels);
  std::free(palette);
}

std::string Unbase64(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char ch : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, ch);
    if (ch == '=' || !p) continue;
    // Each digit adds six bits, and a byte leaves as soon as eight are waiting. For "TW" the value
    // is 19 * 64 + 22 = 1238 with 12 bits; shifted right by 4 it gives 77, "M", and four bits wait
    // for the next digit. Bits already used stay above them, which is why the output is masked.
    value = value << 6 | static_cast<unsigned>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(KittyOutput, ChunksCarryTheCompressedRgbFrame) {
  Framebuffer fb = TitleFrame();
  std::string out = EncodeKitty(fb, false);
  std::string payload;
  std::size_t pos = 0, chunks = 0;
  bool lastSeen = false;
  // A chunk runs from ESC _ G through its control keys, a semicolon and the data to ESC \; the
  // search resumes at that terminator.
  while ((pos = out.find("\x1b_G", pos)) != std::string::npos) {
    std::size_t semi = out.find(';', pos);
    std::size_t end = out.find("\x1b\\", pos);
    ASSERT_LT(semi, end);
    std::string control = out.substr(pos + 3, semi - pos - 3);
    std::string data = out.substr(semi + 1, end - semi - 1);
    EXPECT_LE(data.size(), 4096u);
    if (chunks == 0) {
      EXPECT_NE(control.find("s=640,v=480"), std::string::npos);
    }
    // Overwritten for each chunk, so after the loop it tells whether the final one carried the end
    // mark; with no chunks it stays false and the test fails.
    lastSeen = control.find("m=0") != std::string::npos;
    payload += data;
    ++chunks;
    pos = end;
  }
  EXPECT_TRUE(lastSeen);
  std::string packed = Unbase64(payload);
  std::vector<unsigned char> rgb(640 * 480 * 3);
  // Goes in as the room available and comes back as the bytes unpacked, so a short frame is caught
  // by the size check after the call.
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  // Every seventh row is enough to show a shifted or damaged frame, and keeps this to 69 rows. The
  // channels must match exactly here, since no percent rounding takes place.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; ++x) {
      Rgb c = ShownColour(fb, x, y);
      const unsigned char* got = &rgb[(y * 640 + x) * 3];
      ASSERT_TRUE(got[0] == c.r && got[1] == c.g && got[2] == c.b) << x << "," << y;
    }
}

}  // namespace
