// Presenter: diffs the page against the terminal model and writes the changes
// with cheap cursor moves, minimal SGR, erases and scroll-region moves.
#include "platform/terminal/presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal/narrow_glyphs.h"

namespace terminal {
namespace {

// Longest run of unchanged cells considered for rewriting instead of a cursor move.
constexpr int MaxGap = 8;

ColourMode ModeOf(const Presenter& p) { return p.monochrome ? ColourMode::Monochrome : p.facts.mode; }

// "Esc [ n X", leaving n out when it is 1 (the default).
void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

// A quick filter for equal rows (a match is confirmed byte for byte), taken
// eight bytes at a time.
std::uint64_t HashRow(const std::uint8_t* bytes, int count) {
  std::uint64_t h = 1469598103934665603ull;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < count; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool IsBlank(const Cell& c) { return c.glyph == U' '; }

// Blank cells that an erase can produce: the background alone decides how they look.
bool Erasable(const Presenter& p, const Cell& c) {
  if (!IsBlank(c)) return false;
  if (ModeOf(p) == ColourMode::Monochrome) return (c.pen.flags & (Underline | Reverse)) == 0;
  return p.facts.backColourErase;
}

// The pen to draw a cell with: a blank keeps whatever foreground and flags
// that do not show on it, so no SGR is spent on them.
Pen PenFor(ColourMode mode, bool penKnown, const Pen& pen, const Cell& c) {
  Pen want = c.pen;
  if (IsBlank(c) && penKnown) {
    if (mode == ColourMode::Monochrome) {
      want.flags = (c.pen.flags & (Underline | Reverse)) | (pen.flags & (Bold | Blink));
    } else {
      want.fg = pen.fg;
      want.flags = pen.flags;
    }
  }
  return want;
}

Pen PenFor(const Presenter& p, const Cell& c) { return PenFor(ModeOf(p), p.penKnown, p.pen, c); }

void SetPen(Presenter& p, std::string& out, const Pen& want) {
  AppendPenChange(out, p.penKnown ? &p.pen : nullptr, want, ModeOf(p));
  p.pen = want;
  p.penKnown = true;
}

// The cheapest way from the known cursor position to terminal cell (row, col).
void MoveTo(Presenter& p, std::string& out, int row, int col) {
  if (p.cursorRow == row && p.cursorCol == col) return;
  std::string& best = p.scratch;
  best.clear();
  // Home is "Esc [ H"; a move to the first column needs no column.
  AppendCursorPosition(best, row == 0 && col == 0 ? -1 : row, col == 0 ? -1 : col);
  auto consider = [&best](const std::string& s) {
    if (s.size() < best.size()) best = s;
  };
  std::string s;
  if (p.cursorRow == row) {
    if (col == 0) consider("\r");
    s.clear();
    AppendNumber(s.append("\x1b["), col + 1);
    consider(s + "G");
    if (p.cursorCol >= 0 && col > p.cursorCol) {
      s.clear();
      AppendCsi(s, col - p.cursorCol, 'C');
      consider(s);
    } else if (p.cursorCol >= 0 && col < p.cursorCol) {
      int back = p.cursorCol - col;
      if (back <= 3) consider(std::string(back, '\b'));
      s.clear();
      AppendCsi(s, back, 'D');
      consider(s);
    }
  } else if (p.cursorRow >= 0) {
    if (col == 0 && row == p.cursorRow + 1) consider("\r\n");
    if (p.cursorCol == col) {
      s.clear();
      if (row > p.cursorRow) {
        int down = row - p.cursorRow;
        if (down <= 3) consider(std::string(down, '\n'));
        AppendCsi(s, down, 'B');
      } else {
        AppendCsi(s, p.cursorRow - row, 'A');
      }
      consider(s);
      s.clear();
      AppendNumber(s.append("\x1b["), row + 1);
      consider(s + "d");
    }
  }
  out += best;
  p.cursorRow = row;
  p.cursorCol = col;
}

// The same for a page cell, wherever the page sits in the window.
void MoveToCell(Presenter& p, std::string& out, int row, int col) {
  MoveTo(p, out, row + p.originRow, col + p.originCol);
}

void AdvanceCursor(Presenter& p) {
  ++p.cursorCol;
  // Past the last column the terminal waits to wrap: only an explicit move is safe.
  if (p.cursorCol >= p.facts.columns) p.cursorCol = -1;
}

// Switches the terminal's line-drawing set on or off; the first time (and after
// a redraw) it sets the set up too.
void UseLineDrawing(Presenter& p, std::string& out, bool on) {
  if (p.lineDrawingShown == (on ? 1 : 0)) return;
  if (p.lineDrawingShown < 0) out += p.facts.lineDrawingSetUp;
  out += on ? p.facts.lineDrawingOn : p.facts.lineDrawingOff;
  p.lineDrawingShown = on ? 1 : 0;
}

// One cell's glyph: UTF-8, or one byte of the locale's set, the line-drawing
// set or ASCII. Every byte but the line-drawing set's own goes out with that
// set off.
void AppendGlyph(Presenter& p, std::string& out, char32_t glyph) {
  if (p.facts.utf8) {
    cp437::AppendUtf8(out, glyph);
    return;
  }
  NarrowGlyph narrow = NarrowGlyphOf(glyph);
  std::uint8_t own = narrow.code >= 0 ? p.facts.localeBytes[narrow.code] : 0;
  if (own < 0xA0) own = 0;  // 0x80..0x9F would be C1 controls
  char drawn = own == 0 && narrow.lineDrawing > 0 && !p.facts.lineDrawingOn.empty()
                   ? p.facts.lineDrawing[narrow.lineDrawing]
                   : 0;
  if (drawn != 0) {
    UseLineDrawing(p, out, true);
    out += drawn;
  } else {
    if (p.lineDrawingShown != 0 && !p.facts.lineDrawingOff.empty()) UseLineDrawing(p, out, false);
    out += own != 0 ? static_cast<char>(own) : narrow.ascii;
  }
}

void WriteCell(Presenter& p, std::string& out, int row, int col, const Cell& c) {
  SetPen(p, out, PenFor(p, c));
  AppendGlyph(p, out, c.glyph);
  p.shown[row * p.columns + col] = c;
  AdvanceCursor(p);
}

// Bytes that rewriting cells [from, to) of the target row would cost.
int RewriteCost(Presenter& p, const Cell* row, int from, int to) {
  Pen pen = p.pen;
  bool known = p.penKnown;
  int cost = 0;
  for (int c = from; c < to; ++c) {
    if (row[c].glyph == UnknownGlyph) return 1 << 20;
    Pen want = PenFor(ModeOf(p), known, pen, row[c]);
    if (!known || !(want == pen)) {
      p.scratch.clear();
      AppendPenChange(p.scratch, known ? &pen : nullptr, want, ModeOf(p));
      cost += static_cast<int>(p.scratch.size());
      pen = want;
      known = true;
    }
    char32_t g = row[c].glyph;
    cost += g < 0x80 || !p.facts.utf8 ? 1 : g < 0x800 ? 2 : 3;
  }
  return cost;
}

// Bytes of the cheapest cursor move from the current position to page cell (row, col).
int MoveCost(Presenter& p, int row, int col) {
  int savedRow = p.cursorRow, savedCol = p.cursorCol;
  std::string probe;
  MoveToCell(p, probe, row, col);
  p.cursorRow = savedRow;
  p.cursorCol = savedCol;
  return static_cast<int>(probe.size());
}

// Writes the differing cells of one row.
void DrawRow(Presenter& p, std::string& out, int row, const Cell* want, std::uint8_t border) {
  Cell* have = &p.shown[row * p.columns];
  const int cols = p.columns;
  auto differs = [&](int c) { return want[c].glyph != UnknownGlyph && !(want[c] == have[c]); };
  int c = 0;
  while (c < cols) {
    if (!differs(c)) {
      ++c;
      continue;
    }
    MoveToCell(p, out, row, c);
    // A run of erasable blanks: EL to the end of the row, or ECH.
    if (Erasable(p, want[c])) {
      int end = c;
      while (end < cols && want[end] == want[c]) ++end;
      int length = end - c;
      bool toRowEnd = end == cols && (p.facts.columns == cols + p.originCol || p.overscanActive);
      bool useEl = toRowEnd && length > 3;
      bool useEch = !useEl && length > 9 && p.facts.eraseCharacters;
      if (useEl || useEch) {
        SetPen(p, out, PenFor(p, want[c]));
        if (useEl) {
          out += "\x1b[K";
          // The overscan to the right went too; it stays right when the colours agree.
          if (p.facts.columns > cols + p.originCol)
            p.rightShown[row] = p.pen.bg == BorderPen(border, ModeOf(p)).bg ? border : -1;
        } else {
          AppendCsi(out, length, 'X');
        }
        for (int i = c; i < end; ++i) have[i] = want[c];
        c = end;
        continue;
      }
    }
    WriteCell(p, out, row, c, want[c]);
    ++c;
    // Rewrite a short gap of unchanged cells when that is cheaper than moving over it.
    int next = c;
    while (next < cols && next - c <= MaxGap && !differs(next)) ++next;
    if (next < cols && next > c && next - c <= MaxGap && p.cursorCol == c + p.originCol) {
      if (RewriteCost(p, want, c, next) <= MoveCost(p, row, next)) {
        for (; c < next; ++c) WriteCell(p, out, row, c, want[c]);
      }
    }
  }
}

void FillTarget(Presenter& p, const PageView& page, int row) {
  const int cols = p.columns;
  const std::uint8_t* bytes = page.cells + row * cols * 2;
  const std::uint8_t* written = page.written ? page.written + row * cols : nullptr;
  ColourMode mode = ModeOf(p);
  for (int c = 0; c < cols; ++c) {
    if (written && !written[c]) {
      p.target[c] = Cell{};
      continue;
    }
    p.target[c] = CellOf(bytes[2 * c], bytes[2 * c + 1], mode);
  }
}

void Resize(Presenter& p, const PageView& page) {
  p.columns = page.columns;
  p.rows = page.rows;
  p.monochrome = page.monochrome;
  const std::size_t cells = static_cast<std::size_t>(p.columns) * p.rows;
  p.shown.assign(cells, Cell{});
  p.shownBytes.assign(cells * 2, 0);
  p.shownHash.assign(p.rows, 0);
  p.rowValid.assign(p.rows, 0);
  p.leftShown.assign(p.rows, -1);
  p.rightShown.assign(p.rows, -1);
  p.target.assign(p.columns, Cell{});
  p.dirty.assign(p.rows, 0);
  p.full.assign(p.rows, 0);
  p.pageHash.assign(p.rows, 0);
  p.aboveShown = p.belowShown = -1;
}

// The pen the blanks of an erase come out in, when the presenter can choose
// it: monochrome erases in the plain pen; with bce, the border colour while the
// overscan is painted, and a scroll otherwise keeps the background already set.
// False when the blanks take whatever the terminal erases with.
bool ChooseErasePen(const Presenter& p, const PageView& page, bool scrolling, Pen& erase) {
  ColourMode mode = ModeOf(p);
  if (mode == ColourMode::Monochrome) {
    erase = Pen{};
    return true;
  }
  if (!p.facts.backColourErase || (!p.overscanActive && !scrolling)) return false;
  erase = p.overscanActive || !p.penKnown ? BorderPen(page.border, mode) : p.pen;
  erase.fg = 0;
  erase.flags = 0;
  return true;
}

// Clears the terminal; with bce in the border colour so the overscan comes for free.
void ClearScreen(Presenter& p, const PageView& page, std::string& out) {
  Pen erase;
  bool known = ChooseErasePen(p, page, false, erase);
  if (known) {
    SetPen(p, out, erase);
  } else {
    out += "\x1b[0m";
    p.penKnown = false;
  }
  out += "\x1b[H\x1b[2J";
  p.cursorRow = 0;
  p.cursorCol = 0;
  Cell blank = known ? Cell{U' ', erase} : Cell{};
  std::fill(p.shown.begin(), p.shown.end(), blank);
  std::fill(p.rowValid.begin(), p.rowValid.end(), 0);
  int overscan = known && p.overscanActive ? page.border : -1;
  std::fill(p.leftShown.begin(), p.leftShown.end(), overscan);
  std::fill(p.rightShown.begin(), p.rightShown.end(), overscan);
  p.aboveShown = p.belowShown = overscan;
  p.clearFirst = false;
}

void ShowNotice(Presenter& p, std::string& out) {
  if (!p.facts.utf8 && !p.facts.lineDrawingOff.empty()) UseLineDrawing(p, out, false);
  out += "\x1b[0m\x1b[H\x1b[2J";
  p.penKnown = false;
  std::string size = "(it is " + std::to_string(p.facts.columns) + " x " + std::to_string(p.facts.rows) + ")";
  // A window one row short shows the page too: that is the least it needs.
  std::string wanted = "Please enlarge the terminal to " + std::to_string(p.columns) + " x " +
                       std::to_string(std::max(1, p.rows - 1)) + ".";
  const std::string lines[] = {"The terminal is too small.", wanted, size};
  int top = std::max(0, (p.facts.rows - 3) / 2);
  for (int i = 0; i < 3 && top + i < p.facts.rows; ++i) {
    std::string text = lines[i].substr(0, p.facts.columns);
    int col = (p.facts.columns - static_cast<int>(text.size())) / 2;
    AppendCursorPosition(out, top + i, col);
    out += text;
  }
  out += "\x1b[?25l";
  p.cursorVisible = 0;
  p.cursorRow = p.cursorCol = -1;
  p.notice = true;
  p.clearFirst = true;
}

// Moves rows [top, bottom] by n (n > 0: up) with a scroll region and updates the model.
void ScrollRows(Presenter& p, const PageView& page, std::string& out, int top, int bottom, int n) {
  ColourMode mode = ModeOf(p);
  Pen erase;
  bool known = ChooseErasePen(p, page, true, erase);
  if (known) SetPen(p, out, erase);
  int count = n > 0 ? n : -n;
  // The region spans the whole width: the margins beside these rows move with them.
  bool whole = top + p.originRow == 0 && bottom + p.originRow == p.facts.rows - 1;
  if (!whole) {
    out += "\x1b[";
    AppendNumber(out, top + p.originRow + 1);
    out += ';';
    AppendNumber(out, bottom + p.originRow + 1);
    out += 'r';
    p.cursorRow = p.cursorCol = 0;  // setting the region homes the cursor
  }
  if (p.facts.scrollCommands) {
    AppendCsi(out, count, n > 0 ? 'S' : 'T');
  } else if (n > 0) {
    MoveToCell(p, out, bottom, 0);
    out.append(count, '\n');
  } else {
    MoveToCell(p, out, top, 0);
    for (int i = 0; i < count; ++i) out += "\x1bM";
  }
  if (!whole) out += "\x1b[r";
  // Resetting the region homes the cursor; a scroll of the whole screen leaves it
  // where it was, which a line feed may have moved: unknown then.
  p.cursorRow = p.cursorCol = whole ? -1 : 0;

  const int cols = p.columns;
  Cell blank = known ? Cell{U' ', erase} : Cell{};
  int blankOverscan = known && p.overscanActive && erase == BorderPen(page.border, mode) ? page.border : -1;
  auto copyRow = [&](int to, int from) {
    std::copy_n(&p.shown[from * cols], cols, &p.shown[to * cols]);
    std::copy_n(&p.shownBytes[from * cols * 2], cols * 2, &p.shownBytes[to * cols * 2]);
    p.shownHash[to] = p.shownHash[from];
    p.rowValid[to] = p.rowValid[from];
    p.leftShown[to] = p.leftShown[from];
    p.rightShown[to] = p.rightShown[from];
  };
  auto blankRow = [&](int r) {
    std::fill_n(&p.shown[r * cols], cols, blank);
    p.rowValid[r] = 0;
    p.leftShown[r] = p.rightShown[r] = blankOverscan;
  };
  if (n > 0) {
    for (int r = top; r <= bottom - count; ++r) copyRow(r, r + count);
    for (int r = bottom - count + 1; r <= bottom; ++r) blankRow(r);
  } else {
    for (int r = bottom; r >= top + count; --r) copyRow(r, r - count);
    for (int r = top; r < top + count; ++r) blankRow(r);
  }
}

bool RowMatches(const Presenter& p, const PageView& page, int pageRow, int shownRow) {
  if (shownRow < 0 || shownRow >= p.rows || !p.full[pageRow] || !p.rowValid[shownRow]) return false;
  if (p.pageHash[pageRow] != p.shownHash[shownRow]) return false;
  const int bytes = p.columns * 2;
  return std::memcmp(page.cells + pageRow * bytes, &p.shownBytes[shownRow * bytes], bytes) == 0;
}

// Finds the block move that saves the most rows and makes it with the scroll region.
void TryScroll(Presenter& p, const PageView& page, std::string& out) {
  const int rows = p.rows;
  for (int r = 0; r < rows; ++r) p.pageHash[r] = p.full[r] ? HashRow(page.cells + r * p.columns * 2, p.columns * 2) : 0;
  int bestNet = 1, bestTop = 0, bestBottom = 0, bestShift = 0;
  for (int n = 1; n < rows; ++n) {
    for (int dir = 1; dir >= -1; dir -= 2) {
      int r = 0;
      while (r < rows) {
        if (!RowMatches(p, page, r, r + dir * n)) {
          ++r;
          continue;
        }
        int a = r;
        while (r < rows && RowMatches(p, page, r, r + dir * n)) ++r;
        int e = r - 1;
        int top = dir > 0 ? a : a - n, bottom = dir > 0 ? e + n : e;
        bool allFull = true;
        for (int i = top; i <= bottom; ++i) allFull = allFull && p.full[i];
        if (!allFull) continue;
        int saved = 0, lost = 0;
        for (int i = a; i <= e; ++i) saved += p.dirty[i];
        int from = dir > 0 ? e + 1 : top, to = dir > 0 ? bottom : a - 1;
        for (int i = from; i <= to; ++i) lost += !p.dirty[i];
        if (saved - lost > bestNet) {
          bestNet = saved - lost;
          bestTop = top;
          bestBottom = bottom;
          bestShift = dir * n;
        }
      }
    }
  }
  if (bestShift == 0) return;
  ScrollRows(p, page, out, bestTop, bestBottom, bestShift);
  const int bytes = p.columns * 2;
  for (int i = bestTop; i <= bestBottom; ++i)
    p.dirty[i] =
        !(p.full[i] && p.rowValid[i] && std::memcmp(page.cells + i * bytes, &p.shownBytes[i * bytes], bytes) == 0);
}

// Paints the border colour around the page: above, left, right and below.
// With an erase that takes the pen's background the margins cost a few bytes;
// otherwise they are written as blanks.
void PaintOverscan(Presenter& p, const PageView& page, std::string& out) {
  ColourMode mode = ModeOf(p);
  Pen pen = BorderPen(page.border, mode);
  bool erase = p.facts.backColourErase || mode == ColourMode::Monochrome;
  const int top = p.originRow, left = p.originCol;
  if (top > 0 && p.aboveShown != page.border) {
    SetPen(p, out, pen);
    if (erase) {
      // From the screen's start to the last cell of the row above the page.
      MoveTo(p, out, top - 1, p.facts.columns - 1);
      out += "\x1b[1J";
    } else {
      for (int r = 0; r < top; ++r) {
        MoveTo(p, out, r, 0);
        out.append(p.facts.columns, ' ');
        p.cursorCol = -1;
      }
    }
    p.aboveShown = page.border;
  }
  if (left > 0) {
    for (int r = 0; r < p.rows; ++r) {
      if (p.leftShown[r] == page.border) continue;
      if (erase) {
        MoveTo(p, out, top + r, left - 1);
        SetPen(p, out, pen);
        out += "\x1b[1K";
      } else {
        MoveTo(p, out, top + r, 0);
        SetPen(p, out, pen);
        out.append(left, ' ');
        p.cursorCol = left;
      }
      p.leftShown[r] = page.border;
    }
  }
  const int extra = p.facts.columns - p.columns - left;
  if (extra > 0) {
    for (int r = 0; r < p.rows; ++r) {
      if (p.rightShown[r] == page.border) continue;
      MoveToCell(p, out, r, p.columns);
      SetPen(p, out, pen);
      if (erase) {
        out += "\x1b[K";
      } else {
        out.append(extra, ' ');
        p.cursorCol = -1;
      }
      p.rightShown[r] = page.border;
    }
  }
  const int below = top + p.rows;
  if (p.facts.rows > below && p.belowShown != page.border) {
    MoveTo(p, out, below, 0);
    SetPen(p, out, pen);
    if (erase) {
      out += "\x1b[J";
    } else {
      for (int r = below; r < p.facts.rows; ++r) {
        MoveTo(p, out, r, 0);
        out.append(p.facts.columns, ' ');
        p.cursorCol = -1;
      }
    }
    p.belowShown = page.border;
  }
}

// DECSCUSR style for a PC cursor shape: 0 hidden, 1 blinking block, 3 blinking underline.
int CursorStyleOf(std::uint16_t shape) {
  int start = (shape >> 8) & 0x7F, end = shape & 0x1F;
  if ((start & 0x60) == 0x20) return 0;
  start &= 0x1F;
  return start * 2 <= end + 1 ? 1 : 3;
}

void PlaceCursor(Presenter& p, const PageView& page, std::string& out) {
  int style = CursorStyleOf(page.cursorShape);
  bool visible = style != 0 && page.cursorRow >= 0 && page.cursorRow < page.rows && page.cursorColumn >= 0 &&
                 page.cursorColumn < page.columns;
  if (!visible) {
    if (p.cursorVisible != 0) out += "\x1b[?25l";
    p.cursorVisible = 0;
    return;
  }
  MoveToCell(p, out, page.cursorRow, page.cursorColumn);
  if (p.facts.cursorShapes && p.cursorStyle != style) {
    out += "\x1b[";
    AppendNumber(out, style);
    out += " q";
    p.cursorStyle = style;
  }
  if (p.cursorVisible != 1) out += "\x1b[?25h";
  p.cursorVisible = 1;
}

// A window one row short of the page: what the page holds row by row, to
// choose the row it can do without.
bool ShowsNoGlyph(std::uint8_t code) { return code == 0 || code == ' ' || code == 255; }

bool CursorShown(const PageView& page) {
  return CursorStyleOf(page.cursorShape) != 0 && page.cursorRow >= 0 && page.cursorRow < page.rows &&
         page.cursorColumn >= 0 && page.cursorColumn < page.columns;
}

// Blank glyphs on one background; cells the program never wrote hold nothing of its own.
bool RowShowsNothing(const PageView& page, int row) {
  const std::uint8_t* bytes = page.cells + row * page.columns * 2;
  const std::uint8_t* written = page.written ? page.written + row * page.columns : nullptr;
  int background = -1;
  for (int c = 0; c < page.columns; ++c) {
    if (written && !written[c]) continue;
    if (!ShowsNoGlyph(bytes[2 * c])) return false;
    int bg = (bytes[2 * c + 1] >> 4) & 7;
    if (background >= 0 && bg != background) return false;
    background = bg;
  }
  return true;
}

bool RowChanged(const Presenter& p, const PageView& page, int row) {
  const std::size_t rowBytes = static_cast<std::size_t>(page.columns) * 2;
  if (p.lastPage.size() != rowBytes * page.rows) return true;
  return std::memcmp(page.cells + row * rowBytes, &p.lastPage[row * rowBytes], rowBytes) != 0;
}

// The page without one row, as the shorter window shows it.
PageView FittedPage(Presenter& p, const PageView& page, int dropped) {
  const std::size_t rowCells = static_cast<std::size_t>(page.columns);
  const std::size_t before = dropped * rowCells, after = (dropped + 1) * rowCells, all = page.rows * rowCells;
  p.fittedCells.assign(page.cells, page.cells + before * 2);
  p.fittedCells.insert(p.fittedCells.end(), page.cells + after * 2, page.cells + all * 2);
  PageView fitted = page;
  fitted.rows = page.rows - 1;
  fitted.cells = p.fittedCells.data();
  if (page.written) {
    p.fittedWritten.assign(page.written, page.written + before);
    p.fittedWritten.insert(p.fittedWritten.end(), page.written + after, page.written + all);
    fitted.written = p.fittedWritten.data();
  }
  if (page.cursorRow == dropped) {
    fitted.cursorRow = fitted.rows;  // hidden; never the case when the cursor shows
  } else if (page.cursorRow > dropped) {
    --fitted.cursorRow;
  }
  return fitted;
}

}  // namespace

int RowToDrop(const Presenter& p, const PageView& page) {
  if (page.rows < 2 || p.facts.rows != page.rows - 1 || p.facts.columns < page.columns) return -1;
  const int cursor = CursorShown(page) ? page.cursorRow : -1;
  for (int r = 0; r < page.rows; ++r)
    if (r != cursor && RowShowsNothing(page, r)) return r;
  const int last = page.rows - 1;
  if (cursor == 0) return last;
  if (cursor == last) return 0;
  bool firstChanged = RowChanged(p, page, 0), lastChanged = RowChanged(p, page, last);
  if (firstChanged != lastChanged) return firstChanged ? last : 0;
  return p.droppedRow == last ? last : 0;
}

Cell CellOf(std::uint8_t code, std::uint8_t attribute, ColourMode mode) {
  bool invisible = false;
  Cell cell{cp437::ToUnicode(code), PenOf(attribute, mode, invisible)};
  if (invisible) cell.glyph = U' ';
  if (cell.glyph == U' ') {
    // On a blank only the background shows (and underline or reverse in monochrome).
    cell.pen.fg = 0;
    cell.pen.flags &= mode == ColourMode::Monochrome ? (Underline | Reverse) : 0;
  }
  return cell;
}

void PresenterSetFacts(Presenter& p, const TerminalFacts& facts) {
  bool resized = facts.columns != p.facts.columns || facts.rows != p.facts.rows;
  p.facts = facts;
  if (!resized || p.columns == 0) return;  // before the first frame nothing is shown yet
  PresenterRedraw(p);
  p.notice = false;  // a notice still needed names the new size, centred in it
}

void PresenterRedraw(Presenter& p) {
  p.clearFirst = true;
  p.cursorRow = p.cursorCol = -1;
  p.penKnown = false;
  p.cursorVisible = -1;
  p.lineDrawingShown = -1;
}

void PresenterRender(Presenter& p, const PageView& whole, std::string& out) {
  if (whole.cells == nullptr || whole.columns <= 0 || whole.rows <= 0) return;
  const int dropped = RowToDrop(p, whole);
  if (dropped >= 0 || p.droppedRow >= 0)
    p.lastPage.assign(whole.cells, whole.cells + static_cast<std::size_t>(whole.columns) * whole.rows * 2);
  p.droppedRow = dropped;
  const PageView page = dropped < 0 ? whole : FittedPage(p, whole, dropped);
  if (page.columns != p.columns || page.rows != p.rows || page.monochrome != p.monochrome) {
    bool first = p.columns == 0;
    Resize(p, page);
    if (!first) p.clearFirst = true;
  }
  if (p.facts.columns < p.columns || p.facts.rows < p.rows) {
    if (!p.notice) ShowNotice(p, out);
    return;
  }
  p.notice = false;
  // A change of origin comes only with a change of size, which redraws everything.
  p.originRow = (p.facts.rows - p.rows) / 2;
  p.originCol = (p.facts.columns - p.columns) / 2;

  const int rows = p.rows, cols = p.columns;
  if (!p.overscanActive) {
    p.overscanActive = page.written == nullptr ||
                       std::all_of(page.written, page.written + rows * cols, [](std::uint8_t w) { return w != 0; });
  }
  if (p.clearFirst) ClearScreen(p, page, out);

  int dirtyRows = 0;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* w = page.written ? page.written + r * cols : nullptr;
    p.full[r] = w == nullptr || std::all_of(w, w + cols, [](std::uint8_t x) { return x != 0; });
    p.dirty[r] = !(p.full[r] && p.rowValid[r] &&
                   std::memcmp(page.cells + r * cols * 2, &p.shownBytes[r * cols * 2], cols * 2) == 0);
    dirtyRows += p.dirty[r];
  }
  if (dirtyRows >= 3 && p.facts.scrollRegion) TryScroll(p, page, out);

