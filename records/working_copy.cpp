// Reading "Pimo.Dat" into memory and the comparisons that keep the list sorted.
#include "records/working_copy.h"

#include "platform/runtime_error.h"

namespace records {

std::vector<SubjectRecord> ReadWorkingCopy() {
  std::vector<SubjectRecord> list = ReadClientFile();
  // DecodeAll drops a partial record, so a file of 1 to 35 bytes ends here just as an empty one
  // does.
  if (list.empty()) runtime_error::Report(runtime_error::DiskReadError, "read " + std::string(ClientFileName));
  return list;
}

const SubjectRecord& RecordAt(const std::vector<SubjectRecord>& list, int n) {
  // Tested before the cast below, which would turn -1 into a huge index and report a failed read
  // in place of a failed seek.
  if (n < 0) runtime_error::Report(runtime_error::DiskReadError, "seek " + std::string(ClientFileName));
  if (static_cast<std::size_t>(n) >= list.size())
    runtime_error::Report(runtime_error::DiskReadError, "read " + std::string(ClientFileName));
  return list[static_cast<std::size_t>(n)];
}

int CompareStored(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Plain char may be signed, which would sort bytes from 128 up before the letters; files
    // already sorted by unsigned bytes would then fail InStoredOrder.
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

std::size_t FindClient(const std::vector<SubjectRecord>& list, const SubjectRecord& client) {
  // Entry 0 is the owner and is skipped, which frees 0 to mean not found. Of duplicates the first
  // is returned.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (SameClient(list[i], client)) return i;
  return 0;
}

bool InStoredOrder(const SubjectRecord& before, const SubjectRecord& after) {
  int last = CompareStored(before.LastName, after.LastName);
  // Equal names count as in order, so PlaceClient does not swap them.
  return last < 0 || (last == 0 && CompareStored(before.FirstName, after.FirstName) <= 0);
}

}  // namespace records
