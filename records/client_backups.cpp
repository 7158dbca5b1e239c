// Listing, checking and restoring the backups of "Pimo.Dat".
#include "records/client_backups.h"

#include "platform/file_change.h"
#include "platform/files.h"
#include "records/working_copy.h"

namespace records {
namespace {

constexpr std::size_t LargestFile = (MaxClients + 1) * RecordSize;

std::string RecordProblem(const std::uint8_t* at) {
  if (at[0] > 15) return "first name of " + std::to_string(at[0]) + " characters";
  if (at[16] > 15) return "last name of " + std::to_string(at[16]) + " characters";
  if (at[32] != 1 || (at[33] != 'M' && at[33] != 'F')) return "sex is not M or F";
  int code = static_cast<std::int16_t>(at[34] | (at[35] << 8));
  if (code < 0 || code > 255) return "profile code " + std::to_string(code) + " is not 0 to 255";
  return "";
}

bool InOrder(const SubjectRecord& a, const SubjectRecord& b) {
  int last = CompareStored(a.LastName, b.LastName);
  return last < 0 || (last == 0 && CompareStored(a.FirstName, b.FirstName) <= 0);
}

}  // namespace

std::string ClientFileProblem(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "no owner record";
  if (bytes.size() % RecordSize != 0)
    return std::to_string(bytes.size()) + " bytes are not whole records of " + std::to_string(RecordSize);
  if (bytes.size() > LargestFile) return "more than " + std::to_string(MaxClients) + " clients";
  std::size_t count = bytes.size() / RecordSize;
  for (std::size_t n = 0; n < count; ++n) {
    std::string problem = RecordProblem(bytes.data() + n * RecordSize);
    if (!problem.empty()) return "record " + std::to_string(n) + ": " + problem;
    if (n >= 2 && !InOrder(Decode(bytes.data() + (n - 1) * RecordSize), Decode(bytes.data() + n * RecordSize)))
      return "record " + std::to_string(n) + ": out of order";
  }
  return "";
}

std::string ClientBackupFolder() { return files::BackupFolder(ClientFileName); }

std::vector<ClientBackup> ListClientBackups() {
  std::string folder = ClientBackupFolder();
  std::vector<ClientBackup> list;
  for (const std::string& name : files::ListBackups(folder)) {
    ClientBackup backup;
    backup.name = name;
    backup.path = folder + "/" + name;
    backup.time = files::BackupTime(name);
    std::vector<std::uint8_t> bytes;
    int code = files::TryReadAll(backup.path, LargestFile, bytes);
    backup.problem = code != 0 ? "unreadable (error " + std::to_string(code) + ")" : ClientFileProblem(bytes);
    if (backup.problem.empty()) {
      backup.owner = Decode(bytes.data());
      backup.clients = static_cast<int>(bytes.size() / RecordSize) - 1;
    }
    list.push_back(backup);
  }
  return list;
}

RestoreOutcome RestoreClientBackup(std::string_view name) {
  if (!files::IsBackupName(name)) return {RestoreResult::NoSuchBackup, std::string(name), 0};
  files::ChangeLock lock;
  files::Failure failure;
  files::LockResult locked = files::TryLockForChange(lock, ClientFileName, files::ChangeWaitMs, failure);
  if (locked == files::LockResult::Busy) return {RestoreResult::Busy, std::string(ClientFileName), 0};
  if (locked == files::LockResult::Failed) return {RestoreResult::Failed, failure.place, failure.code};

  std::string path = lock.target + std::string(files::BackupFolderSuffix) + "/" + std::string(name);
  std::vector<std::uint8_t> bytes;
  int code = files::TryReadAll(path, LargestFile, bytes);
  if (code == 2) return {RestoreResult::NoSuchBackup, path, 0};
  if (code != 0) return {RestoreResult::Failed, "read " + path, code};
  std::string problem = ClientFileProblem(bytes);
  if (!problem.empty()) return {RestoreResult::Damaged, problem, 0};

  failure = files::TryReplaceLocked(lock, bytes, ClientBackups);
  if (failure.code != 0) return {RestoreResult::Failed, failure.place, failure.code};
  return {RestoreResult::Restored, path, 0};
}

}  // namespace records
