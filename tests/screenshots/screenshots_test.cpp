// The product as a new user meets it in xterm with sixel graphics, under a
// virtual X server: the title picture, the main menu and a client's report.
// With PIMO_SCREENSHOT_DIR set, the three shots are kept there as PNG files
// (tools/make-screenshots fills doc/ this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/missing_part.h"
#include "tests/support/ppm_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_on_path.h"

namespace {

namespace fs = std::filesystem;

// The PC colour behind the text of a cell (column and row from 1), read at the
// cell's top left corner, where no glyph reaches, in an 80 x 25 window with a
// 2-pixel border.
int BackgroundAt(const ppm::Image& shot, int column, int row) {
  const int cellWidth = (shot.width - 4) / 80, cellHeight = (shot.height - 4) / 25;
  return ppm::PcColourAt(shot, 2 + (column - 1) * cellWidth + 1, 2 + (row - 1) * cellHeight + 1);
}

long PixelsOf(const ppm::Image& shot, int colour) {
  long count = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) count += ppm::PcColourAt(shot, x, y) == colour;
  return count;
}

TEST(Screenshots, TitleMainMenuAndReportViewerInXterm) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "import", "compare", "convert", "identify"})
    if (!testtools::OnPath(tool)) SKIP_FOR_MISSING_PART(tool << " is not installed");
  testdir::Scope dir;
  for (const auto& entry : fs::directory_iterator(PIMO_BINARY_DIR "/data"))
    fs::copy_file(entry.path(), entry.path().filename());
  clientfile::Write({records::MakeRecord("Pat", "Morgan", "F", 23), records::MakeRecord("Chris", "Bauer", "M", 31),
                     records::MakeRecord("Dana", "Okafor", "F", 12), records::MakeRecord("Lee", "Santos", "M", 24)});

  const std::string run = "unset TMUX PIMO_PRINTER; cd '" + dir.path +
                          "' && timeout 280 sh '" PIMO_SOURCE_DIR
                          "/tests/support/with_xvfb.sh' 1280x1024x24 sh '" PIMO_SOURCE_DIR
                          "/tests/screenshots/shoot.sh' '" PIMO_BINARY_DIR "/pimo-launch' >log.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << testdir::ReadFile("log.txt");

  // The title is a picture: mostly blue, with the product's name in yellow
  // strokes; the text-only error screen instead would be cells of text.
  const ppm::Image title = ppm::Read("title.ppm"), menu = ppm::Read("menu.ppm"), viewer = ppm::Read("viewer.ppm");
  ASSERT_GT(title.width, 0);
  EXPECT_GT(PixelsOf(title, 1), 640 * 480 / 2);
  EXPECT_GT(PixelsOf(title, 14), 300);
  ASSERT_EQ(menu.width, title.width);
  EXPECT_EQ(BackgroundAt(menu, 40, 3), 3);  // the title box
  EXPECT_EQ(BackgroundAt(menu, 76, 6), 0);  // its shadow
  EXPECT_EQ(BackgroundAt(menu, 3, 12), 1);  // the blue screen
  ASSERT_EQ(viewer.width, title.width);
  // The reader bar on the report's first line: light grey, which xterm's own
  // palette shows nearer to bright white.
  EXPECT_TRUE(BackgroundAt(viewer, 40, 7) == 7 || BackgroundAt(viewer, 40, 7) == 15) << BackgroundAt(viewer, 40, 7);
  EXPECT_EQ(BackgroundAt(viewer, 40, 12), 0);  // the report window
  EXPECT_EQ(BackgroundAt(viewer, 3, 12), 1);

  const char* keep = std::getenv("PIMO_SCREENSHOT_DIR");
  if (!keep) return;
  for (const char* name : {"title", "menu", "viewer"}) {
    // The title picture without the terminal around it. No time stamps in the
    // files, so a shot that did not change is the same file.
    const std::string trim = name == std::string("title") ? " -trim +repage" : "";
    const std::string png = "convert " + std::string(name) + ".ppm" + trim +
                            " -strip -define png:exclude-chunks=date,time '" + keep + "/" + name + ".png'";
    EXPECT_EQ(std::system(png.c_str()), 0) << name;
  }
}

}  // namespace
