// The font readers and the fonts compiled into the kit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/fonts.h"

using namespace graphics;

TEST(BitmapFont, CompiledInFontHasThePcGlyphs) {
  const BitmapFont& font = EightByEightFont();
  ASSERT_EQ(font.height, 8);
  const std::uint8_t A[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  int glyph = GlyphForCp437(font, 'A');
  EXPECT_EQ(std::vector<std::uint8_t>(A, A + 8),
            std::vector<std::uint8_t>(&font.bitmaps[glyph * 8], &font.bitmaps[glyph * 8 + 8]));
  // A code page 437 block and a shade map through Unicode to their own glyphs.
  EXPECT_NE(GlyphForCp437(font, 219), GlyphForCp437(font, '?'));
  EXPECT_NE(GlyphForCp437(font, 177), GlyphForCp437(font, 219));
}

TEST(BitmapFont, RejectsWhatIsNotAFont) {
  std::vector<std::uint8_t> tooShort = {0x36, 0x04, 0x00, 0x08, 0xFF};
  EXPECT_FALSE(ReadPsf(tooShort));
  std::vector<std::uint8_t> badMagic(4 + 256 * 8, 0);
  EXPECT_FALSE(ReadPsf(badMagic));
  std::vector<std::uint8_t> brokenGzip = {0x1F, 0x8B, 0x08, 0x00, 0x01, 0x02};
  EXPECT_FALSE(Gunzip(brokenGzip));
}

TEST(StrokeFont, ParsesPenUpsContinuationLinesAndMissingWidths) {
  // Glyph 1: bounds -4..4 and two strokes; glyph 2 continues on the next line;
  // glyph 3 has no width ("JJ") and gets the left margin on its right side.
  std::string text =
      "    1  6FVRFR[ RNQVQ\n"
      "    2  4EW\n"
      "RFR[SS\n"
      "    3  3JJLFXF\n";
  auto font = ParseHershey(text);
  ASSERT_FALSE(font);  // too few glyphs to hold 'H'
  for (int i = 3; i < 96; ++i) text += "    4  1JZ\n";
  font = ParseHershey(text);
  ASSERT_TRUE(font);
  const StrokeGlyph& g = font->glyphs[0];
  EXPECT_EQ(g.left, -12);
  EXPECT_EQ(g.right, 4);
  ASSERT_EQ(g.strokes.size(), 2u);
  EXPECT_EQ(g.strokes[0].size(), 2u);
  EXPECT_EQ(g.strokes[1][0].x, -4);
  EXPECT_EQ(g.strokes[1][0].y, -1);
  EXPECT_EQ(font->glyphs[1].strokes[0].size(), 3u);
  EXPECT_EQ(font->glyphs[2].left, -8);
  EXPECT_EQ(font->glyphs[2].right, 8);
  EXPECT_FALSE(ParseHershey("not a font\n"));
}

TEST(StrokeFont, CompiledInTriplexFont) {
  const StrokeFont& font = TriplexFont();
  ASSERT_EQ(font.glyphs.size(), 96u);
  EXPECT_EQ(font.capTop, -12);
  const StrokeGlyph& J = font.glyphs['J' - 32];
  EXPECT_GT(J.right - J.left, 8);
}
