// How a PC colour should reach a terminal, for checking what the presenter
// sent: the exact VGA colour, and its ANSI colour number written out here
// rather than taken from the presenter's own table.
#pragma once
#include "platform/vga_palette.h"

namespace pccolour {

// The exact VGA colour of PC colour 0..15.
inline vga::Rgb Exact(int colour) { return vga::Palette[colour & 15]; }

// The ANSI colour number 0..7 of PC colour 0..7: the PC's blue and red, and
// its cyan and brown, trade places.
inline int AnsiNumber(int colour) {
  constexpr int Numbers[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Numbers[colour & 7];
}

}  // namespace pccolour
