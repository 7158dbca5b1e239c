// The key decoder over any bytes a terminal (or a paste) can send, split into
// reads at any times: it never fails, its codes are bytes, and nothing stays
// pending; the answers it sets aside are bytes it was given. The reader of
// the start-up colour question reads the same bytes and those answers.
#include <cstdint>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terminal::KeyDecoder decoder;
  decoder.strings = {{"\x1b[192z", {0, 68}}, {"\x1bOw", {0, 79}}};
  std::int64_t now = 0;
  // Each read: one byte of length (low 3 bits) and delay (the rest), then the bytes.
  std::size_t at = 0;
  while (at < size) {
    std::size_t length = 1 + (data[at] & 7);
    now += data[at] >> 3;
    ++at;
    if (length > size - at) length = size - at;
    terminal::DecoderExpire(decoder, now);
    terminal::DecoderFeed(decoder, data + at, length, now);
    at += length;
  }
  terminal::DecoderExpire(decoder, now + 10000);
  if (!decoder.pending.empty()) __builtin_trap();
  int code = 0;
  while (terminal::DecoderTake(decoder, code))
    if (code < 0 || (code & ~terminal::Pasted) > 255) __builtin_trap();

  // What the decoder set aside as answers are bytes it was given.
  if (decoder.replies.size() > size) __builtin_trap();
  terminal::ReadDirectColourReplies(decoder.replies);
  terminal::ReadDirectColourReplies(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
