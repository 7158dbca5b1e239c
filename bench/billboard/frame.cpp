// Draws the title screen headless from a typical Screen.Dat, writes the frame
// as a PPM file for img2sixel, and prints our sixel size and encoding time.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/scaling.h"
#include "platform/graphics/sixel.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WORKDIR FRAME.ppm\n", argv[0]);
    return 1;
  }
  std::string dir = argv[1];
  {
    std::ofstream screen(dir + "/Screen.Dat", std::ios::binary);
    screen << "Personal Inner Motivational\r\nP I M O\r\nCopyright (c) 1991\r\nAll rights reserved\r\n"
              "Press any key to continue\r\n";
  }
  if (chdir(dir.c_str()) != 0) return 1;
  billboard::RegisterGraphics();
  graphics::StartHeadless(640, 480);
  billboard::ScreenCentre();
  billboard::ReadScreenFile();
  billboard::DrawTitles();
  billboard::DrawScreenLines();
  const graphics::Framebuffer& fb = graphics::Picture();

  constexpr int Rounds = 50;
  std::string sixel;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Rounds; ++i) sixel = graphics::EncodeSixel(graphics::Unscaled(fb));
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Rounds;

  std::ofstream ppm(argv[2], std::ios::binary);
  ppm << "P6\n" << fb.width << " " << fb.height << "\n255\n";
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x) {
      graphics::Rgb c = graphics::ShownColour(fb, x, y);
      ppm.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
  std::printf("our sixel bytes: %zu\nencode ms: %.2f\n", sixel.size(), ms);
  return 0;
}
