// "Pimo.Dat" as PIMO reads it: a missing or empty file is a first start; any
// other that is no regular file, or whose records PIMO cannot trust, is a problem.
#include "records/client_file_check.h"
#include "tools/check/checks.h"

namespace check {

void CheckClientFile(const std::filesystem::path& dir, Problems& problems) {
  const std::string name(records::ClientFileName);
  // One byte more than the largest valid file shows that a file is too long.
  DataFile file = ReadDataFile(dir, name, records::LargestClientFile + 1);
  if (!file.error.empty()) {
    Add(problems, name, 0, "cannot be read: " + file.error + "; PIMO ends with a run-time error");
    return;
  }
  if (!file.present || file.bytes.empty()) return;
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
  if (std::string damage = records::FindDamage(bytes); !damage.empty()) Add(problems, name, 0, Shown(damage));
}

}  // namespace check
