// The direct-video writer on the emulated page: modes, pages, wrapping,
// snow-free paths, block copies, BIOS windows and cells outside the page.
#include <gtest/gtest.h>

#include <vector>

#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/video.h"
#include "screen/writer.h"
#include "tests/support/page.h"

namespace {

void Start(std::uint8_t mode, std::uint8_t pageNumber = 0) {
  screen::test_seam::StartHeadless(mode, pageNumber);
  screen::InitScreen();
}

struct ModeCase {
  std::uint8_t mode;
  std::uint8_t page;
  std::uint16_t segment;
  std::uint16_t shape;
  std::uint8_t snow;
  std::uint16_t windowRight;
  int width;
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << "mode " << int(m.mode) << " page " << int(m.page); }

class WriterModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WriterModes, InitScreenPreparesTheModeAndWritesWrapAtTheRowEnd) {
  const ModeCase& m = GetParam();
  Start(m.mode, m.page);
  EXPECT_EQ(screen::VideoMode, m.mode);
  EXPECT_EQ(screen::VideoSegment, m.segment);
  EXPECT_EQ(screen::CursorShape, m.shape);
  EXPECT_EQ(video::Bios.cursorShape, m.shape);
  EXPECT_EQ(console::SnowCheck, m.snow);
  EXPECT_EQ(console::CurrentAttr, 7);
  EXPECT_EQ(console::ConsoleWindow.topLeft, 0);
  EXPECT_EQ(console::ConsoleWindow.bottomRight, m.windowRight);

  // Ten characters five columns before the row end run on into the next row.
  screen::WriteAt(m.width - 5, 3, 30, "ABCDEFGHIJ");
  EXPECT_TRUE(page::Shows(m.width - 5, 3, 30, "ABCDEF"));
  EXPECT_TRUE(page::Shows(1, 4, 30, "GHIJ"));
  EXPECT_EQ(page::At(5, 4).ch, ' ');
  // The bytes sit where the page offset and the cell offset put them.
  std::size_t at = (m.segment - video::MonoSegment) * 16u + screen::CellOffset(0, 3) * 1u;
  EXPECT_EQ(video::Memory[at], 'G');
  EXPECT_EQ(video::Memory[at + 1], 30);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WriterModes,
    ::testing::Values(ModeCase{3, 0, 0xB800, 0x0607, 1, 0x194F, 80}, ModeCase{3, 1, 0xB900, 0x0607, 1, 0x194F, 80},
                      ModeCase{1, 0, 0xB800, 0x0607, 1, 0x1927, 40}, ModeCase{1, 1, 0xB880, 0x0607, 1, 0x1927, 40},
                      ModeCase{0, 1, 0xB880, 0x0607, 1, 0x1927, 40}, ModeCase{7, 0, 0xB000, 0x0C0D, 0, 0x194F, 80}),
    [](const auto& info) {
      return "Mode" + std::to_string(info.param.mode) + "Page" + std::to_string(info.param.page);
    });

TEST(Writer, EmptyTextChangesNothingButStillHidesAndShowsTheMouseTwice) {
  Start(3);
  std::vector<std::uint8_t> before(video::Memory.begin(), video::Memory.end());
  screen::WriteAt(10, 10, 31, "");
  EXPECT_EQ(before, std::vector<std::uint8_t>(video::Memory.begin(), video::Memory.end()));
  EXPECT_EQ(screen::test_seam::Counts.mouseHides, 2u);
  EXPECT_EQ(screen::test_seam::Counts.mouseShows, 2u);
}

TEST(Writer, OnlyColourModesWithSnowCheckWaitForRetrace) {
  Start(7);
  screen::WriteAt(1, 1, 7, "mono");
  EXPECT_EQ(screen::test_seam::Counts.statusReads, 0u);
  console::SnowCheck = 1;  // the monochrome adapter never snows, whatever the flag says
  screen::WriteAt(1, 1, 7, "mono");
  EXPECT_EQ(screen::test_seam::Counts.statusReads, 0u);

  Start(3);
  console::SnowCheck = 0;
  screen::WriteAt(1, 1, 7, "fast");
  EXPECT_EQ(screen::test_seam::Counts.statusReads, 0u);
  console::SnowCheck = 1;
  screen::WriteAt(1, 1, 7, "slow");
  // Each of the 8 bytes (4 attributes, 4 characters) waits for one retrace.
  EXPECT_EQ(screen::test_seam::Counts.interruptsDisabled, 8u);
  EXPECT_TRUE(page::Shows(1, 1, 7, "slow"));
}

