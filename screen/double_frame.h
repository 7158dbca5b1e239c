// The double-line frame of the chooser window and of the removal question.
#pragma once

namespace screen {

// Code page 437 double lines: corners at (x1, y1) and (x2, y2), the sides
// on the rows between them.
void DrawDoubleFrame(int x1, int y1, int x2, int y2, int attr);

}  // namespace screen
