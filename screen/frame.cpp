// Drawing a frame, one text per row and side.
#include "screen/frame.h"

#include <string>

#include "screen/writer.h"

namespace screen {

// Builds the two horizontal edges as whole strings and the sides cell by cell, leaving the inside
// as it was. DrawDoubleFrame only supplies DoubleLines. x2 must exceed x1, or the rule's unsigned
// length wraps around.
void DrawFrame(int x1, int y1, int x2, int y2, int attr, const BoxLines& lines) {
  const std::string rule(static_cast<std::size_t>(x2 - x1 - 1), lines.horizontal);
  WriteAt(x1, y1, attr, lines.topLeft + rule + lines.topRight);
  for (int row = y1 + 1; row < y2; ++row) {
    WriteAt(x1, row, attr, std::string(1, lines.vertical));
    WriteAt(x2, row, attr, std::string(1, lines.vertical));
  }
  WriteAt(x1, y2, attr, lines.bottomLeft + rule + lines.bottomRight);
}

void DrawDoubleFrame(int x1, int y1, int x2, int y2, int attr) { DrawFrame(x1, y1, x2, y2, attr, DoubleLines); }

}  // namespace screen
