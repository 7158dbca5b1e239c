// Reader for PC console fonts in the PSF1 format (optionally gzip-compressed):
// glyph bitmaps, one byte per row with the leftmost pixel in the top bit, and
// the table saying which Unicode characters each glyph shows.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace graphics {

struct BitmapFont {
  int height = 0;                                 // rows per glyph; always 8 wide
  std::vector<std::uint8_t> bitmaps;              // glyph g at g * height
  std::unordered_map<char32_t, int> glyphOfChar;  // from the Unicode table
};

// The bytes inflated when they are gzip data, as they are otherwise; nothing when corrupt.
std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> data);
// Nothing when the bytes are not a PSF1 font.
std::optional<BitmapFont> ReadPsf(std::span<const std::uint8_t> data);
// The glyph for a code page 437 character: through the Unicode table, else the glyph of '?'.
int GlyphForCp437(const BitmapFont& font, std::uint8_t ch);

}  // namespace graphics
