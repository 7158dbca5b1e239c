// Record encoding and the whole-file reads and writes of "Pimo.Dat".
#include "records/subject_record.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace records {
namespace {

// Writes all N characters and not just the first length ones, so the bytes behind a short name
// survive a read and a write.
template <std::size_t N>
void PutString(std::uint8_t* at, const Str<N>& s) {
  at[0] = s.length;
  for (std::size_t i = 0; i < N; ++i) at[1 + i] = static_cast<std::uint8_t>(s.chars[i]);
}

// Copies the whole field but limits the length to N: a length byte of 200 in a name becomes 15,
// and Encode would then write 15. FindDamage therefore looks at the raw byte.
template <std::size_t N>
Str<N> GetString(const std::uint8_t* at) {
  Str<N> s;
  for (std::size_t i = 0; i < N; ++i) s.chars[i] = static_cast<char>(at[1 + i]);
  s.length = at[0] > N ? static_cast<std::uint8_t>(N) : at[0];
  return s;
}

}  // namespace

RecordBytes Encode(const SubjectRecord& record) {
  RecordBytes bytes{};
  PutString(bytes.data(), record.FirstName);
  PutString(bytes.data() + 16, record.LastName);
  PutString(bytes.data() + 32, record.Sex);
  // Through the unsigned type a negative code splits into its two's complement bytes: -2 is FFFE,
  // stored as FE, FF. Decode joins them in the same order.
  auto code = static_cast<std::uint16_t>(record.ProfileCode);
  bytes[34] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[35] = static_cast<std::uint8_t>(code >> 8);
  return bytes;
}

SubjectRecord Decode(const std::uint8_t* bytes) {
  SubjectRecord record;
  record.FirstName = GetString<15>(bytes);
  record.LastName = GetString<15>(bytes + 16);
  record.Sex = GetString<1>(bytes + 32);
  record.ProfileCode = static_cast<std::int16_t>(bytes[34] | (bytes[35] << 8));
  return record;
}

SubjectRecord MakeRecord(std::string_view first, std::string_view last, std::string_view sex, int code) {
  SubjectRecord record;
  // The padding is part of the stored name. CompareStored puts a proper prefix first, so "Baker"
  // without its ten blanks would not compare equal to the padded form.
  record.FirstName = strings::PadRight(Str15(first), " ", 15);
  record.LastName = strings::PadRight(Str15(last), " ", 15);
  record.Sex = sex;
  record.ProfileCode = static_cast<std::int16_t>(code);
  return record;
}

std::vector<SubjectRecord> DecodeAll(std::span<const std::uint8_t> bytes) {
  std::vector<SubjectRecord> records;
  records.reserve(bytes.size() / RecordSize);
  // The bound asks for a whole record, so 80 bytes give two records and the last 8 are dropped;
  // fewer than 36 bytes give an empty list.
  for (std::size_t at = 0; at + RecordSize <= bytes.size(); at += RecordSize) records.push_back(Decode(&bytes[at]));
  return records;
}

files::WholeFile TryReadClientFile(std::size_t limit, const std::string& dir) {
  if (dir == ".") return files::ReadWholeFile(ClientFileName, limit);
  return files::ReadWholeFile(dir + (dir.ends_with('/') ? "" : "/") + std::string(ClientFileName), limit);
}

std::vector<SubjectRecord> ReadClientFile() {
  files::WholeFile file = TryReadClientFile(files::NoLimit);
  if (file.code != 0) runtime_error::Report(file.code, std::string(file.step) + " " + std::string(ClientFileName));
  return DecodeAll(file.bytes);
}

bool OpenClientFile() {
  files::RecordFile file;
  int code = files::TryOpen(file, ClientFileName, RecordSize, files::Access::ReadWrite);
  // Only a missing file leads to CreateNew. Any other code must end in the report, since creating
  // would wipe a file that is there but cannot be opened.
  if (code == runtime_error::FileNotFound) {
    files::CreateNew(file, ClientFileName, RecordSize);
    files::Close(file);
    // Reopened so that both paths reach the test below with the file open in the same way, at its
    // start; being at the end there means it holds nothing.
    files::Open(file, ClientFileName, RecordSize, files::Access::ReadWrite);
  } else if (code != 0) {
    runtime_error::Report(code, "open " + std::string(ClientFileName));
  }
  bool empty = files::AtEnd(file);
  files::Close(file);
  return empty;
}

files::LockResult LockClientFile(files::ChangeLock& lock) {
  return files::LockForChange(lock, ClientFileName, files::ChangeWaitMs);
}

std::vector<std::uint8_t> EncodeAll(const std::vector<SubjectRecord>& records) {
  std::vector<std::uint8_t> content;
  content.reserve(records.size() * RecordSize);
  for (const SubjectRecord& record : records) {
    RecordBytes bytes = Encode(record);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  return content;
}

void ReplaceClientFile(const files::ChangeLock& lock, const std::vector<SubjectRecord>& records) {
  files::ReplaceLocked(lock, EncodeAll(records), ClientBackups);
}

// The lock covers only the replacement. A caller whose records come from the current file has to
// take LockClientFile before reading and finish with ReplaceClientFile, or a change made in
// between is lost.
void WriteClientFile(const std::vector<SubjectRecord>& records) {
  files::ChangeLock lock;
  if (LockClientFile(lock) == files::LockResult::Busy)
    runtime_error::Report(runtime_error::AccessDenied, "lock " + std::string(ClientFileName));
  ReplaceClientFile(lock, records);
}

}  // namespace records
