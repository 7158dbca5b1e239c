// The invariants every writer of "Pimo.Dat" keeps, checked record by record.
#include "records/client_file_check.h"

#include "records/working_copy.h"

namespace records {
namespace {

constexpr std::size_t NameLengthLimit = 15;

// The length bytes are tested raw, because Decode cuts a length over 15 down to 15 and the damage
// would no longer show.
std::string RecordDamage(const std::uint8_t* bytes) {
  if (bytes[0] > NameLengthLimit) return "its first name claims " + std::to_string(bytes[0]) + " characters";
  if (bytes[16] > NameLengthLimit) return "its last name claims " + std::to_string(bytes[16]) + " characters";
  if (bytes[32] != 1 || (bytes[33] != 'M' && bytes[33] != 'F')) return "its sex is neither M nor F";
  SubjectRecord record = Decode(bytes);
  // ProfileCode is signed, so the bytes FF FF decode to -1 and the bytes 00 01 to 256; both are
  // refused.
  if (record.ProfileCode < 0 || record.ProfileCode > 255)
    return "its profile code " + std::to_string(record.ProfileCode) + " is outside 0 to 255";
  return "";
}

}  // namespace

std::string FindDamage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "holds no owner record (PIMO has not finished its first start)";
  // This comes before the whole-record test: a read stopped at LargestClientFile + 1 gives 18037
  // bytes, which must be reported as too many clients and not as cut short.
  if (bytes.size() > LargestClientFile)
    return "holds more than the " + std::to_string(MaxClients) + " clients PIMO keeps";
  if (bytes.size() % RecordSize != 0)
    return "is cut short: " + std::to_string(bytes.size()) + " bytes are not whole records of " +
           std::to_string(RecordSize);
  const std::size_t records = bytes.size() / RecordSize;
  for (std::size_t n = 0; n < records; ++n) {
    std::string damage = RecordDamage(bytes.data() + n * RecordSize);
    if (!damage.empty()) return "record " + std::to_string(n) + " is damaged: " + damage;
  }
  // Starts at 2 because record 0, the owner, stands outside the sort; the first pair compared is
  // records 1 and 2.
  for (std::size_t n = 2; n < records; ++n) {
    if (!InStoredOrder(Decode(bytes.data() + (n - 1) * RecordSize), Decode(bytes.data() + n * RecordSize)))
      return "record " + std::to_string(n) + " is out of the sorted order of the clients";
  }
  return "";
}

}  // namespace records
