// Code page 437 as Unicode: every byte of the text page has a printable glyph,
// so nothing from the page can reach the terminal as a control character.
#pragma once
#include <cstdint>
#include <string>

namespace terminal {

// The glyph a PC shows for the byte (0 shows as a blank).
char32_t GlyphOf(std::uint8_t code);
// The code page 437 byte for a typed character, or -1 when it has none.
int Cp437Of(char32_t glyph);
// Appends the UTF-8 form of the glyph.
void AppendUtf8(std::string& out, char32_t glyph);

}  // namespace terminal
