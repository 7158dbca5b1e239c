// Palette PNG through libpng. The indices take a half or a third of what RGB
// takes, so the compressor has that much less to read.
#include "platform/graphics/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace graphics {
namespace {

// Compression for speed: the picture is mostly long runs of one colour.
constexpr int PngCompression = 1;

int BitsPerPixel(std::size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// One row of indices packed at `bits` per pixel, the leftmost in the high
// bits; an index outside the palette shows the background.
void PackRow(const std::uint8_t* pixels, int width, std::size_t colours, int bits, std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), 0);
  int perByte = 8 / bits;
  for (int x = 0; x < width; ++x) {
    unsigned index = pixels[x] < colours ? pixels[x] : 0;
    row[x / perByte] |= static_cast<png_byte>(index << (8 - bits * (x % perByte + 1)));
  }
}

// libpng reports errors by a long jump back here; nothing with a destructor
// lives between the setjmp and the calls that may jump.
bool WritePng(png_structp png, png_infop info, const IndexedImage& image, const std::vector<png_color>& palette,
              std::vector<png_byte>& row, std::vector<unsigned char>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  int bits = BitsPerPixel(palette.size());
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), bits,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_compression_level(png, PngCompression);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    PackRow(&image.pixels[static_cast<std::size_t>(y) * image.width], image.width, palette.size(), bits, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<unsigned char> EncodePng(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256) return {};
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) return {};
  std::vector<png_color> palette;
  for (const Rgb& c : image.palette) palette.push_back({c.r, c.g, c.b});

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row((static_cast<std::size_t>(image.width) * BitsPerPixel(palette.size()) + 7) / 8);
  std::vector<unsigned char> out;
  bool written = info && WritePng(png, info, image, palette, row, out);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!written) out.clear();
  return out;
}

}  // namespace graphics
