// Parses the embedded font files on first use.
#include "platform/graphics/fonts.h"

#include <cstddef>

namespace graphics {

// Builds each font in the initialiser of a function-local static, so concurrent first callers wait
// for one parse and the returned references stay valid until exit.
extern const unsigned char TriplexStrokeData[];
extern const std::size_t TriplexStrokeDataSize;
extern const unsigned char BitmapFontData[];
extern const std::size_t BitmapFontDataSize;

const StrokeFont& TriplexFont() {
  static const StrokeFont font = [] {
    std::string_view text(reinterpret_cast<const char*>(TriplexStrokeData), TriplexStrokeDataSize);
    return ParseHershey(text).value_or(StrokeFont{});
  }();
  return font;
}

const BitmapFont& EightByEightFont() {
  static const BitmapFont font = [] {
    auto bytes = Gunzip({BitmapFontData, BitmapFontDataSize});
    // A failed unpacking has to stop here, because the next line dereferences the result.
    if (!bytes) return BitmapFont{};
    return ReadPsf(*bytes).value_or(BitmapFont{});
  }();
  return font;
}

}  // namespace graphics
