// The framed list window that the client chooser and the report viewer share:
// the frame itself, and a highlight bar walked over lines 1..last of a list
// shown in rows 7..20, one line a step, scrolling the window at its edges.
#pragma once
#include <cstdint>
#include <functional>

namespace screen {

inline constexpr int ListTopRow = 7;
inline constexpr int ListBottomRow = 20;
inline constexpr int ListTextColumn = 8;
inline constexpr int ListLineAttr = 7;
inline constexpr int ListBarAttr = 112;

// The title row, the framed window and the chooser's legend, on a cleared screen.
void ChooserFrame();

// How a list is walked: the left edge of the scrolled area, and how one of
// its lines is drawn on a row in an attribute.
struct BarWindow {
  int scrollLeft = ListTextColumn;
  std::function<void(int line, int row, int attr)> drawLine;
};

// The bar one line up or down; line is the list line under it, row its row.
// The bar on that line and row, the cursor parked.
void DrawBar(const BarWindow& window, int line, int row);
void BarUp(const BarWindow& window, int& line, int& row);
void BarDown(const BarWindow& window, int& line, int& row);

bool IsNavigationKey(std::uint8_t key);
// Whether a navigation key (the second code of an extended key) may move from
// current: not up from the first line, not down from the last.
bool NavigationAllowed(std::uint8_t key, int current, int last);
// Home, Up, PgUp, End, Down or PgDn over lines 1..last, where allowed; each
// line passed is its own step on the screen. Any other key does nothing.
void NavigateBar(const BarWindow& window, std::uint8_t key, int last, int& line, int& row);

}  // namespace screen
