// PIMO in xterm under a virtual X server with LANG=C: the questionnaire's
// frame is drawn as lines in the terminal's line-drawing set, every cell in
// its column (no runs of UTF-8 bytes shown as "â").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ppm_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_on_path.h"

namespace {

struct CellBox {
  int left, top, width, height;
};

const unsigned char* Pixel(const ppm::Image& image, int x, int y) {
  return reinterpret_cast<const unsigned char*>(&image.rgb[(y * image.width + x) * 3]);
}

bool SameColour(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A pixel row across the whole cell in another colour than the cell's corner: a horizontal line.
bool HasHorizontalLine(const ppm::Image& shot, const CellBox& cell) {
  const unsigned char* background = Pixel(shot, cell.left, cell.top);
  for (int y = cell.top; y < cell.top + cell.height; ++y) {
    bool whole = true;
    for (int x = cell.left; x < cell.left + cell.width && whole; ++x)
      whole = !SameColour(Pixel(shot, x, y), background);
    if (whole) return true;
  }
  return false;
}

// A pixel column down from the middle to the cell's bottom: the line of a corner going down.
bool HasLineDownFromTheMiddle(const ppm::Image& shot, const CellBox& cell) {
  const unsigned char* background = Pixel(shot, cell.left, cell.top);
  for (int x = cell.left; x < cell.left + cell.width; ++x) {
    bool whole = true;
    for (int y = cell.top + cell.height / 2 + 1; y < cell.top + cell.height && whole; ++y)
      whole = !SameColour(Pixel(shot, x, y), background);
    if (whole) return true;
  }
  return false;
}

bool AllBackground(const ppm::Image& shot, const CellBox& cell) {
  const unsigned char* background = Pixel(shot, cell.left, cell.top);
  for (int y = cell.top; y < cell.top + cell.height; ++y)
    for (int x = cell.left; x < cell.left + cell.width; ++x)
      if (!SameColour(Pixel(shot, x, y), background)) return false;
  return true;
}

TEST(XtermLocale, WithLangCTheFrameIsDrawnAsLinesInItsColumns) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "import"})
    ASSERT_TRUE(testtools::OnPath(tool)) << tool << " is not installed (tools/packages lists it)";
  testdir::Scope dir;
  std::filesystem::copy(PIMO_SOURCE_DIR "/data/Questions.Dat", dir.path + "/Questions.Dat");
  // The first start's form, typed once the blue screen shows; then the
  // questionnaire, shot once two shots in a row are equal.
  testdir::WriteFile(
      "shoot.sh",
      ". '" PIMO_SOURCE_DIR
      "/tests/support/program_waits.sh'\n"
      "LANG=C LC_ALL=C xterm -name localeshot -geometry 80x25+0+0 -e " PIMO_BINARY_DIR
      "/pimo 2>/dev/null &\n"
      "XTERM=$!\n"
      "WID=$(timeout 60 xdotool search --sync --classname localeshot | head -1)\n"
      "[ -n \"$WID\" ] || exit 3\n"
      "blue() { import -window $WID -depth 8 shot.ppm 2>/dev/null &&\n"
      "  [ \"$(convert shot.ppm -crop 1x1+2+2 -depth 8 -format '%[hex:u]' info: 2>/dev/null)\" = 0000AA ]; }\n"
      "for i in $(seq 1 400); do blue && break; sleep 0.15; done\n"
      "xdotool windowfocus --sync $WID\n"
      "for field in Olga Owner f y; do xdotool type --delay 20 $field; xdotool key Return; done\n"
      "rm -f previous.ppm\n"
      "for i in $(seq 1 400); do\n"
      "  sleep 0.15\n"
      "  import -window $WID -depth 8 shot.ppm 2>/dev/null || continue\n"
      "  if [ -f previous.ppm ] && [ \"$(compare -metric AE previous.ppm shot.ppm null: 2>&1)\" = 0 ] &&\n"
      "     waits_for_key pimo; then break; fi\n"
      "  cp shot.ppm previous.ppm\n"
      "done\n"
      "kill $XTERM 2>/dev/null; exit 0\n");
  std::string run = "unset TMUX; cd '" + dir.path +
                    "' && timeout 240 sh '" PIMO_SOURCE_DIR
                    "/tests/support/with_xvfb.sh' 1280x800x24 sh shoot.sh >log.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << testdir::ReadFile("log.txt");
  ppm::Image shot = ppm::Read(dir.path + "/shot.ppm");
  ASSERT_GT(shot.width, 0) << "no screenshot";
  const int cellWidth = (shot.width - 4) / 80, cellHeight = (shot.height - 4) / 25;
  auto cell = [&](int column, int row) {  // counted from 1, as the screens do
    return CellBox{2 + (column - 1) * cellWidth, 2 + (row - 1) * cellHeight, cellWidth, cellHeight};
  };
  // The frame of "Question :" spans row 5 from column 1 to 78.
  for (int column = 2; column <= 77; ++column)
    EXPECT_TRUE(HasHorizontalLine(shot, cell(column, 5))) << "column " << column << " of the frame's top";
  EXPECT_TRUE(HasLineDownFromTheMiddle(shot, cell(1, 5))) << "the top left corner";
  EXPECT_TRUE(HasLineDownFromTheMiddle(shot, cell(78, 5))) << "the top right corner in column 78";
  EXPECT_TRUE(AllBackground(shot, cell(79, 5))) << "nothing pushed past the corner";
  EXPECT_TRUE(AllBackground(shot, cell(80, 5)));
  EXPECT_EQ(ppm::PcColourAt(shot, 2 + cellWidth * 4, 2 + cellHeight * 24 + cellHeight / 2), 1)
      << "row 25 keeps the blue of the legend's row";
}

}  // namespace
