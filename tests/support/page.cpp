// Reading the emulated text page in tests.
#include "tests/support/page.h"

#include "screen/console.h"
#include "screen/video.h"

namespace page {
namespace {
// Turns a 1-based column and row into a byte offset in video memory, where a cell takes two bytes,
// the character and then its attribute. On an 80-column page, column 3 of row 2 lies (80 + 2) * 2
// = 164 bytes past the page's start. The cell readers all depend on this offset, and none of them
// checks its coordinates, so callers must stay on the page. The checks stop at the first wrong
// cell and describe it.
std::size_t CellIndex(int col, int row) {
  return video::ActivePageOffset() + (static_cast<std::size_t>(row - 1) * video::PageColumns() + (col - 1)) * 2;
}
}  // namespace

Cell At(int col, int row) {
  std::size_t i = CellIndex(col, row);
  return {video::Memory[i], video::Memory[i + 1]};
}

std::string Text(int col, int row, int length) {
  std::string out;
  std::size_t i = CellIndex(col, row);
  for (int k = 0; k < length; ++k) out += static_cast<char>(video::Memory[i + 2 * k]);
  return out;
}

std::string Row(int row) { return Text(1, row, video::PageColumns()); }

bool AttrRun(int col, int row, int length, std::uint8_t attr) {
  std::size_t i = CellIndex(col, row);
  for (int k = 0; k < length; ++k)
    if (video::Memory[i + 2 * k + 1] != attr) return false;
  return true;
}

::testing::AssertionResult Shows(int col, int row, std::uint8_t attr, std::string_view text) {
  std::size_t i = CellIndex(col, row);
  for (std::size_t k = 0; k < text.size(); ++k) {
    std::uint8_t ch = video::Memory[i + 2 * k];
    std::uint8_t at = video::Memory[i + 2 * k + 1];
    // The cast matters for codes above 127: where char is signed, such a character would be
    // negative and never equal the byte from memory.
    if (ch != static_cast<std::uint8_t>(text[k]) || at != attr) {
      // Column and row are those of the text's start, and k counts cells from there: column 5 with
      // +3 means the cell at column 8.
      return ::testing::AssertionFailure()
             << "at column " << col << " row " << row << " (+" << k << "): expected '" << text << "' in attr "
             << int(attr) << ", found char " << int(ch) << " attr " << int(at) << "; row reads '" << Row(row) << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Blank(int x1, int y1, int x2, int y2, std::uint8_t attr) {
  // Both corners belong to the rectangle.
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) {
      Cell cell = At(c, r);
      if (cell.ch != ' ' || cell.attr != attr)
        return ::testing::AssertionFailure() << "cell " << c << "," << r << " is char " << int(cell.ch) << " attr "
                                             << int(cell.attr) << ", expected blank in " << int(attr);
    }
  return ::testing::AssertionSuccess();
}

Cursor HardwareCursor() {
  // The cursor is kept per page and counted from 0, hence the + 1 below.
  std::uint8_t p = video::Bios.activePage;
  return {video::Bios.cursorColumn[p] + 1, video::Bios.cursorRow[p] + 1, video::Bios.cursorShape};
}

std::uint8_t Border() { return video::Bios.border; }

std::string Dump() {
  // The leading newline puts the page's first row on a line of its own in a failure message.
  std::string out(1, '\n');
  out += console::DumpPage();
  return out;
}

}  // namespace page
