// Listing and restoring the backups of "Pimo.Dat".
#include "records/client_backups.h"

#include "platform/file_change.h"
#include "platform/files.h"
#include "records/client_file_check.h"

namespace records {
namespace {

int ClientCount(std::span<const std::uint8_t> bytes) { return static_cast<int>(bytes.size() / RecordSize) - 1; }

}  // namespace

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
    backup.readError = files::TryReadAll(backup.path, LargestClientFile, bytes);
    if (backup.readError == 0) backup.problem = FindDamage(bytes);
    if (backup.readError == 0 && backup.problem.empty()) {
      backup.owner = Decode(bytes.data());
      backup.clients = ClientCount(bytes);
    }
    list.push_back(backup);
  }
  return list;
}

RestoreOutcome RestoreClientBackup(std::string_view name) {
  if (!files::IsBackupName(name)) return {.result = RestoreResult::BadName, .detail = std::string(name)};
  files::ChangeLock lock;
  files::Failure failure;
  files::LockResult locked = files::TryLockForChange(lock, ClientFileName, files::ChangeWaitMs, failure);
  if (locked == files::LockResult::Busy) return {.result = RestoreResult::Busy, .detail = std::string(ClientFileName)};
  if (locked == files::LockResult::Failed)
    return {.result = RestoreResult::Failed, .detail = failure.place, .code = failure.code};

  std::string folder = lock.target + std::string(files::BackupFolderSuffix);
  std::string path = folder + "/" + std::string(name);
  std::vector<std::uint8_t> bytes;
  int code = files::TryReadAll(path, LargestClientFile, bytes);
  if (code == 2) return {.result = RestoreResult::NoSuchBackup, .detail = path};
  if (code != 0) return {.result = RestoreResult::Failed, .detail = "read " + path, .code = code};
  std::string problem = FindDamage(bytes);
  if (!problem.empty()) return {.result = RestoreResult::Damaged, .detail = problem};

  std::string kept;
  failure = files::TryReplaceLocked(lock, bytes, ClientBackups, &kept);
  if (failure.code != 0) return {.result = RestoreResult::Failed, .detail = failure.place, .code = failure.code};
  return {.result = RestoreResult::Restored,
          .detail = path,
          .owner = Decode(bytes.data()),
          .clients = ClientCount(bytes),
          .kept = kept};
}

}  // namespace records
