// Drawing a table of screen texts.
#include "screen/screen_table.h"

#include "screen/writer.h"

namespace screen {

void DrawTexts(std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) WriteAt(t.col, t.row, t.attr, t.text);
}

}  // namespace screen
