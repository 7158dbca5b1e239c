// Reading "Pimo.Dat" into memory and the comparisons that keep the list sorted.
#include "records/working_copy.h"

#include "platform/runtime_error.h"

namespace records {

std::vector<SubjectRecord> ReadWorkingCopy() {
  std::vector<SubjectRecord> list = ReadClientFile();
  if (list.empty()) runtime_error::Report(runtime_error::DiskReadError, "read " + std::string(ClientFileName));
  return list;
}

int CompareStored(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameClient(const SubjectRecord& a, const SubjectRecord& b) {
  return a.FirstName == b.FirstName && a.LastName == b.LastName && a.Sex == b.Sex;
}

}  // namespace records
