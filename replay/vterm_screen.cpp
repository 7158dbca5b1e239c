// libvterm as the reference terminal for the presenter's fidelity tests and benchmark.
#include "replay/vterm_screen.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/terminal/colours.h"

namespace terminal_test {
namespace {

using terminal::ColourMode;

// libvterm calls this while it parses input; user is the VtScreen that VtOpen registered. Cursor
// visibility is kept here for VtCompare to read later. Returning 1 reports the property as
// handled.
int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtScreen*>(user)->cursorVisible = value->boolean;
  return 1;
}

// The slots are positional, and settermprop is the fourth. libvterm keeps the pointer rather than
// a copy, so the table has to outlive every open screen.
const VTermScreenCallbacks Callbacks = {nullptr, nullptr, nullptr, SetTermProp, nullptr, nullptr, nullptr, nullptr};

// What a colour should read as in libvterm for a PC colour in this mode.
bool ColourIs(const VTermColor& got, int pc, ColourMode mode) {
  if (mode == ColourMode::TrueColour) {
    terminal::Rgb want = VgaColour(pc);
    return VTERM_COLOR_IS_RGB(&got) && got.rgb.red == want.r && got.rgb.green == want.g && got.rgb.blue == want.b;
  }
  if (!VTERM_COLOR_IS_INDEXED(&got)) return false;
  if (mode == ColourMode::Palette256) return got.indexed.idx == terminal::Nearest256(pc);
  // Bit 3 is the intensity and stays in place, while the low three bits are renumbered: PC colour
  // 9 gives 8 + AnsiNumber(1) = 12.
  return got.indexed.idx == (pc & 8) + AnsiNumber(pc & 7);
}

// The default test comes first because a default colour in libvterm also carries an indexed or RGB
// type, and would otherwise be described as that.
std::string Describe(const VTermColor& c) {
  char text[40];
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&c)) std::snprintf(text, sizeof(text), "index %d", c.indexed.idx);
  else std::snprintf(text, sizeof(text), "rgb %02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  return text;
}

// Checks one terminal cell against what it should show; appends to `errors`.
void CheckCell(const VtScreen& vt, int row, int col, char32_t glyph, std::uint8_t attribute, bool border,
               ColourMode mode, std::string& errors, int& count) {
  VTermScreenCell cell;
  vterm_screen_get_cell(vt.screen, VTermPos{row, col}, &cell);
  char32_t got = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  // A blank shows no foreground, so its foreground colour, bold and blink are not compared;
  // background, reverse and underline still are.
  bool blank = glyph == U' ';
  std::string problem;
  if (got != glyph) problem += " glyph";
  if (mode == ColourMode::Monochrome) {
    bool invisible = false;
    terminal::Pen pen = terminal::PenOf(attribute, mode, invisible);
    if (border) pen = terminal::Pen{};
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || (!blank && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))) problem += " colour";
    if (cell.attrs.reverse != ((pen.flags & terminal::Reverse) != 0)) problem += " reverse";
    if ((cell.attrs.underline != 0) != ((pen.flags & terminal::Underline) != 0)) problem += " underline";
    if (!blank && cell.attrs.bold != ((pen.flags & terminal::Bold) != 0)) problem += " bold";
    if (!blank && cell.attrs.blink != ((pen.flags & terminal::Blink) != 0)) problem += " blink";
  } else {
    // For the border, attribute is a plain colour number in the low four bits. For a page cell,
    // bits 4 to 6 are the background and bit 7 is blink: 0x9E is background 1, foreground 14,
    // blinking.
    int bg = border ? attribute & 15 : (attribute >> 4) & 7;
    int fg = attribute & 15;
    if (mode == ColourMode::Ansi8) {
      bool invisible = false;
      terminal::Pen pen = terminal::PenOf(attribute, mode, invisible);
      // Only eight background colours are expected in this mode, so border colour 9 is looked for
      // as 1.
      if (border) bg &= 7;
      fg = pen.fg;
      if (!blank && cell.attrs.bold != ((pen.flags & terminal::Bold) != 0)) problem += " bold";
    }
    if (!ColourIs(cell.bg, bg, mode)) problem += " background " + Describe(cell.bg);
    if (!blank && !ColourIs(cell.fg, fg, mode)) problem += " foreground " + Describe(cell.fg);
    if (!blank && cell.attrs.blink != ((attribute & 0x80) != 0)) problem += " blink";
    if (cell.attrs.reverse || cell.attrs.underline) problem += " rendition";
  }
  if (problem.empty()) return;
  // Every differing cell is counted but only the first five are described; VtCompare uses the
  // count for its closing total.
  if (++count <= 5) {
    char where[96];
    std::snprintf(where, sizeof(where), "row %d col %d (want U+%04X attr %02X, got U+%04X):", row + 1, col + 1,
                  static_cast<unsigned>(glyph), attribute, static_cast<unsigned>(got));
    errors += where + problem + "\n";
  }
}

}  // namespace

