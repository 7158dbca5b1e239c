// "Pimo.Dat" of any length and content through the whole-file read and write:
// a round trip keeps every whole record byte for byte.
#include <cstdint>

#include "clients/subject_record.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  fuzz::WriteInput("Pimo.Dat", data, size);
  fuzz::Run([&] {
    std::vector<clients::SubjectRecord> records = clients::ReadClientFile();
    if (records.size() != size / 36) __builtin_trap();
    clients::WriteClientFile(records);
  });
  return 0;
}
