// One fixed session of screen changes, as PIMO's screens make them, frame by frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench_terminal {

struct Frame {
  int phase;                        // index into kPhases
  std::vector<std::uint8_t> cells;  // 80 x 26 cells, character and attribute
  int cursorColumn, cursorRow;      // row 25 (0-based) parks the cursor
};

extern const char* const kPhases[5];

std::vector<Frame> MakeSession();

}  // namespace bench_terminal
