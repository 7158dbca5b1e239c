// Colour tables and SGR building for the presenter.
#include "platform/terminal/colours.h"

#include <array>

namespace terminal {
namespace {

constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int Distance(Rgb a, int r, int g, int b) {
  int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

// The xterm 256-colour entry nearest to a VGA colour, from the 6x6x6 cube and the grey ramp.
constexpr int SearchNearest256(Rgb want) {
  constexpr int Levels[6] = {0, 95, 135, 175, 215, 255};
  int best = 16, bestDistance = 1 << 30;
  for (int i = 0; i < 216; ++i) {
    int d = Distance(want, Levels[i / 36], Levels[i / 6 % 6], Levels[i % 6]);
    if (d < bestDistance) best = 16 + i, bestDistance = d;
  }
  for (int i = 0; i < 24; ++i) {
    int level = 8 + 10 * i;
    int d = Distance(want, level, level, level);
    if (d < bestDistance) best = 232 + i, bestDistance = d;
  }
  return best;
}

// Searched once, by the compiler: every pen change asks for it.
constexpr std::array<int, 16> Nearest256Table = [] {
  std::array<int, 16> table{};
  for (int colour = 0; colour < 16; ++colour) table[colour] = SearchNearest256(vga::Palette[colour]);
  return table;
}();

void AppendParam(std::string& params, int n) {
  if (!params.empty()) params += ';';
  AppendNumber(params, n);
}

void AppendColour(std::string& params, bool background, int colour, ColourMode mode) {
  if (mode == ColourMode::TrueColour) {
    Rgb c = vga::Palette[colour];
    AppendParam(params, background ? 48 : 38);
    AppendParam(params, 2);
    AppendParam(params, c.r);
    AppendParam(params, c.g);
    AppendParam(params, c.b);
  } else if (mode == ColourMode::Palette256) {
    AppendParam(params, background ? 48 : 38);
    AppendParam(params, 5);
    AppendParam(params, Nearest256(colour));
  } else {
    if (mode == ColourMode::Ansi8) colour &= 7;
    int base = colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
    AppendParam(params, base + Ansi[colour & 7]);
  }
}

// Flag numbers to set and to clear them again.
struct FlagSgr {
  std::uint8_t flag;
  int on, off;
};
constexpr FlagSgr Flags[] = {{Bold, 1, 22}, {Underline, 4, 24}, {Blink, 5, 25}, {Reverse, 7, 27}};

// Parameters that set `to` on top of `from` (from == nullptr: on top of SGR 0).
std::string Params(const Pen* from, const Pen& to, ColourMode mode) {
  std::string params;
  Pen base;
  bool colours = mode != ColourMode::Monochrome;
  if (from == nullptr) {
    params += '0';
    from = &base;
    if (colours) {
      AppendColour(params, false, to.fg, mode);
      AppendColour(params, true, to.bg, mode);
    }
  } else if (colours) {
    if (from->fg != to.fg) AppendColour(params, false, to.fg, mode);
    if (from->bg != to.bg) AppendColour(params, true, to.bg, mode);
  }
  for (const FlagSgr& f : Flags) {
    bool had = from->flags & f.flag, want = to.flags & f.flag;
    if (had != want) AppendParam(params, want ? f.on : f.off);
  }
  return params;
}

}  // namespace

Rgb VgaRgb(int colour) { return vga::Palette[colour & 15]; }

int AnsiOf(int colour) { return Ansi[colour & 7]; }

int Nearest256(int colour) { return Nearest256Table[colour & 15]; }

namespace {

// Green, cyan, brown and light grey: backgrounds brighter than text in the
// terminal's own colours usually is.
bool LightBackground(int bg) { return bg == 2 || bg == 3 || bg == 6 || bg == 7; }

// Without colours, by brightness: a light background shows reversed (the box
// and its text alike), bright text bold, and blue on black underlined as on
// the monochrome adapter. Only text in its own background colour is invisible.
Pen MonochromePen(int fg, int bg, Pen pen, bool& invisible) {
  if (LightBackground(bg)) pen.flags |= Reverse;
  if (fg >= 8) pen.flags |= Bold;
  if ((fg & 7) == 1 && bg == 0) pen.flags |= Underline;
  invisible = fg == bg;
  return pen;
}

}  // namespace

Pen PenOf(std::uint8_t attribute, ColourMode mode, bool& invisible) {
  invisible = false;
  Pen pen;
  if (attribute & 0x80) pen.flags |= Blink;
  int fg = attribute & 15, bg = (attribute >> 4) & 7;
  if (mode == ColourMode::Monochrome) return MonochromePen(fg, bg, pen, invisible);
  pen.fg = static_cast<std::uint8_t>(fg);
  pen.bg = static_cast<std::uint8_t>(bg);
  if (mode == ColourMode::Ansi8 && fg >= 8) {
    // Bright text as bold text of its colour; where that is the background's
    // own colour, in the one of black and light grey that stands out.
    pen.flags |= Bold;
    pen.fg = static_cast<std::uint8_t>(fg & 7);
    if (pen.fg == bg) pen.fg = bg == 7 ? 0 : 7;
  }
  return pen;
}

Pen BorderPen(std::uint8_t colour, ColourMode mode) {
  Pen pen;
  if (mode != ColourMode::Monochrome) pen.bg = colour & (mode == ColourMode::Ansi8 ? 7 : 15);
  return pen;
}

void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColourMode mode) {
  if (from != nullptr && *from == to) return;
  std::string params = Params(from, to, mode);
  if (from != nullptr) {
    // Starting over from SGR 0 can be shorter when several flags go off at once.
    std::string reset = Params(nullptr, to, mode);
    if (reset.size() < params.size()) params = reset;
  }
  out += "\x1b[";
  out += params;
  out += 'm';
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

// "Esc [ row ; col H" for a 0-based position; a negative row or column is
// left out, so the terminal takes its default (the first).
void AppendCursorPosition(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row >= 0) AppendNumber(out, row + 1);
  if (col >= 0) {
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}

}  // namespace terminal
