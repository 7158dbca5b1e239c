// The presenter over any page, colour mode and terminal size: no byte of the
// page reaches the terminal as a control code, and an unchanged page sends nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/presenter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  terminal::TerminalFacts facts;
  facts.mode = static_cast<terminal::ColourMode>(data[0] & 3);
  facts.backColourErase = data[0] & 4;
  facts.scrollCommands = data[0] & 8;
  facts.columns = 70 + data[1] % 60;
  facts.rows = 20 + data[2] % 20;
  terminal::Presenter presenter;
  terminal::PresenterSetFacts(presenter, facts);
  std::vector<std::uint8_t> cells(80 * 26 * 2, 0);
  std::string out;
  // The rest comes as frames of up to 400 bytes laid over the page at a moving offset.
  for (std::size_t at = 3, frame = 0; at < size; ++frame) {
    std::size_t length = std::min<std::size_t>(400, size - at);
    for (std::size_t i = 0; i < length; ++i) cells[(frame * 397 + i) % (80 * 25 * 2)] = data[at + i];
    at += length;
    terminal::PageView page;
    page.cells = cells.data();
    page.border = data[3] & 15;
    page.monochrome = data[3] & 16;
    page.cursorRow = data[3] >> 5 == 0 ? 25 : data[3] >> 5;
    out.clear();
    terminal::PresenterRender(presenter, page, out);
    for (unsigned char b : out) {
      bool own = b == 0x1b || b == '\r' || b == '\n' || b == '\b';
      if ((b < 0x20 && !own) || b == 0x7f) __builtin_trap();
    }
    out.clear();
    terminal::PresenterRender(presenter, page, out);
    if (!out.empty()) __builtin_trap();
  }
  return 0;
}