TEST(Writer, SavingTheWholeScreenTakesSixRetraceCyclesAndRestoresExactly) {
  Start(3);
  for (int r = 1; r <= 25; ++r) screen::WriteAt(1, r, r, std::string(80, static_cast<char>('A' + r % 26)));
  std::vector<std::uint8_t> saved(4000);
  screen::test_seam::Counts = {};
  screen::SaveCells(1, 1, 2000, saved.data());
  // Five cycles of 500 + 186 bytes and a last one of 500 + 70: 6 bursts, 1000 single bytes.
  EXPECT_EQ(screen::test_seam::Counts.interruptsDisabled, 6u + 5u * 186u + 70u);
  EXPECT_EQ(screen::test_seam::Counts.mouseHides, 1u);

  std::vector<std::uint8_t> before(video::Memory.begin(), video::Memory.end());
  screen::FillWindow(1, 1, 80, 25, 0);
  screen::RestoreCells(1, 1, 2000, saved.data());
  EXPECT_EQ(before, std::vector<std::uint8_t>(video::Memory.begin(), video::Memory.end()));

  screen::test_seam::Counts = {};
  screen::SaveCells(5, 5, 0, saved.data());
  EXPECT_EQ(screen::test_seam::Counts.mouseHides, 0u);
}

TEST(Writer, WindowsBlankAndScrollWithTheirFillAttribute) {
  Start(3);
  for (int r = 1; r <= 5; ++r) screen::WriteAt(1, r, 7, std::string(10, static_cast<char>('0' + r)));
  screen::FillWindow(3, 2, 3, 2, 0x1E);
  EXPECT_EQ(page::At(3, 2).ch, ' ');
  EXPECT_EQ(page::At(3, 2).attr, 0x1E);
  EXPECT_EQ(page::At(2, 2).ch, '2');
  EXPECT_EQ(page::At(4, 2).ch, '2');

  screen::ScrollUp(1, 1, 10, 5, 15, 1);
  EXPECT_EQ(page::Text(1, 1, 10), "22 2222222");
  EXPECT_EQ(page::Text(1, 4, 10), "5555555555");
  EXPECT_TRUE(page::Blank(1, 5, 10, 5, 15));
  EXPECT_EQ(page::At(11, 1).ch, ' ');  // outside the window nothing moved

  screen::ScrollDown(1, 1, 10, 5, 15, 2);
  EXPECT_TRUE(page::Blank(1, 1, 10, 2, 15));
  EXPECT_EQ(page::Text(1, 6 - 1, 10), "4444444444");

  screen::ScrollUp(1, 1, 10, 5, 0x70, 0);  // a count of 0 blanks the window
  EXPECT_TRUE(page::Blank(1, 1, 10, 5, 0x70));
}

TEST(Writer, CellsOutsideThePageAreDroppedNeverWritten) {
  Start(3);
  std::vector<std::uint8_t> page1Before(video::Memory.begin() + 0x9000, video::Memory.begin() + 0xA000);
  // Starts above row 1: only the part that reaches row 1 lands.
  screen::WriteAt(75, 0, 30, "0123456789");
  EXPECT_TRUE(page::Shows(1, 1, 30, "6789"));
  // Runs past the hidden row 26: the cells beyond it are dropped.
  screen::WriteAt(40, 26, 30, std::string(200, 'X'));
  screen::WriteAt(-500, 3, 30, "abc");
  std::vector<std::uint8_t> saved(400, 0xEE);
  screen::SaveCells(70, 26, 200, saved.data());
  screen::RestoreCells(70, 26, 200, saved.data());
  EXPECT_EQ(page1Before, std::vector<std::uint8_t>(video::Memory.begin() + 0x9000, video::Memory.begin() + 0xA000));
  // Row 26 exists as far as the 4 KB page reaches: columns 1..48.
  EXPECT_EQ(video::Memory[0x8000 + screen::CellOffset(47, 25)], 'X');
}

TEST(Writer, GraphicsModesLeaveTheTextPageAlone) {
  screen::test_seam::StartHeadless(4);
  screen::InitScreen();
  std::vector<std::uint8_t> before(video::Memory.begin(), video::Memory.end());
  screen::WriteAt(1, 1, 7, "text");
  std::vector<std::uint8_t> buffer(20);
  screen::RestoreCells(1, 1, 10, buffer.data());
  EXPECT_EQ(before, std::vector<std::uint8_t>(video::Memory.begin(), video::Memory.end()));
}

TEST(Writer, SetBorderColoursTheOverscan) {
  Start(3);
  screen::SetBorder(1);
  EXPECT_EQ(page::Border(), 1);
}

}  // namespace