void VtOpen(VtScreen& vt, int columns, int rows) {
  vt.vt = vterm_new(rows, columns);
  vt.rows = rows;
  vt.columns = columns;
  vterm_set_utf8(vt.vt, 1);
  vt.screen = vterm_obtain_screen(vt.vt);
  // libvterm holds the address of vt from here on, so the VtScreen must stay where it is while
  // open. The callbacks go in before the reset so that the cursor state it announces reaches
  // cursorVisible.
  vterm_screen_set_callbacks(vt.screen, &Callbacks, &vt);
  vterm_screen_reset(vt.screen, 1);
}

// The screen belongs to the VTerm and is freed with it, so vt.screen must not be used afterwards.
// A second call does nothing.
void VtClose(VtScreen& vt) {
  if (vt.vt) vterm_free(vt.vt);
  vt.vt = nullptr;
}

void VtResize(VtScreen& vt, int columns, int rows) {
  vterm_set_size(vt.vt, rows, columns);
  vt.rows = rows;
  vt.columns = columns;
}

void VtFeed(VtScreen& vt, const std::string& bytes) { vterm_input_write(vt.vt, bytes.data(), bytes.size()); }

char32_t VtGlyph(const VtScreen& vt, int row, int col) {
  VTermScreenCell cell;
  vterm_screen_get_cell(vt.screen, VTermPos{row, col}, &cell);
  return cell.chars[0] == 0 ? U' ' : cell.chars[0];
}

// An odd spare row goes below the page: 30 rows around a 25-row page give origin 2, leaving 3
// underneath. A screen no larger than the page gives 0.
int VtOriginRow(const VtScreen& vt, int pageRows) { return vt.rows > pageRows ? (vt.rows - pageRows) / 2 : 0; }
int VtOriginColumn(const VtScreen& vt, int pageColumns) {
  return vt.columns > pageColumns ? (vt.columns - pageColumns) / 2 : 0;
}

std::string VtCompare(const VtScreen& vt, const terminal::PageView& page, ColourMode mode) {
  if (page.monochrome) mode = ColourMode::Monochrome;
  std::string errors;
  int count = 0;
  const int top = VtOriginRow(vt, page.rows), left = VtOriginColumn(vt, page.columns);
  for (int r = 0; r < page.rows; ++r) {
    for (int c = 0; c < page.columns; ++c) {
      int i = r * page.columns + c;
      if (page.written && !page.written[i]) continue;
      std::uint8_t code = page.cells[2 * i], attribute = page.cells[2 * i + 1];
      terminal::Cell want = terminal::CellOf(code, attribute, mode);
      CheckCell(vt, top + r, left + c, want.glyph, attribute, false, mode, errors, count);
    }
  }
  bool whole = page.written == nullptr;
  // Stops at the first unwritten cell, or turns whole true at the last one, which ends the loop
  // before it reads past the array.
  for (int i = 0; !whole && page.written[i]; ++i) whole = i + 1 == page.rows * page.columns;
  // The surround is checked only once the whole page has been written.
  if (whole) {
    for (int r = 0; r < vt.rows; ++r) {
      for (int c = 0; c < vt.columns; ++c) {
        bool onPage = r >= top && r < top + page.rows && c >= left && c < left + page.columns;
        if (!onPage) CheckCell(vt, r, c, U' ', page.border, true, mode, errors, count);
      }
    }
  }
  // Bits 5 and 6 of the shape's high byte equal to 01 switch the cursor off: 0x2000 hides it,
  // 0x0607 shows it. A cursor parked beyond the page also counts as hidden.
  bool wantCursor =
      page.cursorRow < page.rows && page.cursorColumn < page.columns && ((page.cursorShape >> 8) & 0x60) != 0x20;
  if (vt.cursorVisible != wantCursor) errors += "cursor visibility differs\n";
  if (wantCursor) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt.vt), &pos);
    if (pos.row != top + page.cursorRow || pos.col != left + page.cursorColumn) errors += "cursor position differs\n";
  }
  if (count > 5) errors += "... " + std::to_string(count) + " cells differ\n";
  return errors;
}

terminal::Rgb VgaColour(int colour) { return vga::Palette[colour & 15]; }

// This swaps bits 0 and 2, since blue is the low bit on the PC and red is in ANSI: 3 (011) becomes
// 6 (110), and 5 (101) stays 5.
int AnsiNumber(int colour) {
  constexpr int Numbers[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Numbers[colour & 7];
}

}  // namespace terminal_test
