// Images as a terminal receives them, decoded back to RGB pixels: the first
// sixel sequence or the first kitty-protocol image in a stream of output.
#pragma once
#include <string>
#include <vector>

namespace decoded {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // row by row, 3 bytes a pixel
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// Empty (0 x 0) when the stream holds no such image or it does not decode.
Image FromSixel(const std::string& output);
Image FromKitty(const std::string& output);
// The text area (without its last row) as a terminal shows the first kitty image
// of the stream: every cell in the colour the screen was last cleared with
// before it (a direct-colour background), the image at the cell the cursor was
// last moved to, shifted by its X and Y pixel offsets.
Image KittyOnScreen(const std::string& output, int areaWidth, int areaHeight, int cellWidth, int cellHeight);

}  // namespace decoded
