// A headless terminal (libvterm) that takes the presenter's bytes, and a check
// that every visible cell shows what the text page holds.
#pragma once
#include <cstdint>
#include <string>

#include <vterm.h>

#include "platform/terminal/presenter.h"

namespace terminal_test {

struct VtScreen {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  int rows = 0, columns = 0;
};

void VtOpen(VtScreen& vt, int columns, int rows);
void VtClose(VtScreen& vt);
void VtResize(VtScreen& vt, int columns, int rows);
void VtFeed(VtScreen& vt, const std::string& bytes);
// The character libvterm shows at (row, col); an erased cell reads as a blank.
char32_t VtGlyph(const VtScreen& vt, int row, int col);

// The terminal cell of the page's top-left: the page sits centred in a larger screen.
int VtOriginRow(const VtScreen& vt, int pageRows);
int VtOriginColumn(const VtScreen& vt, int pageColumns);

// Compares every cell of the page (and the overscan around it) with the screen, the
// page at its origin.
// Returns "" when they agree, otherwise a description of the first few differences.
std::string VtCompare(const VtScreen& vt, const terminal::PageView& page, terminal::ColourMode mode);

// How a PC colour should reach a terminal, written out here rather than taken
// from the presenter's own tables: the exact VGA colour of PC colour 0..15, and
// the ANSI colour number of PC colour 0..7 (the PC's blue and red, and its cyan
// and brown, trade places).
terminal::Rgb VgaColour(int colour);
int AnsiNumber(int colour);

}  // namespace terminal_test
