// PC attributes as terminal renditions: exact VGA colours, their nearest
// 256-colour entries, the 16 ANSI colours, or a monochrome adapter's look.
#pragma once
#include <cstdint>
#include <string>

#include "platform/vga_palette.h"

namespace terminal {

// Ansi8: a terminal of eight colours, where bright text is bold instead.
enum class ColourMode : std::uint8_t { Monochrome, Ansi16, Palette256, TrueColour, Ansi8 };

// Rendition flags; colour modes use only Blink, and Bold for bright text in Ansi8.
constexpr std::uint8_t Bold = 1, Underline = 2, Reverse = 4, Blink = 8;

// What the terminal draws a cell in. Colour modes hold PC colours 0..15;
// monochrome leaves both at 0 (the terminal's own colours).
struct Pen {
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
  std::uint8_t flags = 0;
  bool operator==(const Pen&) const = default;
};

using Rgb = vga::Rgb;

Rgb VgaRgb(int colour);
// The xterm 256-colour entry nearest to the PC colour (from the fixed cube and grey ramp).
int Nearest256(int colour);
// The ANSI colour number 0..7 of a PC colour 0..7 (their orders differ).
int AnsiOf(int colour);

// The pen of a PC attribute. invisible is set where the text shows nothing in
// colour either (text in its own background colour): every other text stays
// readable in every mode.
Pen PenOf(std::uint8_t attribute, ColourMode mode, bool& invisible);
// Appends the SGR sequence that turns pen `from` into `to`; from == nullptr when
// the terminal's rendition is unknown. Appends nothing when they are equal.
void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColourMode mode);
// The pen that paints the border colour (overscan) in this mode.
Pen BorderPen(std::uint8_t colour, ColourMode mode);

// Appends the decimal digits of a non-negative number (escape sequence parameters).
void AppendNumber(std::string& out, int n);
// "Esc [ row ; col H" for a 0-based position; a negative row or column is left out.
void AppendCursorPosition(std::string& out, int row, int col);

}  // namespace terminal
