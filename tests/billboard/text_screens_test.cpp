// The information screen and the graphics error screen, cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billboard/billboard.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the two text screens against an in-memory page and compares characters, attributes and
// cursor with fixed tables. Tests of the information screen first put an Inform.Dat in place or
// leave it out, then call the drawing code and read the page back. Its surroundings are checked by
// one shared helper, which looks just at cells that text of normal length leaves alone.
class TextScreens : public headless::ScreenTest {
 protected:
};

// The box covers columns 5 to 74 and rows 2 to 22. Its shadow lies two columns right and one row
// down, so row 2 beside the box and columns 5 and 6 of row 23 keep the screen's attribute 30.
void ExpectInformFrame() {
  EXPECT_EQ(page::Border(), 1);
  EXPECT_TRUE(page::Blank(1, 1, 80, 1, 30));
  EXPECT_TRUE(page::Blank(1, 2, 4, 25, 30));
  EXPECT_TRUE(page::Blank(5, 2, 74, 3, 51));
  EXPECT_TRUE(page::Blank(75, 3, 76, 23, 0));  // right shadow
  EXPECT_TRUE(page::Blank(7, 23, 74, 23, 0));  // bottom shadow
  EXPECT_TRUE(page::Blank(75, 2, 80, 2, 30));
  EXPECT_TRUE(page::Blank(5, 23, 6, 23, 30));
  EXPECT_EQ(console::CurrentAttr, 63);
  page::Cursor cursor = page::HardwareCursor();
  EXPECT_EQ(cursor.col, 1);
  EXPECT_EQ(cursor.row, 24);
}

TEST_F(TextScreens, InformDatWith25LinesShowsTheFirst18) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("Line number " + std::to_string(i));
  testdir::WriteFile("Inform.Dat", testdir::CrLf(lines));
  billboard::InformScreen();
  for (int i = 1; i <= 18; ++i) {
    EXPECT_TRUE(page::Shows(10, i + 3, 63, lines[i - 1])) << page::Dump();
    // Padding keeps the box's 51 while text has 63: "Line number 1" has 13 characters, so the
    // blanks start at column 23.
    EXPECT_TRUE(page::Blank(10 + static_cast<int>(lines[i - 1].size()), i + 3, 74, i + 3, 51));
  }
  EXPECT_TRUE(page::Blank(5, 22, 74, 22, 51));  // line 19 is not shown
  EXPECT_EQ(page::Dump().find("Loading!"), std::string::npos);
  ExpectInformFrame();
}

// The text runs past the box and over its shadow in row 4, so the shared frame check would fail
// here.
TEST_F(TextScreens, A75CharacterLineShowsItsFirst70) {
  std::string line;
  for (int i = 0; i < 75; ++i) line += static_cast<char>('A' + i % 26);
  testdir::WriteFile("Inform.Dat", line + "\r\nsecond\r\n");
  billboard::InformScreen();
  EXPECT_TRUE(page::Shows(10, 4, 63, line.substr(0, 70)));  // columns 10..79
  EXPECT_EQ(page::At(80, 4).attr, 30);
  EXPECT_TRUE(page::Shows(10, 5, 63, "second"));
}

TEST_F(TextScreens, MissingOrEmptyInformDatSaysLoading) {
  // The missing file must come first, because the empty one stays in the directory once written.
  for (bool empty : {false, true}) {
    if (empty) testdir::WriteFile("Inform.Dat", "");
    billboard::InformScreen();
    EXPECT_TRUE(page::Shows(28, 12, 63, "Loading!  Please Wait...")) << page::Dump();
    EXPECT_TRUE(page::Blank(5, 4, 74, 11, 51));
    ExpectInformFrame();
  }
}

TEST_F(TextScreens, GraphicsErrorScreenWritesItsLinesThroughTheConsole) {
  // Text in another attribute shows that the error screen clears the page to 7 before it writes.
  screen::WriteAt(1, 10, 30, "left over");
  billboard::GraphicsErrorScreen();
  page::ExpectTable({
      {1, 1, 7, "A Graphics Error Has Occured!  Unable to Execute BILLBOARD.EXE"},
      {1, 2, 7, "Please BILLBOARD.EXE from the file called PIMO.BAT To Prevent"},
      {1, 3, 7, "the same error from occuring in the future."},
      {1, 5, 7, "Press Any Key To Continue..."},
  });
  EXPECT_TRUE(page::Blank(1, 4, 80, 4, 7));
  EXPECT_TRUE(page::Blank(1, 10, 80, 10, 7));
  EXPECT_EQ(screen::test_seam::CursorRow(), 6);
  EXPECT_EQ(screen::test_seam::CursorColumn(), 1);
}

}  // namespace
