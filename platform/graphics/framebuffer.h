// The picture the graphics kit draws into: one colour-register index per pixel,
// and the 16 palette entries that map registers to the PC's colours.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/vga_palette.h"

namespace graphics {

using Rgb = vga::Rgb;
inline constexpr const std::array<Rgb, 16>& PcColours = vga::Palette;

struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;      // row by row, register 0..15
  std::array<std::uint8_t, 16> palette;  // register -> PC colour
};

// A framebuffer of the size, all register 0, with the default palette (register i shows colour i).
Framebuffer MakeFramebuffer(int width, int height);
// Pixels outside the picture are ignored.
void PutPixel(Framebuffer& fb, int x, int y, std::uint8_t colour);
void DrawLine(Framebuffer& fb, int x0, int y0, int x1, int y1, std::uint8_t colour);

}  // namespace graphics
