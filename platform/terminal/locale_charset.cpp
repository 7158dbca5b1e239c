// The locale's character set: asked of a locale object made for the purpose
// (newlocale, and uselocale only for the moment of reading MB_CUR_MAX), the
// tables made with the C library's iconv.
#include "platform/terminal/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace terminal {
namespace {

// Bytes 0x80..0x9F are C1 controls to a terminal, whatever the set puts there.
constexpr std::uint8_t FirstShownHighByte = 0xA0;

bool Opened(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// Converts the whole of `in` afresh; the number of bytes made, -1 on failure.
int Convert(iconv_t cd, const char* in, std::size_t length, char* out, std::size_t room) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* from = const_cast<char*>(in);
  char* to = out;
  std::size_t left = length, free = room;
  if (iconv(cd, &from, &left, &to, &free) == static_cast<std::size_t>(-1) || left != 0) return -1;
  return static_cast<int>(room - free);
}

void PutUtf32Le(char32_t c, char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
}

char32_t GetUtf32Le(const char* bytes) {
  char32_t c = 0;
  for (int i = 0; i < 4; ++i) c |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return c;
}

bool IsUtf8Name(std::string_view codeset) { return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8"; }

LocaleCharset ReadUserCharset() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return {};
  std::string codeset = nl_langinfo_l(CODESET, user);
  // MB_CUR_MAX is the calling thread's locale's: this thread takes the user's
  // for that one question and then its own again.
  locale_t own = uselocale(user);
  std::size_t longest = MB_CUR_MAX;
  uselocale(own);
  freelocale(user);
  if (IsUtf8Name(codeset)) return {CharsetKind::Utf8};
  if (longest != 1) return {};  // EUC-JP, GB18030 and the like: ASCII stand-ins as ever
  return SingleByteCharset(codeset.c_str());
}

// Each typed byte 0x80..0xFF through the set to its code page 437 code;
// false when no such byte is a character of the set.
bool ReadTypedBytes(iconv_t fromSet, LocaleCharset& charset) {
  bool anyHigh = false;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte), out[8];
    if (Convert(fromSet, &in, 1, out, sizeof out) != 4) continue;
    anyHigh = true;
    int code = cp437::FromUnicode(GetUtf32Le(out));
    if (code >= 0x80) charset.codeOfTypedByte[byte - 0x80] = static_cast<std::uint8_t>(code);
  }
  return anyHigh;
}

// Each code page 437 glyph beyond ASCII to its byte in the set, where it has one.
void ReadGlyphBytes(iconv_t toSet, LocaleCharset& charset) {
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = cp437::ToUnicode(static_cast<std::uint8_t>(code));
    if (glyph < 0x80) continue;  // ASCII is itself
    char in[4], out[8];
    PutUtf32Le(glyph, in);
    if (Convert(toSet, in, sizeof in, out, sizeof out) != 1) continue;
    auto byte = static_cast<std::uint8_t>(out[0]);
    if (byte >= FirstShownHighByte) charset.byteOfCode[code] = byte;
  }
}

}  // namespace

LocaleCharset SingleByteCharset(const char* codeset) {
  LocaleCharset charset;
  iconv_t toSet = iconv_open(codeset, "UTF-32LE"), fromSet = iconv_open("UTF-32LE", codeset);
  if (Opened(toSet) && Opened(fromSet) && ReadTypedBytes(fromSet, charset)) {
    charset.kind = CharsetKind::SingleByte;
    ReadGlyphBytes(toSet, charset);
  }
  if (Opened(toSet)) iconv_close(toSet);
  if (Opened(fromSet)) iconv_close(fromSet);
  if (charset.kind != CharsetKind::SingleByte) charset = LocaleCharset{};
  return charset;
}

const LocaleCharset& UserCharset() {
  static const LocaleCharset charset = ReadUserCharset();
  return charset;
}

}  // namespace terminal
