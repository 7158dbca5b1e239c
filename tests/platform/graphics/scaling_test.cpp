// The picture scaled into the terminal's text area: its size and place, the
// margin, sharp whole factors, smooth enlargement and visible strokes when
// scaled down.
#include <gtest/gtest.h>

#include "platform/graphics/scaling.h"
#include "platform/graphics/test_seam.h"

using namespace graphics;
using graphics::test_seam::ShownColour;

namespace {

TEST(Placement, LargestFourByThreeSizeCentredInTheArea) {
  struct {
    int areaWidth, areaHeight;
    Placement expected;
    bool readable;
    int modeHeight;
  } cases[] = {
      {660, 507, {660, 507, 0, 6, 660, 495}, true, 480},          // xterm 110x40 in 6x13 cells: a little larger
      {1920, 1056, {1920, 1056, 256, 0, 1408, 1056}, true, 480},  // 1920x1080 but its last row: 2.2 times
      {800, 580, {800, 580, 13, 0, 773, 580}, true, 480},         // kitty 800x600
      {1400, 960, {1400, 960, 60, 0, 1280, 960}, true, 480},      // exactly twice
      {640, 480, {640, 480, 0, 0, 640, 480}, true, 480},          // as it is
      {480, 325, {480, 325, 23, 0, 433, 325}, true, 200},         // xterm's default 80 columns
      {640, 400, {640, 400, 53, 0, 533, 400}, true, 350},
      {1000, 470, {1000, 470, 186, 0, 627, 470}, true, 350},
      {320, 240, {320, 240, 0, 0, 320, 240}, true, 200},  // the smallest readable
      {320, 239, {320, 239, 0, 0, 319, 239}, false, 200},
      {319, 800, {319, 800, 0, 280, 319, 239}, false, 200},
      {65535, 65535, {65535, 65535, 0, 8192, 65535, 49151}, true, 480},  // no overflow at the largest window
      {0, 0, {0, 0, 0, 0, 0, 0}, false, 200},                            // no pixel size known
      {-5, 100, {0, 100, 0, 50, 0, 0}, false, 200},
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
  Placement p = PlacePicture(1400, 960);
  ASSERT_EQ(p.width, 1280);
  IndexedImage image = ScalePicture(fb, p, 256);
  ASSERT_EQ(image.width, 1400);
  ASSERT_EQ(image.height, 960);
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
  Placement p = PlacePicture(480, 325);  // 640x200 shown at 433x325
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

// Enlarged by a factor that is not whole, each source pixel becomes a block of
// two or three pixels in its own colour; only a shown pixel that straddles a
// source pixel's edge blends, and only between the colours it straddles.
TEST(Scaling, ScaledUpSmoothlyBlendsOnlyAtSourcePixelEdges) {
  struct {
    int frameHeight, areaWidth, areaHeight;
  } cases[] = {
      {480, 1920, 1056},  // 2.2 times
      {480, 660, 507},    // a little larger
      {350, 1000, 750},   // 640x350 upright at 4:3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameHeight) + " in " + std::to_string(c.areaWidth) + "x" +
                 std::to_string(c.areaHeight));
    Framebuffer fb = CrossFrame(c.frameHeight);
    Placement p = PlacePicture(c.areaWidth, c.areaHeight);
    IndexedImage image = ScalePicture(fb, p, 256);
    ASSERT_EQ(image.width, c.areaWidth);
    ASSERT_EQ(image.height, c.areaHeight);
    // The source span under shown pixel d of n, as the first source pixel and whether it runs into the next.
    auto span = [](int d, int shown, int source, bool& straddles) {
      long from = static_cast<long>(d) * source, to = static_cast<long>(d + 1) * source;
      straddles = (to - 1) / shown != from / shown;
      return static_cast<int>(from / shown);
    };
    long wrong = 0, blended = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        Rgb got = At(image, x, y);
        bool inside = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
        if (!inside) {
          wrong += !Same(got, PcColours[1]);
          continue;
        }
        bool acrossEdge = false, downEdge = false;
        int sx = span(x - p.left, p.width, fb.width, acrossEdge);
        int sy = span(y - p.top, p.height, fb.height, downEdge);
        if (!acrossEdge && !downEdge) {
          wrong += !Same(got, ShownColour(fb, sx, sy));
          continue;
        }
        // Each channel lies between the darkest and lightest colours straddled.
        int nx = acrossEdge ? sx + 1 : sx, ny = downEdge ? sy + 1 : sy;
        Rgb corners[] = {ShownColour(fb, sx, sy), ShownColour(fb, nx, sy), ShownColour(fb, sx, ny),
                         ShownColour(fb, nx, ny)};
        auto within = [&](auto channel) {
          int low = 255, high = 0;
          for (const Rgb& corner : corners)
            low = std::min<int>(low, channel(corner)), high = std::max<int>(high, channel(corner));
          return channel(got) >= low && channel(got) <= high;
        };
        wrong += !(within([](Rgb c) { return c.r; }) && within([](Rgb c) { return c.g; }) &&
                   within([](Rgb c) { return c.b; }));
        blended += !Same(got, corners[0]) && !Same(got, corners[1]) && !Same(got, corners[2]) && !Same(got, corners[3]);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blended, 0);  // smooth, not the nearest pixel
  }
}

}  // namespace
