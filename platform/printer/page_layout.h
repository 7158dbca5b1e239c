// The line printer emulation: a byte stream laid out on pages the way a
// 10 characters per inch, 6 lines per inch printer on 11-inch forms puts it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printer_port {

inline constexpr int PageColumnCount = 80;
inline constexpr int PageLineCount = 66;

// A character that a later one printed over in the same cell.
struct Overstrike {
  int line;
  int column;
  std::uint8_t byte;
};

// One sheet: the last byte printed in each cell, a blank where nothing was
// printed, and the characters printed under them, as paper keeps both.
struct Page {
  std::array<std::array<std::uint8_t, PageColumnCount>, PageLineCount> cells;
  std::vector<Overstrike> under;
};

// CR returns to column 1, LF moves down a line, FF starts a new page, a line
// wraps after its 80th character, and line 67 is line 1 of the next page.
// HT moves to the next multiple of 8 columns, BS back one column; the other
// control bytes and DEL print nothing. A character printed into a cell that
// holds one goes on top of it (a blank prints nothing). A page is ejected by FF or by running
// off its end; a last page with nothing on it is not a page.
std::vector<Page> LayOutPages(std::string_view bytes);

// The 66 lines of a page as bytes (the top character of each cell), trailing
// blanks removed.
std::vector<std::string> PageLines(const Page& page);

}  // namespace printer_port
