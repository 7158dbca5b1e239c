// A screen's fixed texts as a table of {column, row, attribute, text}, drawn
// in one loop, so that a screen function reads like its description.
#pragma once
#include <span>
#include <string_view>

namespace screen {

struct ScreenText {
  int col;
  int row;
  int attr;
  std::string_view text;
};

void DrawTexts(std::span<const ScreenText> texts);

}  // namespace screen
