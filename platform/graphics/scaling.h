// From the framebuffer to the image the terminal shows: the picture at a 4:3
// display size that fits the text area, centred, the margin in the picture's
// background colour.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace graphics {

// Below this the strokes of the titles no longer read: the graphics error screen shows instead.
constexpr int SmallestShownWidth = 320, SmallestShownHeight = 240;

// Where the picture goes in an area of the terminal, in pixels.
struct Placement {
  int areaWidth = 0, areaHeight = 0;  // the whole image sent
  int left = 0, top = 0;              // the picture inside it
  int width = 0, height = 0;
};

// An image of at most 256 colours; pixels index palette, index 0 is the background.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;
};

// The largest 4:3 size that fits in the area, centred. ScalePicture keeps
// pixels sharp where that size is a whole multiple of the picture.
Placement PlacePicture(int areaWidth, int areaHeight);
// The same picture with no margin: an image of the picture alone.
Placement WithoutMargin(const Placement& placement);
// Whether the picture at that placement is large enough to be read.
bool Readable(const Placement& placement);
// The mode whose drawing suits the shown size: 640x480 from 480 lines shown, 640x350 from 350, else 640x200.
int ModeHeightFor(const Placement& placement);

// The framebuffer scaled into the placement. Whole factors repeat pixels;
// other factors average the source area under each pixel, so a one-pixel stroke
// scaled down stays as a lighter line, and enlarged only the pixels across a
// source pixel's edge blend. Blends are rounded to a few steps between
// two colours so that no more than maxColours are used.
IndexedImage ScalePicture(const Framebuffer& fb, const Placement& placement, int maxColours);

}  // namespace graphics
