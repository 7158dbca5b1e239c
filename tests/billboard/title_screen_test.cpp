// The title screen in the framebuffer, in each of the three modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/test_seam.h"
#include "tests/support/temp_dir.h"

namespace {

using graphics::test_seam::Picture;

// Capitals and digits: their glyphs' first rows are lit, so the text's top is its y.
const std::vector<std::string> TenLines = {"TITLE ONE", "TITLE TWO", "LINE 3", "LINE 4", "LINE 5",
                                           "LINE 6",    "LINE 7",    "LINE 8", "LINE 9", "LINE 10"};

// Copies the first n entries; n must not exceed the ten in the table.
std::vector<std::string> FirstLines(std::size_t n) { return {TenLines.begin(), TenLines.begin() + n}; }

// Graphics state is global, so it is reset on both sides of each test, and no picture or mode
// carries over to the next one.
class TitleScreen : public ::testing::Test {
 protected:
  void SetUp() override { graphics::test_seam::Reset(); }
  void TearDown() override { graphics::test_seam::Reset(); }

  // Screen.Dat has to be written before the drawing starts, as the text comes from it. The width
  // is 640 in all modes, so the height alone selects the mode.
  void Draw(int height, const std::vector<std::string>& lines) {
    testdir::WriteFile("Screen.Dat", testdir::CrLf(lines));
    billboard::RegisterGraphics();
    graphics::test_seam::StartHeadless(640, height);
    billboard::DrawTitleScreen();
  }

