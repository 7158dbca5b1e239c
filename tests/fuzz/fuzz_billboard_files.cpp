// BILLBOARD's files of any bytes: "Screen.Dat" read and drawn on the headless
// framebuffer, "Inform.Dat" shown in its box on the headless console. The
// first byte picks the file and the graphics height.
#include <cstdint>

#include "billboard/billboard.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/test_seam.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::Prepare();
  bool done = false;
  if (data[0] & 1) {
    fuzz::WriteInput("Screen.Dat", data + 1, size - 1);
    graphics::test_seam::Reset();
    billboard::RegisterGraphics();
    const int heights[] = {200, 350, 480};
    graphics::test_seam::StartHeadless(640, heights[(data[0] >> 1) % 3]);
    fuzz::Run([&] {
      billboard::ScreenCentre();
      billboard::ReadScreenFile();
      if (billboard::ScreenLineCount < 0 || billboard::ScreenLineCount > 5) __builtin_trap();
      billboard::DrawTitles();
      billboard::DrawScreenLines();
      done = true;
    });
  } else {
    fuzz::WriteInput("Inform.Dat", data + 1, size - 1);
    fuzz::Run([&] {
      billboard::InformScreen();
      done = true;
    });
  }
  if (!done) __builtin_trap();  // a readable file never ends either program
  return 0;
}
