// The PC's glyphs where the terminal takes no UTF-8 (a locale of another
// character set): the VT100 line-drawing set that terminfo's acsc maps, and
// one ASCII character for the rest, so every cell keeps its column.
#pragma once

namespace terminal {

struct NarrowGlyph {
  char lineDrawing;  // the VT100 name of the line-drawing character, 0 for none
  char ascii;        // what stands in without it
  int code;          // the glyph's code page 437 byte, -1 for none
};

NarrowGlyph NarrowGlyphOf(char32_t glyph);

}  // namespace terminal
