// The presenter's sessions, frame by frame, for its stream test and its
// benchmark: one made up here of the kinds of screen changes PIMO's screens
// make, and one recorded from PIMO itself (pimo-session.frames.gz, which
// bench/terminal's record_session writes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

namespace replay {

struct Frame {
  int phase;                          // index into Phases; recorded frames are phase 0
  std::vector<std::uint8_t> cells;    // columns x rows cells (rows 26 here), character and attribute
  int cursorColumn, cursorRow;        // row 25 (0-based) parks the cursor
  std::vector<std::uint8_t> written;  // one byte a cell; empty: every cell written
  std::uint16_t cursorShape = 0x0607;
  std::uint8_t border = 1;
  int columns = 80, rows = 25;
  bool monochrome = false;
};

extern const char* const Phases[5];

std::vector<Frame> MakeSession();

// The page view of a frame, as the console hands it to the presenter.
terminal::PageView ViewOf(const Frame& frame);

// A recorded session; empty when the file cannot be read.
std::vector<Frame> LoadSession(const std::string& path);
// Appends one frame to a recording.
void AppendFrame(std::string& recording, const terminal::PageView& page);
bool SaveSession(const std::string& path, const std::string& recording);

}  // namespace replay
