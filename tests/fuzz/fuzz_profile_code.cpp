// "Codes.Fmt" of any length with any tally: the profile code is the byte at the
// profile index when the file reaches it, and a run-time error report otherwise.
#include <cstdint>

#include "evaluation/style_tally.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  fuzz::Prepare();
  // Up to 24 answers of one letter each.
  evaluation::StyleTally = {static_cast<std::uint8_t>(data[0] % 25), static_cast<std::uint8_t>(data[1] % 25),
                            static_cast<std::uint8_t>(data[2] % 25), static_cast<std::uint8_t>(data[3] % 25)};
  const std::uint8_t* table = data + 4;
  std::size_t tableSize = size - 4;
  fuzz::WriteInput(evaluation::ProfileTableName, table, tableSize);
  int index = evaluation::ProfileIndex();
  if (index < 1111 || index > 6666) __builtin_trap();
  bool reported = true;
  int code = -1;
  fuzz::Run([&] {
    code = evaluation::ComputeProfileCode();
    reported = false;
  });
  if (static_cast<std::size_t>(index) < tableSize) {
    if (reported || code != table[index]) __builtin_trap();
  } else if (!reported) {
    __builtin_trap();
  }
  return 0;
}
