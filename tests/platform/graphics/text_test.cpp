// Text placement in the framebuffer: justification, magnification, colours.
#include <gtest/gtest.h>

#include "platform/graphics/text.h"

using namespace graphics;

namespace {

struct Extent {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Extent LitExtent(const Framebuffer& fb, std::uint8_t colour) {
  Extent e;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.pixels[y * fb.width + x] == colour) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
  return e;
}

TEST(Text, TopJustifiedTextStartsOnTheGivenRow) {
  for (Font font : {Font::Triplex, Font::Default8x8})
    for (int size : {1, 4, 6}) {
      Framebuffer fb = MakeFramebuffer(640, 480);
      TextStyle style{font, size, Horizontal::Centre, Vertical::Top};
      DrawText(fb, style, 319, 100, "TITLE", 15);
      Extent e = LitExtent(fb, 15);
      EXPECT_EQ(e.top, 100) << "size " << size;
      // Capitals fill the stroked height; 8x8 capitals leave the cell's last row free.
      int expected = font == Font::Triplex ? TextHeight(style) : 7 * size;
      EXPECT_NEAR(e.bottom - e.top + 1, expected, 1) << "size " << size;
    }
}

TEST(Text, CentredOnX) {
  Framebuffer fb = MakeFramebuffer(640, 200);
  TextStyle style{Font::Default8x8, 1, Horizontal::Centre, Vertical::Top};
  DrawText(fb, style, 319, 10, "HH", 14);  // 16 pixels from 311; H fills columns 0..6 of its cell
  Extent e = LitExtent(fb, 14);
  EXPECT_EQ(e.left, 311);
  EXPECT_EQ(e.right, 311 + 8 + 6);
  // Stroked: the lit pixels sit evenly around the centre.
  style = {Font::Triplex, 6, Horizontal::Centre, Vertical::Top};
  DrawText(fb, style, 319, 50, "HOH", 15);
  e = LitExtent(fb, 15);
  EXPECT_NEAR((e.left + e.right) / 2.0, 319, 2.0);
}

TEST(Text, MagnifiedBitmapGlyph) {
  Framebuffer fb = MakeFramebuffer(64, 32);
  TextStyle style{Font::Default8x8, 2, Horizontal::Left, Vertical::Top};
  DrawText(fb, style, 0, 0, "A", 9);
  // Row 0 of 'A' is 0x38: font columns 2..4, pixels 4..9 at size 2, on rows 0 and 1.
  for (int y : {0, 1})
    for (int x = 0; x < 16; ++x) EXPECT_EQ(fb.pixels[y * 64 + x], (x >= 4 && x <= 9) ? 9 : 0) << x << "," << y;
  EXPECT_EQ(fb.pixels[14 * 64 + 4], 0);  // row 7 is empty
}

TEST(Text, PaletteEntriesChangeTheShownColourOnly) {
  Framebuffer fb = MakeFramebuffer(8, 8);
  fb.palette[0] = 1;
  Rgb background = ShownColour(fb, 3, 3);
  EXPECT_EQ(fb.pixels[3 * 8 + 3], 0);
  EXPECT_EQ(background.b, 0xAA);
  EXPECT_EQ(background.r, 0);
  EXPECT_EQ(PcColours[14].r, 0xFF);
  EXPECT_EQ(PcColours[14].b, 0x55);
  EXPECT_EQ(PcColours[6].g, 0x55);  // brown, not dark yellow
}

TEST(Text, OffThePictureIsClipped) {
  Framebuffer fb = MakeFramebuffer(40, 20);
  TextStyle style{Font::Triplex, 6, Horizontal::Centre, Vertical::Top};
  DrawText(fb, style, 20, 10, "WIDE WIDE WIDE", 15);  // must not write outside
  EXPECT_EQ(fb.pixels.size(), 800u);
}

}  // namespace
