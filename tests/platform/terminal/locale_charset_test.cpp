// The tables of a single-byte character set, made with iconv by the set's
// name (no locale of it need be installed): which byte shows a code page 437
// glyph, and which glyph a typed byte is.
#include "platform/terminal/locale_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::CharsetKind;

struct GlyphByte {
  int code;  // code page 437
  int byte;  // in the set; 0 for none
  const char* what;
};

struct TypedByte {
  int byte;
  int code;  // code page 437; 0 for none
  const char* what;
};

struct SetCase {
  const char* codeset;
  std::vector<GlyphByte> shown;
  std::vector<TypedByte> typed;
};

const std::vector<SetCase> Sets = {
    {"ISO-8859-1",
     {{0x82, 0xE9, "e acute"},
      {0x14, 0xB6, "pilcrow, one of the low pictures"},
      {0xAB, 0xBD, "one half"},
      {0xFF, 0xA0, "no-break space"},
      {0xF8, 0xB0, "degree"},
      {0xDB, 0, "full block: not in the set"},
      {0xC4, 0, "box drawing: not in the set"},
      {0x9E, 0, "peseta: not in the set"}},
     {{0xE9, 0x82, "e acute"},
      {0xB5, 0xE6, "micro"},
      {0xA4, 0, "currency sign: code page 437 has none"},
      {0x85, 0, "a C1 control"}}},
    {"KOI8-R",
     {{0xCD, 0xA0, "double horizontal"},
      {0xC9, 0xA5, "double top-left corner"},
      {0xC4, 0, "single horizontal: only at 0x80, a C1 byte"},
      {0xDB, 0, "full block: only at 0x8D"},
      {0xF8, 0, "degree: only at 0x9C"},
      {0xFF, 0, "no-break space: only at 0x9A"},
      {0x82, 0, "e acute: not in the set"}},
     {{0xA0, 0xCD, "double horizontal"}, {0xC1, 0, "Cyrillic a: code page 437 has none"}}},
};

TEST(LocaleCharset, SingleByteSetsMapGlyphsToTheirBytesAndNeverToC1) {
  for (const SetCase& set : Sets) {
    SCOPED_TRACE(set.codeset);
    terminal::LocaleCharset charset = terminal::SingleByteCharset(set.codeset);
    ASSERT_EQ(charset.kind, CharsetKind::SingleByte);
    for (const GlyphByte& g : set.shown) EXPECT_EQ(charset.byteOfCode[g.code], g.byte) << g.what;
    for (const TypedByte& t : set.typed) EXPECT_EQ(charset.codeOfTypedByte[t.byte - 0x80], t.code) << t.what;
    for (int code = 0; code < 256; ++code) {
      int byte = charset.byteOfCode[code];
      EXPECT_TRUE(byte == 0 || byte >= 0xA0) << "code " << code << " would go out as C1 byte " << byte;
    }
    for (int code = 0x20; code < 0x7F; ++code) EXPECT_EQ(charset.byteOfCode[code], 0) << "ASCII stays itself";
  }
}

// ASCII has nothing above 0x7F, and a set iconv does not know has nothing at all.
TEST(LocaleCharset, SetsWithoutHighCharactersAreNoSingleByteSets) {
  for (const char* codeset : {"ANSI_X3.4-1968", "NO-SUCH-SET"}) {
    terminal::LocaleCharset charset = terminal::SingleByteCharset(codeset);
    EXPECT_EQ(charset.kind, CharsetKind::Other) << codeset;
    EXPECT_EQ(charset.byteOfCode, decltype(charset.byteOfCode){}) << codeset;
  }
}

}  // namespace
