// The screen one program leaves on a terminal, kept for the next program on
// the same terminal: PIMO pauses over BILLBOARD's information screen, and when
// the terminal loses what it shows (a resize, a stop, the size notice) PIMO
// draws that screen again where its own page was never written. Kept in the
// user's XDG_RUNTIME_DIR; without it there is no hand-over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

struct LeftScreen {
  int columns = 0, rows = 0;
  std::vector<std::uint8_t> cells;  // character, attribute, row by row
};

// Keeps the screen for the next program on the terminal device (TtyDevice()).
void LeaveScreen(const std::string& device, const LeftScreen& screen);
// Takes what the previous program left on the device (and removes it); empty
// columns when there is none.
LeftScreen TakeLeftScreen(const std::string& device);

}  // namespace terminal
