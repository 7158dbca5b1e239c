// The line printer emulation: the carriage and the paper as a small state machine.
#include "platform/printer/page_layout.h"

namespace printer_port {
namespace {

// Bytes pass one at a time through a Carriage, which fills the current page and moves each
// finished one to a list. Between bytes the line stays below PageLineCount and the column below
// PageColumnCount, since a move past an edge wraps or ejects at once; the cell write relies on
// this.
constexpr int TabWidth = 8;

struct Carriage {
  std::vector<Page> pages;
  Page page;
  int line = 0;
  int column = 0;
  bool marked = false;  // something printed on the current page
};

void ClearPage(Page& page) {
  for (auto& row : page.cells) row.fill(' ');
  page.under.clear();
}

// Leaves the column alone, so a line feed off the last line keeps it; form feed resets it itself.
void EjectPage(Carriage& c) {
  c.pages.push_back(c.page);
  ClearPage(c.page);
  c.line = 0;
  c.marked = false;
}

void LineFeed(Carriage& c) {
  if (++c.line == PageLineCount) EjectPage(c);
}

// The carriage reached the right margin: the printer returns and feeds itself.
void WrapIfFull(Carriage& c) {
  if (c.column < PageColumnCount) return;
  c.column = 0;
  LineFeed(c);
}

void Feed(Carriage& c, std::uint8_t byte) {
  switch (byte) {
    case '\r': c.column = 0; return;
    case '\n': LineFeed(c); return;
    case '\f':
      EjectPage(c);
      c.column = 0;
      return;
    case '\t':
      // Column 3 goes to 8, and 8 to 16; from 72 on the result is 80, which wraps.
      c.column = (c.column / TabWidth + 1) * TabWidth;
      WrapIfFull(c);
      return;
    case '\b':
      if (c.column > 0) --c.column;
      return;
    default: break;
  }
  if (byte < 32 || byte == 127) return;
  if (byte != ' ' && byte != 255) {
    std::uint8_t& cell = c.page.cells[c.line][c.column];
    if (cell != ' ') c.page.under.push_back({c.line, c.column, cell});
    cell = byte;
    c.marked = true;
  }
  ++c.column;
  WrapIfFull(c);
}

}  // namespace

std::vector<Page> LayOutPages(std::string_view bytes) {
  Carriage c;
  ClearPage(c.page);
  for (char ch : bytes) Feed(c, static_cast<std::uint8_t>(ch));
  // Tests marks, not position: trailing line feeds add no sheet.
  if (c.marked) c.pages.push_back(c.page);
  return c.pages;
}

std::vector<std::string> PageLines(const Page& page) {
  std::vector<std::string> lines;
  for (const auto& row : page.cells) {
    std::string text(row.begin(), row.end());
    // For a blank row npos + 1 wraps to 0, which erases everything.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  return lines;
}

}  // namespace printer_port
