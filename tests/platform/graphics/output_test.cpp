// The image as the terminal receives it: decoded again, it is what was sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/scaling.h"
#include "platform/graphics/sixel.h"
#include "platform/graphics/test_seam.h"
#include "platform/graphics/text.h"
#include "tests/support/decoded_image.h"

using namespace graphics;
using graphics::test_seam::Unscaled;

namespace {

Framebuffer TitleFrame(int height) {
  Framebuffer fb = MakeFramebuffer(640, height);
  fb.palette[0] = 1;
  DrawText(fb, {Font::Triplex, 4, Horizontal::Centre, Vertical::Top}, 319, 53, "Title One", 15);
  DrawText(fb, {Font::Triplex, 6, Horizontal::Centre, Vertical::Top}, 319, height / 3, "Second", 14);
  DrawText(fb, {Font::Default8x8, 1, Horizontal::Centre, Vertical::Top}, 319, height - 30, "a line", 4);
  return fb;
}

// Pixels whose decoded colour is off by more than `tolerance` in a channel.
long Differences(const decoded::Image& got, const IndexedImage& sent, int tolerance) {
  if (got.width != sent.width || got.height != sent.height) return -1;
  long wrong = 0;
  for (int y = 0; y < sent.height; ++y)
    for (int x = 0; x < sent.width; ++x) {
      Rgb want = sent.palette[sent.pixels[y * sent.width + x]];
      const unsigned char* c = got.At(x, y);
      wrong += std::abs(c[0] - want.r) > tolerance || std::abs(c[1] - want.g) > tolerance ||
               std::abs(c[2] - want.b) > tolerance;
    }
  return wrong;
}

// Whole frames, one whole factor with a margin, and smooth scales with blends.
struct Case {
  const char* name;
  int frameHeight, areaWidth, areaHeight;
};
const Case Cases[] = {
    {"unscaled 640x480", 480, 640, 480},         {"twice, centred", 480, 1400, 960},
    {"scaled up 2.2 times", 480, 1920, 1056},    {"640x200 scaled to 433x325", 200, 480, 325},
    {"640x350 in an odd height", 350, 700, 461},
};

TEST(SixelOutput, DecodesBackToTheImageSent) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    IndexedImage image = ScalePicture(TitleFrame(c.frameHeight), PlacePicture(c.areaWidth, c.areaHeight), 256);
    std::string sixel = EncodeSixel(image);
    ASSERT_EQ(sixel.rfind("\x1bPq\"1;1;" + std::to_string(c.areaWidth) + ";" + std::to_string(c.areaHeight), 0), 0u);
    ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    // Sixel colours are percentages: 0xAA comes back as 171.
    EXPECT_EQ(Differences(decoded::FromSixel(sixel), image, 2), 0);
  }
}

TEST(SixelOutput, DeclaresOnlyTheColoursUsed) {
  IndexedImage image = Unscaled(TitleFrame(480));
  image.palette.push_back({1, 2, 3});  // in the palette, on no pixel
  std::string sixel = EncodeSixel(image);
  // An empty parameter is a 0; greys are declared as HLS.
  EXPECT_EQ(sixel.find(";2;;1;1"), std::string::npos);
  EXPECT_NE(sixel.find("#0;2;;;67"), std::string::npos);
  EXPECT_NE(sixel.find("#1;1;;100;"), std::string::npos);
}

TEST(KittyOutput, ChunksCarryTheImageAsPng) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    IndexedImage image = ScalePicture(TitleFrame(c.frameHeight), PlacePicture(c.areaWidth, c.areaHeight), 256);
    std::string out = EncodeKitty(image, 0, 0, false);
    for (std::size_t pos = 0; (pos = out.find("\x1b_G", pos)) != std::string::npos; pos += 3)
      EXPECT_LE(out.find("\x1b\\", pos) - out.find(';', pos) - 1, 4096u);
    EXPECT_EQ(Differences(decoded::FromKitty(out), image, 0), 0);
  }
}

// Every PNG depth (1, 2, 4 and 8 bits a pixel), in a width that leaves a
// partly filled last byte in each row.
TEST(KittyOutput, EveryPaletteSizeDecodesBack) {
  for (int colours : {1, 2, 3, 4, 5, 16, 17, 256}) {
    SCOPED_TRACE(colours);
    IndexedImage image;
    image.width = 13;
    image.height = 5;
    for (int i = 0; i < colours; ++i)
      image.palette.push_back(
          {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
    for (int i = 0; i < image.width * image.height; ++i)
      image.pixels.push_back(static_cast<std::uint8_t>(i * 7 % colours));
    EXPECT_EQ(Differences(decoded::FromKitty(EncodeKitty(image, 3, 4, false)), image, 0), 0);
  }
}

}  // namespace
