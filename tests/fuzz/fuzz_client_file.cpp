// "Pimo.Dat" of any length and content through the whole-file read and write:
// a round trip keeps every whole record byte for byte, but for a name length
// beyond its field, which is held to the field.
#include <algorithm>
#include <cstdint>
#include <string>

#include "records/subject_record.h"
#include "tests/fuzz/support.h"
#include "tests/support/client_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  fuzz::WriteInput("Pimo.Dat", data, size);
  std::string want(reinterpret_cast<const char*>(data), size / 36 * 36);
  for (std::size_t at = 0; at < want.size(); at += 36)
    for (auto [offset, field] : {std::pair{0, 15}, {16, 15}, {32, 1}})
      want[at + offset] =
          static_cast<char>(std::min<unsigned char>(static_cast<unsigned char>(want[at + offset]), field));
  fuzz::Run([&] {
    std::vector<records::SubjectRecord> records = records::ReadClientFile();
    if (records.size() != size / 36) __builtin_trap();
    clientfile::Write(records);
    if (fuzz::ReadOutput("Pimo.Dat") != want) __builtin_trap();
  });
  return 0;
}
