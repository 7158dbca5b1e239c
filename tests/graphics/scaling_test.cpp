// The picture scaled into the terminal's text area: its size and place, the
// margin, sharp whole factors and visible strokes when scaled down.
#include <gtest/gtest.h>

#include "platform/graphics/scaling.h"

using namespace graphics;

namespace {

TEST(Placement, LargestFourByThreeSizeCentredInTheArea) {
  struct {
    int areaWidth, areaHeight;
    Placement expected;
    bool readable;
    int modeHeight;
  } cases[] = {
      {660, 507, {660, 507, 10, 13, 640, 480}, true, 480},      // xterm 110x40 in 6x13 cells
      {1920, 1056, {1920, 1056, 320, 48, 1280, 960}, true, 480}, // two whole times
      {800, 580, {800, 580, 80, 50, 640, 480}, true, 480},      // kitty 800x600
      {480, 325, {480, 325, 23, 0, 433, 324}, true, 200},       // xterm's default 80 columns
      {640, 400, {640, 400, 53, 0, 533, 399}, true, 350},
      {1000, 470, {1000, 470, 187, 0, 626, 469}, true, 350},
      {320, 240, {320, 240, 0, 0, 320, 240}, true, 200},        // the smallest readable
      {319, 800, {319, 800, 0, 280, 319, 239}, false, 200},
      {0, 0, {0, 0, 0, 0, 0, 0}, false, 200},                    // no pixel size known
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
    Placement p = PlacePicture(c.areaWidth, c.areaHeight);
    EXPECT_EQ(p.areaWidth, c.expected.areaWidth);
    EXPECT_EQ(p.areaHeight, c.expected.areaHeight);
    EXPECT_EQ(p.left, c.expected.left);
    EXPECT_EQ(p.top, c.expected.top);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(Readable(p), c.readable);
    EXPECT_EQ(ModeHeightFor(p), c.modeHeight);
  }
}

// Blue background, a white one-pixel cross through the middle, a yellow block.
Framebuffer CrossFrame(int height) {
  Framebuffer fb = MakeFramebuffer(640, height);
  fb.palette[0] = 1;
  DrawLine(fb, 0, height / 2, 639, height / 2, 15);
  DrawLine(fb, 320, 0, 320, height - 1, 15);
  for (int y = 10; y < 40; ++y) DrawLine(fb, 10, y, 99, y, 14);
  return fb;
}

Rgb At(const IndexedImage& image, int x, int y) { return image.palette[image.pixels[y * image.width + x]]; }
bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(Scaling, WholeFactorsRepeatEveryPixelAndTheMarginIsTheBackground) {
  Framebuffer fb = CrossFrame(480);
  Placement p = PlacePicture(1920, 1056);
  IndexedImage image = ScalePicture(fb, p, 256);
  ASSERT_EQ(image.width, 1920);
  ASSERT_EQ(image.height, 1056);
  EXPECT_TRUE(Same(image.palette[0], PcColours[1]));
  long wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      bool inside = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
      Rgb want = inside ? ShownColour(fb, (x - p.left) / 2, (y - p.top) / 2) : PcColours[1];
      wrong += !Same(At(image, x, y), want);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(image.palette.size(), 3u);  // blue, white, yellow: no blends
}

TEST(Scaling, ScaledDownStrokesStayVisibleWithinTheTerminalsRegisters) {
  Framebuffer fb = CrossFrame(200);
  Placement p = PlacePicture(480, 325);  // 640x200 shown at 433x324
  for (int registers : {256, 16}) {
    SCOPED_TRACE(registers);
    IndexedImage image = ScalePicture(fb, p, registers);
    EXPECT_LE(image.palette.size(), static_cast<std::size_t>(registers));
    // The vertical one-pixel line, now narrower than a pixel: every shown row
    // still has a pixel near the middle column that is clearly lighter than the blue.
    int middle = p.left + p.width / 2;
    int rowsWithLine = 0;
    for (int y = p.top; y < p.top + p.height; ++y) {
      int best = 0;
      for (int x = middle - 2; x <= middle + 2; ++x) best = std::max<int>(best, At(image, x, y).r);
      rowsWithLine += best >= 0x60;
    }
    EXPECT_EQ(rowsWithLine, p.height);
    // Solid areas keep their exact colour: the yellow block's middle, the margin.
    EXPECT_TRUE(Same(At(image, p.left + 30, p.top + 40), PcColours[14]));
    EXPECT_TRUE(Same(At(image, 5, 5), PcColours[1]));
    EXPECT_TRUE(Same(At(image, image.width - 1, image.height - 1), PcColours[1]));
  }
}

}  // namespace
