// The character set of the user's locale, as the terminal is spoken to in it:
// UTF-8; a set of one byte a character (ISO-8859-1, ISO-8859-15, KOI8-R,
// CP1252, ...), with the byte of every code page 437 glyph the set has and the
// glyph of every byte typed; or another one. Another one is the C locale's
// ASCII, and the multi-byte sets that are not UTF-8 (EUC-JP, GB18030, ...):
// those keep ASCII stand-ins on the screen, and their typed high bytes go
// through the UTF-8 reading, which drops what is not UTF-8.
#pragma once
#include <array>
#include <cstdint>

namespace terminal {

enum class CharsetKind { Utf8, SingleByte, Other };

struct LocaleCharset {
  CharsetKind kind = CharsetKind::Other;
  // SingleByte only. The byte that shows each code page 437 code, 0 where the
  // set lacks its glyph. Never 0x80..0x9F: a terminal takes those bytes as C1
  // controls, so a glyph the set has only there counts as lacking.
  std::array<std::uint8_t, 256> byteOfCode{};
  // The code page 437 code that typed byte 0x80 + i stands for, as UTF-8
  // input of the same character would give it; 0 where there is none.
  std::array<std::uint8_t, 128> codeOfTypedByte{};
};

// The tables of a character set whose characters are one byte each, by the
// name iconv knows it by; kind Other when iconv does not know it or it has no
// character above 0x7F (ASCII).
LocaleCharset SingleByteCharset(const char* codeset);

// The user's locale (LC_ALL, LC_CTYPE, LANG), read once, leaving the
// program's own locale as it is.
const LocaleCharset& UserCharset();

}  // namespace terminal
