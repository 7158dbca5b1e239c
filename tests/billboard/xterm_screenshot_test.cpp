// The title screen as xterm with sixel shows it, under a virtual X server:
// the window's pixels against the framebuffer drawn from the same Screen.Dat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "billboard/billboard.h"
#include "platform/graphics/detect.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/scaling.h"
#include "platform/graphics/test_seam.h"
#include "tests/support/missing_part.h"
#include "tests/support/ppm_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_on_path.h"

namespace {

bool Near(const unsigned char* c, graphics::Rgb want) {
  // Sixel colours are percentages: 0xAA comes back as 171.
  return std::abs(c[0] - want.r) <= 3 && std::abs(c[1] - want.g) <= 3 && std::abs(c[2] - want.b) <= 3;
}

// The image BILLBOARD sends for a window: the title drawn in the mode that
// suits the shown size, scaled into the text area above its last row.
graphics::IndexedImage ExpectedImage(int windowWidth, int windowHeight, int columns, int rows) {
  graphics::PixelArea area = graphics::CombineArea(windowWidth, windowHeight, columns, rows, {});
  graphics::Placement placement = graphics::PlacePicture(area.width, graphics::ImageHeight(area));
  graphics::test_seam::Reset();
  billboard::RegisterGraphics();
  graphics::test_seam::StartHeadless(640, graphics::ModeHeightFor(placement));
  billboard::DrawTitleScreen();
  graphics::IndexedImage image = graphics::ScalePicture(graphics::test_seam::Picture(), placement, 256);
  graphics::test_seam::Reset();
  return image;
}

// Pixels of the image at (left, top) of the shot whose colour differs from it.
long Differences(const ppm::Image& shot, const graphics::IndexedImage& expected, int left, int top) {
  if (expected.width == 0 || shot.width < left + expected.width || shot.height < top + expected.height) return -1;
  long wrong = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const auto* c = reinterpret_cast<const unsigned char*>(&shot.rgb[((top + y) * shot.width + left + x) * 3]);
      wrong += !Near(c, expected.palette[expected.pixels[y * expected.width + x]]);
    }
  return wrong;
}

struct Shot {
  const char* name;
  const char* fontOptions;  // xterm's own default when empty
  bool throughTmux;
};

