// Reading the emulated text page in tests: cells, texts and attributes at
// 1-based columns and rows of the active page, the cursor and the border.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace page {

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

Cell At(int col, int row);
// length characters from (col, row) on, running on into the next rows.
std::string Text(int col, int row, int length);
// The whole row, as its bytes.
std::string Row(int row);
// True when every one of the length cells from (col, row) has this attribute.
bool AttrRun(int col, int row, int length, std::uint8_t attr);

// Checks that text stands at (col, row) in attr, cell by cell.
::testing::AssertionResult Shows(int col, int row, std::uint8_t attr, std::string_view text);
// Checks that every cell of the rectangle is a blank in attr.
::testing::AssertionResult Blank(int x1, int y1, int x2, int y2, std::uint8_t attr);

struct Cursor {
  int col;  // 1-based, of the active page
  int row;
  std::uint16_t shape;
};
Cursor HardwareCursor();
std::uint8_t Border();

// Whole page as text, for failure messages.
std::string Dump();

// Expects the screen table: each entry a text at its column, row and attribute.
struct Entry {
  int col;
  int row;
  std::uint8_t attr;
  std::string_view text;
};
template <std::size_t N>
void ExpectTable(const Entry (&entries)[N]) {
  for (const Entry& e : entries) EXPECT_TRUE(Shows(e.col, e.row, e.attr, e.text)) << Dump();
}

}  // namespace page
