// The chooser-style frame and the highlight bar with its navigation keys.
#include "screen/list_window.h"

#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace screen {
namespace {

// Draws the chooser's frame and walks a highlight bar over a list that the caller owns.
// NavigateBar breaks a key into single BarUp or BarDown steps, and each step repaints lines
// through the window's drawLine. The position lives in the caller's line and row, which change
// together in place.
constexpr int WindowRight = 74;
constexpr int ScrolledInAttr = 15;
// PgUp and PgDn move this many lines.
constexpr int PageMoves = 13;

// clang-format off
constexpr ScreenText FrameTexts[] = {
    {17, 2, attr::YellowOnBlue, "( )ersonal ( )nner ( )otivational ( )bjectives"},
    {18, 2, attr::LightRedOnBlue, "P"},
    {29, 2, attr::LightRedOnBlue, "I"},
    {37, 2, attr::LightRedOnBlue, "M"},
    {52, 2, attr::LightRedOnBlue, "O"},
};
// clang-format on

// clang-format off
constexpr ScreenText LegendTexts[] = {
    {28, 13, attr::YellowOnBlack, "Loading!  Please Wait..."},
    {19, 24, attr::WhiteOnBlue, "Use The Arrow Keys To Highlight The Client"},
    {28, 25, attr::WhiteOnBlue, "Then Press The        Key"},
    {43, 25, attr::YellowOnBlue, "RETURN"},
};
// clang-format on

}  // namespace

void DrawBar(const BarWindow& window, int line, int row) {
  window.drawLine(line, row, ListBarAttr);
  ParkCursor();
}

void ChooserFrame() {
  console::ConsoleClear();
  DrawTexts(FrameTexts);
  // The fill covers the frame's own cells and the row of the loading text, so both are drawn after
  // it.
  FillWindow(6, 6, 75, 21, 7);
  DrawDoubleFrame(6, 6, 75, 21, 14);
  DrawTexts(LegendTexts);
  ParkCursor();
}

void BarUp(const BarWindow& window, int& line, int& row) {
  // The old line loses the bar before any scroll, otherwise a highlighted copy would move along
  // with the text.
  window.drawLine(line, row, ListLineAttr);
  --line;
  --row;
  if (row < ListTopRow) {
    ScrollDown(window.scrollLeft, ListTopRow, WindowRight, ListBottomRow, ScrolledInAttr, 1);
    row = ListTopRow;
  }
  DrawBar(window, line, row);
}

void BarDown(const BarWindow& window, int& line, int& row) {
  window.drawLine(line, row, ListLineAttr);
  ++line;
  ++row;
  if (row > ListBottomRow) {
    ScrollUp(window.scrollLeft, ListTopRow, WindowRight, ListBottomRow, ScrolledInAttr, 1);
    row = ListBottomRow;
  }
  DrawBar(window, line, row);
}

bool IsNavigationKey(std::uint8_t key) {
  return key == keys::Home || key == keys::Up || key == keys::PgUp || key == keys::End || key == keys::Down ||
         key == keys::PgDn;
}

// Gives true for keys that do not navigate, so NavigateBar tests IsNavigationKey first.
bool NavigationAllowed(std::uint8_t key, int current, int last) {
  bool up = key == keys::Home || key == keys::Up || key == keys::PgUp;
  bool down = key == keys::End || key == keys::Down || key == keys::PgDn;
  if (up && current == 1) return false;
  if (down && current == last) return false;
  return true;
}

void NavigateBar(const BarWindow& window, std::uint8_t key, int last, int& line, int& row) {
  if (!IsNavigationKey(key) || !NavigationAllowed(key, line, last)) return;
  switch (key) {
    case keys::Home:
      while (line > 1) BarUp(window, line, row);
      break;
    case keys::Up:
      if (line > 1) BarUp(window, line, row);
      break;
    case keys::PgUp:
      for (int i = 0; i < PageMoves; ++i)
        if (line > 1) BarUp(window, line, row);
      break;
    case keys::End:
      while (line < last) BarDown(window, line, row);
      break;
    case keys::Down:
      if (line < last) BarDown(window, line, row);
      break;
    case keys::PgDn:
      for (int i = 0; i < PageMoves; ++i)
        if (line < last) BarDown(window, line, row);
      break;
    default: break;
  }
}

}  // namespace screen
