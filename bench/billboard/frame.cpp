// Draws the title screen headless from a typical Screen.Dat for a few window
// sizes, as BILLBOARD would show it there; prints the sixel and kitty sizes and
// encoding times of each image and writes the image as a PPM file for img2sixel.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/scaling.h"
#include "platform/graphics/sixel.h"
#include "platform/graphics/test_seam.h"

namespace {

struct Window {
  const char* name;
  int width, height;  // the text area but its last row
};

template <typename F>
double MsPerRound(F encode) {
  constexpr int Rounds = 20;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Rounds; ++i) encode();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Rounds;
}

void WritePpm(const std::string& path, const graphics::IndexedImage& image) {
  std::ofstream ppm(path, std::ios::binary);
  ppm << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (std::uint8_t p : image.pixels) {
    graphics::Rgb c = image.palette[p];
    ppm.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKDIR\n", argv[0]);
    return 1;
  }
  std::string dir = argv[1];
  {
    std::ofstream screen(dir + "/Screen.Dat", std::ios::binary);
    screen << "Personal Inner Motivational\r\nP I M O\r\nCopyright (c) 1991\r\nAll rights reserved\r\n"
              "Press any key to continue\r\n";
  }
  if (chdir(dir.c_str()) != 0) return 1;
  const Window windows[] = {
      {"xterm-110x40", 660, 507},  // 640x480 scaled up to 660x495
      {"xterm-80x26", 480, 325},   // 640x200 scaled down
      {"1920x1080", 1920, 1056},   // 640x480 scaled up to 1408x1056
  };
  // name sixel-bytes kitty-bytes sixel-ms kitty-ms
  for (const Window& w : windows) {
    graphics::Placement placement = graphics::PlacePicture(w.width, w.height);
    billboard::RegisterGraphics();
    graphics::test_seam::StartHeadless(640, graphics::ModeHeightFor(placement));
    billboard::DrawTitleScreen();
    const graphics::Framebuffer& fb = graphics::test_seam::Picture();
    graphics::IndexedImage image = graphics::ScalePicture(fb, placement, 256);
    std::string sixel, kitty;
    // The whole step as the title takes it: scaling and encoding.
    double sixelMs = MsPerRound([&] { sixel = graphics::EncodeSixel(graphics::ScalePicture(fb, placement, 256)); });
    // Kitty takes the picture alone and places it; sixel takes the whole area.
    double kittyMs = MsPerRound([&] {
      kitty = graphics::EncodeKitty(graphics::ScalePicture(fb, graphics::WithoutMargin(placement), 256), 0, 0, false);
    });
    WritePpm(dir + "/" + w.name + ".ppm", image);
    std::printf("%s %zu %zu %.2f %.2f\n", w.name, sixel.size(), kitty.size(), sixelMs, kittyMs);
    graphics::ReturnToText();
  }
  return 0;
}
