// The text-file reader over any bytes, with a small buffer so that lines
// straddle refills: every read ends, and lines keep their maximum.
#include <array>
#include <cstdint>

#include "platform/files.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  fuzz::WriteInput("input.txt", data, size);
  fuzz::Run([&] {
    std::array<char, 7> buffer;
    files::TextFile text;
    files::OpenText(text, "input.txt", buffer);
    std::size_t guard = 0;
    while (!files::TextAtEnd(text) && guard++ <= size) {
      if (files::ReadLine(text, 80).size() > 80) __builtin_trap();
      files::ReadChar(text);
    }
    if (guard > size + 1) __builtin_trap();  // no progress: the reader loops
    files::CloseText(text);
  });
  return 0;
}
