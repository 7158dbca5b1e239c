// The code page 437 glyph table and its reverse lookup.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {
namespace {

// 0..31 and 127 are the PC's pictures for control codes; 128..255 the upper half.
constexpr char32_t Low[32] = {U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                              U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                              U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// Indexed by code - 128, so the order is the mapping itself. The last entry, 255, is written as an
// escape because a no-break space looks like an ordinary one.
constexpr char32_t High[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

// Unicode -> byte for the non-ASCII half, sorted once for binary search.
using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, 128>;

// Pairs sort by glyph first, which the binary search relies on. For example, ß at index 97 is
// stored with byte 225.
ReverseTable BuildReverse() {
  ReverseTable table{};
  for (int i = 0; i < 128; ++i) table[i] = {High[i], static_cast<std::uint8_t>(128 + i)};
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

// Code 0 becomes a space, so it shows as a blank cell.
char32_t ToUnicode(std::uint8_t code) {
  if (code < 32) return Low[code];
  if (code == 127) return U'⌂';
  if (code < 128) return code;
  return High[code - 128];
}

// Returns -1 for a glyph without a byte here. That includes the pictures for codes 1 to 31 and
// 127, which are not in the reverse table, and real control characters such as a newline.
int FromUnicode(char32_t glyph) {
  if (glyph >= 32 && glyph < 127) return static_cast<int>(glyph);
  static const ReverseTable table = BuildReverse();
  // Byte 0 sorts before every stored byte (128 and up), so the search lands on the glyph's own
  // entry if there is one.
  auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(glyph, std::uint8_t{0}));
  if (it != table.end() && it->first == glyph) return it->second;
  return -1;
}

// Lead byte first, then six bits per following byte: é (U+00E9) gives C3 A9, and ═ (U+2550) gives
// E2 95 90.
void AppendUtf8(std::string& out, char32_t glyph) {
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else if (glyph < 0x10000) {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (glyph >> 18));
    out += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
}

// Yields one to three bytes, as every glyph in the tables lies below U+10000.
std::string ToUtf8(std::uint8_t code) {
  std::string out;
  AppendUtf8(out, ToUnicode(code));
  return out;
}

}  // namespace cp437
