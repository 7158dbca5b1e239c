// The title screen as xterm with sixel shows it, under a virtual X server:
// the window's pixels against the framebuffer drawn from the same Screen.Dat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "tests/support/temp_dir.h"

namespace {

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

struct Image {
  int width = 0, height = 0;
  std::string rgb;
};

// Binary PPM (P6, maxval 255), as imagemagick writes it.
Image ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Image image;
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) return {};
  return image;
}

int NearestPcColour(const unsigned char* c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const graphics::Rgb& p = graphics::PcColours[i];
    int d = (c[0] - p.r) * (c[0] - p.r) + (c[1] - p.g) * (c[1] - p.g) + (c[2] - p.b) * (c[2] - p.b);
    if (d < bestDistance) { bestDistance = d; best = i; }
  }
  return best;
}

// Pixels of the 640 x h picture at (left, top) of the shot whose colour differs from the framebuffer's.
long Differences(const Image& shot, const graphics::Framebuffer& fb, int left, int top) {
  if (shot.width < left + fb.width || shot.height < top + fb.height) return -1;
  long wrong = 0;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x) {
      const auto* c = reinterpret_cast<const unsigned char*>(&shot.rgb[((top + y) * shot.width + left + x) * 3]);
      if (NearestPcColour(c) != fb.palette[fb.pixels[y * fb.width + x]]) ++wrong;
    }
  return wrong;
}

// Runs the program straight in xterm, or in tmux (passthrough on) in xterm, and
// compares the shots. One X server at a time: the two runs go one after the other.
void ShootAndCompare(bool throughTmux) {
  testdir::Scope dir;
  testdir::WriteFile("tmux.conf", "set -g allow-passthrough on\nset -g status off\n");
  std::string program = std::string(PIMO_BINARY_DIR "/billboard; sleep 2");
  std::string command = throughTmux ? "tmux -L billboardshot$$ -f tmux.conf new-session \"" + program + "\""
                                    : "sh -c \"" + program + "\"";
  testdir::WriteFile("Screen.Dat", testdir::CrLf({"Personal Inner Motivational", "P I M O", "Copyright (c) 1991",
                                                  "All rights reserved", "Press any key"}));
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Information"}));

  graphics::ResetForTest();
  billboard::RegisterGraphics();
  graphics::StartHeadless(640, 480);
  billboard::ScreenCentre();
  billboard::ReadScreenFile();
  billboard::DrawTitles();
  billboard::DrawScreenLines();
  const graphics::Framebuffer expected = graphics::Picture();
  graphics::ResetForTest();
  {
    std::ofstream ppm(dir.path + "/expected.ppm", std::ios::binary);
    ppm << "P6\n640 480\n255\n";
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        graphics::Rgb c = graphics::ShownColour(expected, x, y);
        ppm.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
      }
  }

  // xterm's 6x13 font in 110x40 cells gives 660x520 pixels inside a 2-pixel border.
  // Poll the window until the picture is complete (sixel colours are percentages,
  // hence the fuzz), shoot it, press a key, and shoot the screen that follows.
  testdir::WriteFile("shoot.sh",
                     "xterm -ti vt340 -name billboardshot -geometry 110x40+0+0 -e " + command + " 2>/dev/null &\n"
                     "WID=$(timeout 15 xdotool search --sync --classname billboardshot | head -1)\n"
                     "[ -n \"$WID\" ] || exit 3\n"
                     "for i in $(seq 1 60); do\n"
                     "  import -window $WID -depth 8 shot.ppm 2>/dev/null &&\n"
                     "  convert shot.ppm -depth 8 -crop 640x480+2+2 +repage crop.ppm &&\n"
                     "  [ \"$(compare -fuzz 3% -metric AE crop.ppm expected.ppm null: 2>&1)\" = 0 ] && break\n"
                     "  sleep 0.1\n"
                     "done\n"
                     "xdotool windowfocus --sync $WID; xdotool key space; sleep 1\n"
                     "import -window $WID -depth 8 after.ppm\n"
                     "wait\n");
  std::string run = "unset TMUX; cd '" + dir.path +
                    "' && timeout 60 xvfb-run -a -s '-screen 0 800x600x24' sh shoot.sh >log.txt 2>&1";
  // A machine busy with other tests can start xterm too slowly for one run: a second try.
  Image shot;
  long wrong = -1;
  for (int attempt = 1; attempt <= 2 && wrong != 0; ++attempt) {
    int rc = std::system(run.c_str());
    ASSERT_EQ(rc, 0) << testdir::ReadFile("log.txt");
    shot = ReadPpm(dir.path + "/shot.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot";
    wrong = Differences(shot, expected, 2, 2);
  }
  EXPECT_EQ(wrong, 0);
  // After the key the image is gone: the information screen's text page shows.
  Image after = ReadPpm(dir.path + "/after.ppm");
  ASSERT_GT(after.width, 0);
  // Cells of 6x13 pixels: inside the cyan box (column 40, row 12), the blue
  // screen beside it (column 78), and nowhere the title's yellow.
  auto colourAt = [&](int col, int row) {
    int x = 2 + (col - 1) * 6 + 3, y = 2 + (row - 1) * 13 + 6;
    return NearestPcColour(reinterpret_cast<const unsigned char*>(&after.rgb[(y * after.width + x) * 3]));
  };
  EXPECT_EQ(colourAt(40, 12), 3);
  EXPECT_EQ(colourAt(78, 12), 1);
  long yellow = 0;
  for (std::size_t i = 0; i + 2 < after.rgb.size(); i += 3)
    yellow += NearestPcColour(reinterpret_cast<const unsigned char*>(&after.rgb[i])) == 14;
  EXPECT_EQ(yellow, 0);
}

TEST(XtermScreenshot, TitleScreenMatchesTheFramebufferDirectAndThroughTmux) {
  for (const char* tool : {"xvfb-run", "xterm", "xdotool", "import", "compare", "convert", "tmux"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  for (bool throughTmux : {false, true}) {
    SCOPED_TRACE(throughTmux ? "through tmux" : "direct");
    ShootAndCompare(throughTmux);
  }
}

}  // namespace