  for (int r = 0; r < rows; ++r) {
    if (!p.dirty[r]) continue;
    FillTarget(p, page, r);
    DrawRow(p, out, r, p.target.data(), page.border);
    if (p.full[r]) {
      std::memcpy(&p.shownBytes[r * cols * 2], page.cells + r * cols * 2, cols * 2);
      p.shownHash[r] = HashRow(page.cells + r * cols * 2, cols * 2);
      p.rowValid[r] = 1;
    } else {
      p.rowValid[r] = 0;
    }
  }
  if (p.overscanActive) PaintOverscan(p, page, out);
  PlaceCursor(p, page, out);
}

namespace {
// The rows down to the page's last, and the row the cursor is left on: the first
// below the page, or the terminal's last when the page reaches it.
int PageRows(const Presenter& p) { return p.rows > 0 ? p.originRow + p.rows : p.facts.rows; }
int LeaveRow(const Presenter& p) { return std::min(PageRows(p), p.facts.rows - 1); }
}  // namespace

void PresenterLeave(const Presenter& p, std::string& out) {
  if (!p.facts.utf8) out += p.facts.lineDrawingOff;
  out += "\x1b[0m";
  if (p.cursorStyle >= 0) out += "\x1b[0 q";
  out += "\x1b[?25h";
  AppendCursorPosition(out, LeaveRow(p), -1);
}

void PresenterLeaveForSignal(const Presenter& p, std::string& out) {
  if (LeaveRow(p) < PageRows(p)) out += "\r\n";
}

}  // namespace terminal
