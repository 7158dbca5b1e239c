// Drawing a table of screen texts.
#include "shell/screen_table.h"

#include "screen/writer.h"

namespace shell {

void DrawTexts(std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) screen::WriteAt(t.col, t.row, t.attr, t.text);
}

}  // namespace shell