  testdir::Scope dir;
};

// Pixels are stored row by row; y is not range-checked and must lie inside the picture.
bool RowHas(int y, std::uint8_t colour) {
  const auto& fb = Picture();
  for (int x = 0; x < fb.width; ++x)
    if (fb.pixels[y * fb.width + x] == colour) return true;
  return false;
}

// The search includes row from itself and gives -1 when the colour does not occur from there down.
int FirstRowWith(std::uint8_t colour, int from = 0) {
  for (int y = from; y < Picture().height; ++y)
    if (RowHas(y, colour)) return y;
  return -1;
}

// Left and right lit columns of a colour within rows [top, bottom].
std::pair<int, int> Columns(std::uint8_t colour, int top, int bottom) {
  const auto& fb = Picture();
  // These start values lie outside the picture, so a colour that is absent gives left greater than
  // right.
  int left = fb.width, right = -1;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.pixels[y * fb.width + x] == colour) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

// Expected top rows for one mode. The line tops are evenly spaced: 25 rows apart at height 480, 18
// at 350 and 10 at 200.
struct ModeCase {
  int height;
  int title1, title2;
  int lines[5];
};

const ModeCase Modes[] = {
    {480, 53, 159, {353, 378, 403, 428, 453}},
    {350, 38, 116, {257, 275, 293, 311, 329}},
    {200, 22, 66, {146, 156, 166, 176, 186}},
};

TEST_F(TitleScreen, TextTopsStandAtTheTablesRowsInEveryMode) {
  for (const ModeCase& m : Modes) {
    SCOPED_TRACE(m.height);
    // SetUp runs once per test, not once per mode, so the previous mode's picture must be dropped
    // here.
    graphics::test_seam::Reset();
    Draw(m.height, FirstLines(7));
    EXPECT_EQ(billboard::MaxY, m.height - 1);
    // The first title is the topmost white text, and yellow belongs to the second title alone, so
    // both searches can start at row 0.
    EXPECT_EQ(FirstRowWith(15), m.title1);
    EXPECT_EQ(FirstRowWith(14), m.title2);
    // A lit row with an unlit one directly above it pins the top of a line exactly.
    for (int y : m.lines) {
      EXPECT_TRUE(RowHas(y, 15)) << "line at " << y;
      EXPECT_FALSE(RowHas(y - 1, 15)) << "line at " << y;
    }
    EXPECT_EQ(billboard::ScreenLineCount, 5);
  }
}

TEST_F(TitleScreen, TextIsCentredAndColoured) {
  Draw(480, FirstLines(7));
  const auto& fb = Picture();
  // Background register 0 shows blue; titles white and yellow, lines white.
  EXPECT_EQ(fb.pixels[0], 0);
  EXPECT_EQ(graphics::test_seam::ShownColour(fb, 0, 0).b, 0xAA);
  EXPECT_EQ(graphics::test_seam::ShownColour(fb, 0, 0).r, 0);
  // The midpoint may be off by 3 because glyphs have unlit columns at their sides. 319 is half of
  // the last column, 639, rounded down.
  auto [t2Left, t2Right] = Columns(14, 159, 250);
  EXPECT_NEAR((t2Left + t2Right) / 2.0, 319, 3.0);
  // The rows stop at 120 because the lines further down are white too and would widen the result.
  auto [t1Left, t1Right] = Columns(15, 53, 120);
  EXPECT_NEAR((t1Left + t1Right) / 2.0, 319, 3.0);
  // "LINE 3" is 48 pixels wide, from 319 - 24; the L's first column is lit.
  auto [left, right] = Columns(15, 353, 360);
  EXPECT_EQ(left, 319 - 24);
  EXPECT_LE(right, 319 + 24 - 1);
  int others = 0;
  // Counts pixels in any register other than the background and the two text colours.
  for (std::uint8_t reg : fb.pixels) others += !(reg == 0 || reg == 14 || reg == 15);
  EXPECT_EQ(others, 0);
}

TEST_F(TitleScreen, TwoLinesDrawOnlyTheTitles) {
  Draw(480, FirstLines(2));
  EXPECT_EQ(billboard::ScreenLineCount, 0);
  EXPECT_EQ(FirstRowWith(15), 53);
  EXPECT_EQ(FirstRowWith(15, 120), -1);  // nothing white below the first title
  // The starting row is set even when there are no lines to place.
  EXPECT_EQ(billboard::LineY, 353);
}

// Eight lines follow the titles but five are kept, so index 0 holds the file's third line and
// index 4 its seventh.
TEST_F(TitleScreen, TenLinesDrawOnlyLinesThreeToSeven) {
  Draw(480, TenLines);
  EXPECT_EQ(billboard::ScreenLineCount, 5);
  EXPECT_EQ(billboard::ScreenLines[0].str(), "LINE 3");
  EXPECT_EQ(billboard::ScreenLines[4].str(), "LINE 7");
  EXPECT_EQ(billboard::LineSpacing, 25);
}

TEST_F(TitleScreen, OneFurtherLineAt353) {
  Draw(480, FirstLines(3));
  EXPECT_EQ(billboard::ScreenLineCount, 1);
  // The spacing matches the rows from 353 to 479 shared among the lines, rounded down: 126 / 1 =
  // 126 here, 126 / 5 = 25 with five lines.
  EXPECT_EQ(billboard::LineSpacing, 126);
  EXPECT_EQ(FirstRowWith(15, 300), 353);
  EXPECT_EQ(FirstRowWith(15, 362), -1);
}

TEST_F(TitleScreen, ShortAndLongLinesOfScreenDat) {
  // No line end follows the text, yet it still counts as the first title.
  testdir::WriteFile("Screen.Dat", "ONLY ONE TITLE");
  billboard::ReadScreenFile();
  EXPECT_EQ(billboard::TitleLine1.str(), "ONLY ONE TITLE");
  EXPECT_TRUE(billboard::TitleLine2.empty());
  EXPECT_EQ(billboard::ScreenLineCount, 0);
  testdir::WriteFile("Screen.Dat", testdir::CrLf({std::string(90, 'x'), "B", "C"}));
  billboard::ReadScreenFile();
  EXPECT_EQ(billboard::TitleLine1.str(), std::string(80, 'x'));
  // The ten characters cut from the first line are dropped. If they became a line of their own, B
  // and C would both move down and the count would be 2.
  EXPECT_EQ(billboard::ScreenLineCount, 1);
}

TEST_F(TitleScreen, MissingScreenDatEndsWithTheRunTimeErrorReport) {
  // The call ends its process, so it runs in a child, whose exit status and error output are
  // checked. The fixture's directory holds no Screen.Dat at this point.
  EXPECT_EXIT(billboard::ReadScreenFile(), ::testing::ExitedWithCode(2), "Runtime error 2 at open Screen.Dat");
}

}  // namespace
