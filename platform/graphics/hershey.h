// Reader for stroked fonts in the Hershey ".jhf" text format: one glyph per
// line (continued on following lines when long), characters 32 up in order.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace graphics {

struct StrokePoint {
  int x, y;  // font units; y grows downward, capitals' baseline at +9
};

struct StrokeGlyph {
  int left = 0, right = 0;                        // advance bounds in font units
  std::vector<std::vector<StrokePoint>> strokes;  // pen-down polylines
};

struct StrokeFont {
  std::vector<StrokeGlyph> glyphs;  // glyphs[c - 32] for characters 32..
  int capTop = 0;                   // top of the capitals (min y of 'H')
};

// Nothing when the text is not in that format.
std::optional<StrokeFont> ParseHershey(std::string_view text);

}  // namespace graphics
