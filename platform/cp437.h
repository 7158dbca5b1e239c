// Code page 437 as Unicode, the one table of the PC character set: the
// terminal shows it, the printer emulation renders it, the graphics kit finds
// its bitmap glyphs by it. Every byte has a printable glyph (0 shows as a
// blank; 1..31 and 127 as the PC's pictures), so a byte shown through this
// table can never act as a control character.
#pragma once
#include <cstdint>
#include <string>

namespace cp437 {

// The glyph a PC shows for the byte.
char32_t ToUnicode(std::uint8_t code);
// The code page 437 byte of a character (printable ASCII and the upper half),
// or -1 when it has none.
int FromUnicode(char32_t glyph);
// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t glyph);
// The UTF-8 form of one byte's glyph.
std::string ToUtf8(std::uint8_t code);

}  // namespace cp437
