// Sixel through libsixel's decoder; kitty chunks joined, base64 undone, the PNG read by libpng.
#include "tests/support/decoded_image.h"

#include <png.h>
#include <sixel.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace decoded {
namespace {

// Collects 6 bits per digit and takes a byte off the top once 8 are there. "TW" is 19 and 22: 19 *
// 64 + 22 = 1238 in 12 bits, shifted right by 4 gives 77, "M", and 4 bits wait for the next digit.
// Padding and line ends are skipped.
std::string Unbase64(const std::string& text) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char ch : text) {
    // strchr would find the string's own end for a zero byte and give it the value 64, so zero is
    // sorted out first.
    const char* p = ch ? std::strchr(digits, ch) : nullptr;
    if (!p) continue;
    value = value << 6 | static_cast<unsigned>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The number after key= in a kitty control string ("a=T,s=640,v=480,...").
int ControlValue(const std::string& control, const std::string& key) {
  // The comma in front lets the first key match like the others and stops a match inside a longer
  // key. It also shifts the text by one, so the position found is that of the key itself in the
  // control string: for "s" in "a=T,s=640" it is 4, and the number starts at 4 + 1 + 1 = 6.
  std::size_t at = ("," + control).find("," + key + "=");
  return at == std::string::npos ? 0 : std::atoi(control.c_str() + at + key.size() + 1);
}

}  // namespace

// Decodes the first sixel picture in the output; an image of no size means that none was found or
// that it could not be decoded.
Image FromSixel(const std::string& output) {
  std::size_t start = output.find("\x1bPq");
  if (start == std::string::npos) return {};
  std::size_t end = output.find("\x1b\\", start);
  if (end == std::string::npos) return {};
  // The two bytes of the terminator belong to what the decoder gets.
  std::string sixel = output.substr(start, end + 2 - start);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  if (sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()), &pixels, &width,
                       &height, &palette, &colours, nullptr) != SIXEL_OK)
    return {};
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // The decoder gives one palette index per pixel, and the palette has three bytes per colour:
  // index 2 stands for bytes 6 to 8.
  for (int i = 0; i < width * height; ++i) std::memcpy(&image.rgb[i * 3], &palette[pixels[i] * 3], 3);
  // Both buffers were allocated by the decoder and belong to the caller.
  std::free(pixels);
  std::free(palette);
  return image;
}

Image FromKitty(const std::string& output) {
  std::string payload;
  std::size_t pos = output.find("\x1b_Ga=T");
  if (pos == std::string::npos || ControlValue(output.substr(pos + 3, output.find(';', pos) - pos - 3), "f") != 100)
    return {};  // the programs send PNG
  // Each chunk is a control part, a semicolon and a piece of base64, up to the terminator. A
  // semicolon behind the terminator belongs to something later, so that chunk has no payload and
  // the picture is given up. The chunk with m=0 is the last one.
  while (pos != std::string::npos) {
    std::size_t semi = output.find(';', pos);
    std::size_t end = output.find("\x1b\\", pos);
    if (semi == std::string::npos || end == std::string::npos || semi > end) return {};
    std::string control = output.substr(pos + 3, semi - pos - 3);
    payload += output.substr(semi + 1, end - semi - 1);
    if (control.find("m=0") != std::string::npos) break;
    pos = output.find("\x1b_G", end);
  }
  // Decoded only after joining, so digits whose bits share a byte may be in different chunks.
  std::string png = Unbase64(payload);
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) return {};
  // Has to be set before the size is asked for, because PNG_IMAGE_SIZE counts the channels of this
  // format: three bytes per pixel, without alpha.
  reader.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.rgb.resize(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&reader);
    return {};
  }
  return image;
}

namespace {

// The numbers of a CSI sequence's parameters ("1;2;3" gives 1, 2, 3; empty gives 0).
std::vector<int> Numbers(const std::string& params) {
  // Starts with one number, so the result is never empty and its first element can be read without
  // a check.
  std::vector<int> numbers(1, 0);
  for (char ch : params) {
    if (ch == ';') numbers.push_back(0);
    else if (ch >= '0' && ch <= '9') numbers.back() = numbers.back() * 10 + (ch - '0');
  }
  return numbers;
}

// The parameters of the last CSI sequence in `text` that ends in `final` with
// only digits and semicolons before it; false when there is none.
bool LastCsi(const std::string& text, char final, std::string& params) {
  bool found = false;
  // Goes on to the end of the text and overwrites the parameters at each match, so the last one
  // stays. A sequence such as "Esc [ ? 25 h" stops at the question mark, which is not the final
  // letter, and is passed over.
  for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 2)) {
    std::size_t end = text.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && text[end] == final) {
      params = text.substr(at + 2, end - at - 2);
      found = true;
    }
  }
  return found;
}

}  // namespace

// Rebuilds the pixels a terminal would show: the area in the background colour of the last clear,
// with the picture laid over it where the cursor stood.
Image KittyOnScreen(const std::string& output, int areaWidth, int areaHeight, int cellWidth, int cellHeight) {
  std::size_t start = output.find("\x1b_Ga=T");
  Image picture = FromKitty(output);
  if (start == std::string::npos || picture.width == 0) return {};
  std::string before = output.substr(0, start);
  std::string control = output.substr(start + 3, output.find(';', start) - start - 3);
  Image screen;
  screen.width = areaWidth;
  screen.height = areaHeight;
  // Magenta where the clear's colour cannot be read: no PC colour.
  unsigned char margin[3] = {255, 0, 255};
  // Looks for a colour sequence directly followed by the clearing of the screen. The text handed
  // on below ends with its "m", so the last colour sequence found there is the one in force at the
  // clear.
  std::size_t clear = before.rfind("m\x1b[2J");
  std::string params;
  if (clear != std::string::npos && LastCsi(before.substr(0, clear + 1), 'm', params)) {
    std::vector<int> sgr = Numbers(params);
    // 48;2 introduces a background given as red, green and blue; the bound leaves room for all
    // three numbers.
    for (std::size_t i = 0; i + 4 < sgr.size(); ++i)
      if (sgr[i] == 48 && sgr[i + 1] == 2)
        for (int c = 0; c < 3; ++c) margin[c] = static_cast<unsigned char>(sgr[i + 2 + c]);
  }
  for (int i = 0; i < areaWidth * areaHeight; ++i) screen.rgb.insert(screen.rgb.end(), margin, margin + 3);
  std::vector<int> cursor = LastCsi(before, 'H', params) ? Numbers(params) : std::vector<int>{1, 1};
  // A missing or 0 parameter is 1.
  int row = std::max(cursor[0], 1) - 1, column = cursor.size() > 1 ? std::max(cursor[1], 1) - 1 : 0;
  // Cell position plus the offset in pixels inside the cell: cursor "3;5", cells of 8 by 16 and
  // X=4 give left 4 * 8 + 4 = 36 and top 2 * 16 = 32.
  int left = column * cellWidth + ControlValue(control, "X"), top = row * cellHeight + ControlValue(control, "Y");
  // What reaches over the right or bottom edge of the area is cut off, which also keeps the copy
  // inside the buffer there.
  for (int y = 0; y < picture.height && top + y < areaHeight; ++y)
    for (int x = 0; x < picture.width && left + x < areaWidth; ++x)
      std::memcpy(&screen.rgb[(static_cast<std::size_t>(top + y) * areaWidth + left + x) * 3], picture.At(x, y), 3);
  return screen;
}

}  // namespace decoded
