// Code page 437 byte by byte: the VT100 line-drawing name and the ASCII stand-in.
#include "platform/terminal/narrow_glyphs.h"

#include <cstdint>

#include "platform/cp437.h"

namespace terminal {
namespace {

// The pictures of 0..31; 32..126 are themselves.
constexpr char LowAscii[] = " oov***o#o#oodd*><|!PS_|^v><L-^v";
constexpr char LowLineDrawing[] = "    `  ~        +,      -.+,  -.";
// 128..255, sixteen a row.
constexpr char HighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
constexpr char HighLineDrawing[] =
    "                "
    "            }   "
    "                "
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    "
    "   {            "
    " gzy    f~~     ";
static_assert(sizeof(LowAscii) == 33 && sizeof(LowLineDrawing) == 33);
static_assert(sizeof(HighAscii) == 129 && sizeof(HighLineDrawing) == 129);

// The code page 437 byte of a glyph, -1 for none.
int CodeOf(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<int>(glyph);
  int code = cp437::FromUnicode(glyph);
  if (code >= 0) return code;
  for (int c = 0; c < 32; ++c)
    if (cp437::ToUnicode(static_cast<std::uint8_t>(c)) == glyph) return c;
  return cp437::ToUnicode(127) == glyph ? 127 : -1;
}

char NameOrNone(char c) { return c == ' ' ? 0 : c; }

}  // namespace

NarrowGlyph NarrowGlyphOf(char32_t glyph) {
  int code = CodeOf(glyph);
  if (code < 0) return {0, '?', code};
  if (code < 32) return {NameOrNone(LowLineDrawing[code]), LowAscii[code], code};
  if (code < 127) return {0, static_cast<char>(code), code};
  if (code == 127) return {0, '^', code};
  return {NameOrNone(HighLineDrawing[code - 128]), HighAscii[code - 128], code};
}

}  // namespace terminal
