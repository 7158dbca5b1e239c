// Drawing text: strokes are joined with one-pixel lines; the bitmap font sets
// size x size blocks per font pixel.
#include "platform/graphics/text.h"

#include <cmath>

#include "platform/graphics/fonts.h"

namespace graphics {
namespace {

constexpr int CapBaseline = 9;  // Hershey capitals stand on y = +9

// The table starts at code 32, so byte 65 is entry 33. Codes below 32 or past its end give null,
// which both callers skip without advancing.
const StrokeGlyph* GlyphOf(const StrokeFont& font, unsigned char ch) {
  if (ch < 32 || ch - 32u >= font.glyphs.size()) return nullptr;
  return &font.glyphs[ch - 32];
}

// Sums the same unrounded advances that move the pen in DrawStroked; the two must stay equal or
// justified text shifts from its measured place.
double StrokedAdvance(const StrokeFont& font, std::string_view text, double scale) {
  double width = 0;
  for (unsigned char ch : text)
    if (const StrokeGlyph* g = GlyphOf(font, ch)) width += (g->right - g->left) * scale;
  return width;
}

void DrawStroked(Framebuffer& fb, int size, int left, int top, std::string_view text, std::uint8_t colour) {
  const StrokeFont& font = TriplexFont();
  double scale = StrokeScale(size);
  double pen = left;
  for (unsigned char ch : text) {
    const StrokeGlyph* g = GlyphOf(font, ch);
    if (!g) continue;
    // The pen marks the glyph's left edge, and left is that edge relative to the glyph's origin:
    // with left -5, scale 1.5 and pen 100, the origin lies at 107.5.
    double originX = pen - g->left * scale;
    for (const auto& stroke : g->strokes) {
      int px = 0, py = 0;
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        // Rounding happens per point while pen and origin stay fractional, so errors do not add up
        // along the text.
        int x = static_cast<int>(std::lround(originX + stroke[i].x * scale));
        int y = top + static_cast<int>(std::lround((stroke[i].y - font.capTop) * scale));
        // The first point has no predecessor to join; plotting it also makes a one-point stroke
        // show as a dot.
        if (i == 0) PutPixel(fb, x, y, colour);
        else DrawLine(fb, px, py, x, y, colour);
        px = x;
        py = y;
      }
    }
    pen += (g->right - g->left) * scale;
  }
}

void DrawBitmap(Framebuffer& fb, int size, int left, int top, std::string_view text, std::uint8_t colour) {
  const BitmapFont& font = EightByEightFont();
  // Without rows there is nothing to index below.
  if (font.height == 0) return;
  int x = left;
  for (unsigned char ch : text) {
    // Glyphs lie one after another, font.height bytes each, one byte per row with the leftmost
    // pixel in the top bit.
    const std::uint8_t* rows = &font.bitmaps[GlyphForCp437(font, ch) * font.height];
    for (int r = 0; r < font.height; ++r)
      for (int c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c))
          for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) PutPixel(fb, x + c * size + dx, top + r * size + dy, colour);
    x += 8 * size;
  }
}

}  // namespace

double StrokeScale(int size) { return size / 4.0; }

int TextWidth(const TextStyle& style, std::string_view text) {
  if (style.font == Font::Triplex)
    return static_cast<int>(std::lround(StrokedAdvance(TriplexFont(), text, StrokeScale(style.size))));
  return static_cast<int>(text.size()) * 8 * style.size;
}

int TextHeight(const TextStyle& style) {
  // At size 6 the scale is 1.5, so capitals 21 units tall give 31.5, rounded to 32.
  if (style.font == Font::Triplex)
    return static_cast<int>(std::lround((CapBaseline - TriplexFont().capTop) * StrokeScale(style.size)));
  return 8 * style.size;
}

void DrawText(Framebuffer& fb, const TextStyle& style, int x, int y, std::string_view text, std::uint8_t colour) {
  int width = TextWidth(style, text);
  int height = TextHeight(style);
  // Halves are cut to whole pixels: a width of 25 centred on x = 100 starts at 88.
  int left = style.horizontal == Horizontal::Left     ? x
             : style.horizontal == Horizontal::Centre ? x - width / 2
                                                      : x - width;
  int top = style.vertical == Vertical::Top ? y : style.vertical == Vertical::Centre ? y - height / 2 : y - height;
  if (style.font == Font::Triplex) DrawStroked(fb, style.size, left, top, text, colour);
  else DrawBitmap(fb, style.size, left, top, text, colour);
}

}  // namespace graphics
