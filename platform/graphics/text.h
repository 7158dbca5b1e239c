// Text in the framebuffer: the stroked triplex font or the 8x8 font at a
// magnification, placed by its justification around the given point.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/graphics/framebuffer.h"

namespace graphics {

enum class Font { Default8x8, Triplex };
enum class Horizontal { Left, Centre, Right };
enum class Vertical { Bottom, Centre, Top };

struct TextStyle {
  Font font = Font::Default8x8;
  int size = 1;  // magnification, 1..10
  Horizontal horizontal = Horizontal::Left;
  Vertical vertical = Vertical::Top;
};

// Stroked font: pixels per font unit at a size. Size 4 draws the font at its
// own unit (capitals 21 pixels tall, about 27 characters across 640 pixels),
// size 6 half as large again: two title lines that sit well together.
double StrokeScale(int size);

int TextWidth(const TextStyle& style, std::string_view text);
// Capital height for the stroked font, the cell height for the 8x8 font.
int TextHeight(const TextStyle& style);
// Text is code page 437 bytes. Pixels off the picture are dropped.
void DrawText(Framebuffer& fb, const TextStyle& style, int x, int y, std::string_view text, std::uint8_t colour);

}  // namespace graphics
