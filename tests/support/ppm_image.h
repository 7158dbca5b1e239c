// Screenshots as imagemagick writes them (binary PPM), read back to look at the
// colours of single pixels and of text cells.
#pragma once
#include <string>

namespace ppm {

struct Image {
  int width = 0, height = 0;
  std::string rgb;  // width * height * 3 bytes, row by row
};

// A P6 file with maxval 255; an empty Image when the file is not one.
Image Read(const std::string& path);

// The PC colour (0..15) nearest to the pixel at (x, y); -1 outside the image.
int PcColourAt(const Image& image, int x, int y);

}  // namespace ppm
