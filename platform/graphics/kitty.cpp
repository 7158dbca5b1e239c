// Kitty graphics protocol: a palette PNG, base64 in chunks of at most 4096
// characters, every chunk its own APC string.
#include "platform/graphics/detect.h"
#include "platform/graphics/png.h"
#include "platform/graphics/sixel.h"

namespace graphics {
namespace {

// Builds the escape sequences that show or remove a picture. EncodeKitty takes the PNG from
// EncodePng, Base64 turns it into printable text, and Apc frames each piece, wrapped for tmux on
// request. Both public functions use image id 1, so DeleteKittyImage removes what EncodeKitty
// placed.
std::string Base64(const std::vector<unsigned char>& data) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned v = data[i] << 16;
    if (i + 1 < data.size()) v |= data[i + 1] << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += Digits[(v >> 18) & 63];
    out += Digits[(v >> 12) & 63];
    out += i + 1 < data.size() ? Digits[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? Digits[v & 63] : '=';
  }
  return out;
}

std::string Apc(const std::string& body, bool wrapForTmux) {
  std::string sequence = "\x1b_G" + body + "\x1b\\";
  return wrapForTmux ? WrapForTmux(sequence) : sequence;
}

}  // namespace

std::string EncodeKitty(const IndexedImage& image, int offsetX, int offsetY, bool wrapForTmux) {
  std::vector<unsigned char> packed = EncodePng(image);
  if (packed.empty()) return {};
  std::string payload = Base64(packed);

  // A multiple of 4, so that only the last chunk can hold an incomplete or padded base64 group.
  constexpr std::size_t Chunk = 4096;
  std::string out;
  for (std::size_t pos = 0; pos < payload.size() || pos == 0; pos += Chunk) {
    bool last = pos + Chunk >= payload.size();
    // Only the first chunk describes the image; later ones carry just the m flag. A payload of
    // 10000 characters goes out from 0, 4096 and 8192 with m=1, m=1, m=0.
    std::string control =
        pos == 0 ? "a=T,f=100,i=1,q=2,C=1,X=" + std::to_string(offsetX) + ",Y=" + std::to_string(offsetY) + "," : "";
    control += last ? "m=0" : "m=1";
    out += Apc(control + ";" + payload.substr(pos, Chunk), wrapForTmux);
    if (payload.empty()) break;
  }
  return out;
}

std::string DeleteKittyImage(bool wrapForTmux) { return Apc("a=d,d=I,i=1,q=2", wrapForTmux); }

}  // namespace graphics
