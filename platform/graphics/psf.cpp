// PSF1 console fonts: a 4-byte header (36 04, mode, height), the glyphs, and
// with mode bit 1 a Unicode table of little-endian words, FFFE opening a
// sequence and FFFF closing each glyph's list.
#include "platform/graphics/psf.h"

#include "platform/cp437.h"

#include <zlib.h>

namespace graphics {

// Takes a console font from file bytes to glyph lookup. Gunzip unpacks gzip data and copies other
// bytes unchanged, ReadPsf splits the result into bitmaps and a character map, and GlyphForCp437
// searches that map. ReadPsf does not inflate, so compressed data has to go through Gunzip first.
std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || data[0] != 0x1F || data[1] != 0x8B) return std::vector<std::uint8_t>(data.begin(), data.end());
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[16384];
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    // Input used up with room left in the chunk means a truncated stream. A full chunk may leave
    // output pending, so the loop goes on.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      rc = Z_DATA_ERROR;
      break;
    }
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<BitmapFont> ReadPsf(std::span<const std::uint8_t> data) {
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) return std::nullopt;
  int mode = data[2];
  int height = data[3];
  int count = (mode & 1) ? 512 : 256;
  std::size_t glyphBytes = static_cast<std::size_t>(count) * height;
  // With 256 glyphs of height 16 the bitmaps take 4096 bytes, so at least 4100 are needed.
  if (height == 0 || data.size() < 4 + glyphBytes) return std::nullopt;
  BitmapFont font;
  font.height = height;
  font.bitmaps.assign(data.begin() + 4, data.begin() + 4 + glyphBytes);
  if (mode & 2) {
    std::size_t pos = 4 + glyphBytes;
    int glyph = 0;
    bool inSequence = false;
    // A table that ends early is accepted: the remaining glyphs just get no characters. For a
    // character listed twice, emplace keeps the first glyph.
    while (glyph < count && pos + 1 < data.size()) {
      char32_t word = data[pos] | (data[pos + 1] << 8);
      pos += 2;
      if (word == 0xFFFF) {
        ++glyph;
        inSequence = false;
        continue;
      }
      if (word == 0xFFFE) {
        inSequence = true;
        continue;
      }
      // Sequences (combining forms) are not single characters: skip them.
      if (!inSequence) font.glyphOfChar.emplace(word, glyph);
    }
  } else {
    for (int g = 0; g < 256; ++g) font.glyphOfChar.emplace(static_cast<char32_t>(g), g);
  }
  return font;
}

// Falls back to glyph 0 when the font maps neither the character nor '?'.
int GlyphForCp437(const BitmapFont& font, std::uint8_t ch) {
  auto it = font.glyphOfChar.find(cp437::ToUnicode(ch));
  if (it != font.glyphOfChar.end()) return it->second;
  it = font.glyphOfChar.find(U'?');
  return it != font.glyphOfChar.end() ? it->second : 0;
}

}  // namespace graphics
