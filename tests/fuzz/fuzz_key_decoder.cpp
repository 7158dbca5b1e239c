// The key decoder over any bytes a terminal (or a paste) can send, split into
// reads at any times: it never fails, its codes are bytes, and nothing stays
// pending. The reply readers of the start-up colour question read the same
// bytes: taking the replies out only ever takes bytes away.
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

  std::string input(reinterpret_cast<const char*>(data), size);
  terminal::ReadDirectColourReplies(input);
  terminal::RemoveQueryReplies(input);
  if (input.size() > size) __builtin_trap();
  return 0;
}
