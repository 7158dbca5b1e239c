// Frames of code page 437 box characters: the single-line box of the question
// screen, the double-line frame of the chooser window and of the removal question.
#pragma once

namespace screen {

struct BoxLines {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
inline constexpr BoxLines SingleLines{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
inline constexpr BoxLines DoubleLines{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};

// Corners at (x1, y1) and (x2, y2), the sides on the rows between them.
void DrawFrame(int x1, int y1, int x2, int y2, int attr, const BoxLines& lines);
void DrawDoubleFrame(int x1, int y1, int x2, int y2, int attr);

}  // namespace screen
