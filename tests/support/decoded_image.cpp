// Sixel through libsixel's decoder; kitty chunks joined, base64 and zlib undone.
#include "tests/support/decoded_image.h"

#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace decoded {
namespace {

std::string Unbase64(const std::string& text) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char ch : text) {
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
  std::size_t at = ("," + control).find("," + key + "=");
  return at == std::string::npos ? 0 : std::atoi(control.c_str() + at + key.size() + 1);
}

}  // namespace

Image FromSixel(const std::string& output) {
  std::size_t start = output.find("\x1bPq");
  if (start == std::string::npos) return {};
  std::size_t end = output.find("\x1b\\", start);
  if (end == std::string::npos) return {};
  std::string sixel = output.substr(start, end + 2 - start);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  if (sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()), &pixels,
                       &width, &height, &palette, &colours, nullptr) != SIXEL_OK)
    return {};
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (int i = 0; i < width * height; ++i) std::memcpy(&image.rgb[i * 3], &palette[pixels[i] * 3], 3);
  std::free(pixels);
  std::free(palette);
  return image;
}

Image FromKitty(const std::string& output) {
  std::string payload;
  Image image;
  std::size_t pos = output.find("\x1b_Ga=T");
  while (pos != std::string::npos) {
    std::size_t semi = output.find(';', pos);
    std::size_t end = output.find("\x1b\\", pos);
    if (semi == std::string::npos || end == std::string::npos || semi > end) return {};
    std::string control = output.substr(pos + 3, semi - pos - 3);
    if (image.width == 0) {
      image.width = ControlValue(control, "s");
      image.height = ControlValue(control, "v");
    }
    payload += output.substr(semi + 1, end - semi - 1);
    if (control.find("m=0") != std::string::npos) break;
    pos = output.find("\x1b_G", end);
  }
  std::string packed = Unbase64(payload);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  uLongf size = image.rgb.size();
  if (image.rgb.empty() ||
      uncompress(image.rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
      size != image.rgb.size())
    return {};
  return image;
}

}  // namespace decoded
