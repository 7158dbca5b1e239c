// Drawing the double-line frame, one text per row and side.
#include "screen/double_frame.h"

#include <string>

#include "screen/writer.h"

namespace screen {

// Draws the top edge, then both sides row by row, then the bottom edge, through WriteAt in one
// attribute; the inside is left untouched. x2 must exceed x1, as the rule's length x2 - x1 - 1
// becomes an unsigned size: columns 6 to 75 give 68 characters.
void DrawDoubleFrame(int x1, int y1, int x2, int y2, int attr) {
  constexpr char TopLeft = static_cast<char>(201);
  constexpr char Horizontal = static_cast<char>(205);
  constexpr char TopRight = static_cast<char>(187);
  constexpr char Vertical = static_cast<char>(186);
  constexpr char BottomLeft = static_cast<char>(200);
  constexpr char BottomRight = static_cast<char>(188);
  const std::string rule(static_cast<std::size_t>(x2 - x1 - 1), Horizontal);
  screen::WriteAt(x1, y1, attr, TopLeft + rule + TopRight);
  for (int row = y1 + 1; row < y2; ++row) {
    screen::WriteAt(x1, row, attr, std::string(1, Vertical));
    screen::WriteAt(x2, row, attr, std::string(1, Vertical));
  }
  screen::WriteAt(x1, y2, attr, BottomLeft + rule + BottomRight);
}

}  // namespace screen
