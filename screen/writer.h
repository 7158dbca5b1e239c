// The direct-video screen writer: texts with an attribute straight into the
// text page, window blanking and scrolling through the video BIOS, cell runs
// saved and restored, and the border colour. Snow-free on colour adapters.
#pragma once
#include <cstdint>
#include <string_view>

namespace screen {

// Screen state, written only by InitScreen. Before it runs each word holds the
// monochrome defaults; InitScreen replaces only the low byte of the first three.
extern std::uint16_t VideoMode;
extern std::uint16_t ActivePage;
extern std::uint16_t ScreenColumns;
extern std::uint16_t CursorShape;
extern std::uint16_t VideoSegment;

void InitScreen();

// Columns and rows count from 1. Texts are code page 437 bytes, stored as they
// are (control codes show as their glyphs); a text that passes the last column
// goes on at the first column of the next row. Cells outside the text page
// (before its first cell or past its hidden 26th row) are dropped.
void WriteAt(int col, int row, int attr, std::string_view text);
void FillWindow(int x1, int y1, int x2, int y2, int attr);
void ScrollUp(int x1, int y1, int x2, int y2, int attr, int lines);
void ScrollDown(int x1, int y1, int x2, int y2, int attr, int lines);
// The buffer holds count cells of two bytes (character, attribute).
void SaveCells(int col, int row, int count, std::uint8_t* buffer);
void RestoreCells(int col, int row, int count, const std::uint8_t* buffer);
void SetBorder(int colour);

// The byte offset in the text page of the cell at column col0, row row0
// (both from 0), for the current row width.
long CellOffset(int col0, int row0);

}  // namespace screen