// Runs the program in xterm (80x26: 480x338 pixels in the default font), straight or in tmux
// with passthrough on, shoots the window once the picture stands still, and
// compares it with the image computed for the window's size.
void ShootAndCompare(const Shot& r) {
  testdir::Scope dir;
  testdir::WriteFile("tmux.conf", "set -g allow-passthrough on\nset -g status off\n");
  // The window stays until the last shot is taken.
  std::string program =
      "stty size >size.txt; " PIMO_BINARY_DIR "/billboard; while [ ! -e shot-taken ]; do sleep 0.1; done";
  std::string command = r.throughTmux ? "tmux -L billboardshot$$ -f tmux.conf new-session \"" + program + "\""
                                      : "sh -c \"" + program + "\"";
  testdir::WriteFile("Screen.Dat", testdir::CrLf({"Personal Inner Motivational", "P I M O", "Copyright (c) 1991",
                                                  "All rights reserved", "Press any key"}));
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Information"}));

  // xterm's largest graphic is made larger than the window, so the image can
  // fill it with the large font too. The picture is complete when BILLBOARD
  // waits for its key, two shots in a row are equal and the text area's corner
  // is blue (xterm's own background is white). After the key the information
  // screen is there once BILLBOARD has ended and two shots are equal again.
  testdir::WriteFile("shoot.sh",
                     std::string(". '" PIMO_SOURCE_DIR "/tests/support/program_waits.sh'\n"
                                 "xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 2000x2000' -name billboardshot ") +
                         r.fontOptions + " -geometry 80x26+0+0 -e " + command +
                         " 2>/dev/null &\n"
                         "WID=$(timeout 60 xdotool search --sync --classname billboardshot | head -1)\n"
                         "[ -n \"$WID\" ] || exit 3\n"
                         "for i in $(seq 1 400); do\n"
                         "  sleep 0.15\n"
                         "  import -window $WID -depth 8 shot.ppm 2>/dev/null || continue\n"
                         "  corner=$(convert shot.ppm -crop 1x1+2+2 -depth 8 -format '%[hex:u]' info: 2>/dev/null)\n"
                         "  if [ -f previous.ppm ] && [ \"${corner#0000}\" != \"$corner\" ] &&\n"
                         "     [ \"$(compare -metric AE previous.ppm shot.ppm null: 2>&1)\" = 0 ] && waits_for_key "
                         "billboard; then break; fi\n"
                         "  cp shot.ppm previous.ppm\n"
                         "done\n"
                         "xdotool getwindowgeometry $WID | sed -n 's/.*Geometry: *//p' >geometry.txt\n"
                         "xdotool windowfocus --sync $WID; xdotool key space\n"
                         "for i in $(seq 1 400); do\n"
                         "  sleep 0.15\n"
                         "  [ -n \"$(ours billboard)\" ] && continue\n"
                         "  import -window $WID -depth 8 after.ppm 2>/dev/null || continue\n"
                         "  [ -f before-after.ppm ] && [ \"$(compare -metric AE before-after.ppm after.ppm null: "
                         "2>&1)\" = 0 ] && break\n"
                         "  cp after.ppm before-after.ppm\n"
                         "done\n"
                         ": > shot-taken\n"
                         "wait\n");
  std::string run = "unset TMUX; cd '" + dir.path +
                    "' && timeout 240 sh '" PIMO_SOURCE_DIR
                    "/tests/support/with_xvfb.sh' 1600x1000x24 sh shoot.sh >log.txt 2>&1";
  // A machine busy with other tests can start xterm too slowly for one run: a second try.
  ppm::Image shot;
  long wrong = -1;
  for (int attempt = 1; attempt <= 2 && wrong != 0; ++attempt) {
    int rc = std::system(run.c_str());
    ASSERT_EQ(rc, 0) << testdir::ReadFile("log.txt");
    shot = ppm::Read(dir.path + "/shot.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot";
    int rows = 0, columns = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(testdir::ReadFile("size.txt").c_str(), "%d %d", &rows, &columns), 2);
    ASSERT_EQ(std::sscanf(testdir::ReadFile("geometry.txt").c_str(), "%dx%d", &width, &height), 2);
    ASSERT_EQ(width, shot.width);
    // The pane is the window through tmux (no status line): the same text area.
    graphics::IndexedImage expected = ExpectedImage(width, height, columns, rows);
    wrong = Differences(shot, expected, 2, 2);
  }
  EXPECT_EQ(wrong, 0) << testdir::ReadFile("size.txt") << testdir::ReadFile("geometry.txt");
  // After the key the image is gone: the information screen's text page shows.
  ppm::Image after = ppm::Read(dir.path + "/after.ppm");
  ASSERT_GT(after.width, 0);
  int rows = 0, columns = 0;
  std::sscanf(testdir::ReadFile("size.txt").c_str(), "%d %d", &rows, &columns);
  int cellWidth = (after.width - 4) / columns, cellHeight = (after.height - 4) / rows;
  // Inside the cyan box (column 40, row 12), the blue screen beside it (column
  // 78), and nowhere the title's yellow.
  auto colourAt = [&](int col, int row) {
    int x = 2 + (col - 1) * cellWidth + cellWidth / 2, y = 2 + (row - 1) * cellHeight + cellHeight / 2;
    return ppm::PcColourAt(after, x, y);
  };
  EXPECT_EQ(colourAt(40, 12), 3);
  EXPECT_EQ(colourAt(78, 12), 1);
  long yellow = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) yellow += ppm::PcColourAt(after, x, y) == 14;
  EXPECT_EQ(yellow, 0);
}

TEST(XtermScreenshot, TitleScreenIsTheScaledPictureInXterm) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "import", "compare", "convert", "tmux"})
    if (!testtools::OnPath(tool)) SKIP_FOR_MISSING_PART(tool << " is not installed");
  const Shot runs[] = {
      {"default font: 640x200 scaled down", "", false},
      {"large font: 640x480 scaled up", "-fa 'DejaVu Sans Mono' -fs 20", false},
      {"default font through tmux", "", true},
  };
  for (const Shot& r : runs) {
    SCOPED_TRACE(r.name);
    ShootAndCompare(r);
  }
}

}  // namespace
