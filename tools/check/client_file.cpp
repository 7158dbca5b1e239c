// "Pimo.Dat" as PIMO reads it: a missing or empty file is a first start; any
// other that is no regular file, or whose records PIMO cannot trust, is a problem.
#include "platform/files.h"
#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "tools/check/checks.h"

namespace check {

void CheckClientFile(const std::filesystem::path& dir, Problems& problems) {
  const std::string name(records::ClientFileName);
  // One byte more than the largest valid file shows that a file is too long.
  const files::WholeFile file = records::TryReadClientFile(records::LargestClientFile, dir.string());
  if (file.missing) return;
  if (file.code != 0) {
    Add(problems, name, 0, "cannot be read: " + file.reason + "; PIMO ends with a run-time error");
    return;
  }
  if (file.bytes.empty()) return;
  if (std::string damage = records::FindDamage(file.bytes); !damage.empty()) Add(problems, name, 0, Shown(damage));
}

}  // namespace check
