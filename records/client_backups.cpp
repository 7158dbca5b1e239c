// Listing and restoring the backups of "Pimo.Dat".
#include "records/client_backups.h"

#include "platform/file_change.h"
#include "platform/files.h"
#include "records/client_file_check.h"
#include "records/working_copy.h"

namespace records {
namespace {

// Lists the backups of the client file, puts one back, and removes a client from the file and its
// backups. Files are handled as rows of RecordSize records with the owner first, so four records
// count as three clients. Both changing functions take the change lock, check the backup folder,
// then read a file and test it with FindDamage before replacing it. Listing works without the
// lock.
int ClientCount(std::span<const std::uint8_t> bytes) { return static_cast<int>(bytes.size() / RecordSize) - 1; }

}  // namespace

std::string ClientBackupFolder() { return files::BackupFolder(ClientFileName); }

std::string ClientBackupFolderProblem() { return files::BackupFolderProblem(ClientBackupFolder()); }

std::vector<ClientBackup> ListClientBackups() {
  std::string folder = ClientBackupFolder();
  std::vector<ClientBackup> list;
  for (const std::string& name : files::ListBackups(folder)) {
    ClientBackup backup;
    backup.name = name;
    backup.path = folder + "/" + name;
    backup.time = files::BackupTime(name);
    std::vector<std::uint8_t> bytes;
    backup.readError = files::TryReadBackup(folder, name, LargestClientFile, bytes);
    if (backup.readError == 0) backup.problem = FindDamage(bytes);
    // A backup that cannot be read or is damaged stays in the list with its reason; owner and
    // client count are not filled in, since Decode needs a sound first record.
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

  // The folder is derived from the target the lock holds, so the backup and the file it replaces
  // belong together.
  std::string folder = lock.target + std::string(files::BackupFolderSuffix);
  std::string path = folder + "/" + std::string(name);
  std::string problem = files::BackupFolderProblem(folder);
  if (!problem.empty()) return {.result = RestoreResult::FolderRefused, .detail = problem};
  std::vector<std::uint8_t> bytes;
  int code = files::TryReadBackup(folder, name, LargestClientFile, bytes);
  if (code == 2) return {.result = RestoreResult::NoSuchBackup, .detail = path};
  if (code == 5) return {.result = RestoreResult::Damaged, .detail = "is no regular file, so no backup"};
  if (code != 0) return {.result = RestoreResult::Failed, .detail = "read " + path, .code = code};
  std::string damage = FindDamage(bytes);
  if (!damage.empty()) return {.result = RestoreResult::Damaged, .detail = damage};

  std::string kept;
  failure = files::TryReplaceLocked(lock, bytes, ClientBackups, &kept);
  // A failure with inPlace set still counts as restored: the new content is there, and the code is
  // passed on as flushError.
  if (failure.code != 0 && !failure.inPlace)
    return {.result = RestoreResult::Failed, .detail = failure.place, .code = failure.code};
  return {.result = RestoreResult::Restored,
          .detail = path,
          .owner = Decode(bytes.data()),
          .clients = ClientCount(bytes),
          .kept = kept,
          .flushError = failure.code};
}

namespace {

// The records of a whole client file without the client's; false when it holds none of them.
bool WithoutClient(std::span<const std::uint8_t> bytes, const SubjectRecord& client, std::vector<std::uint8_t>& kept) {
  // Copying the owner needs at least one whole record; ForgetClient calls this only with bytes in
  // which FindDamage found nothing.
  kept.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(RecordSize));  // the owner stays
  for (std::size_t at = RecordSize; at + RecordSize <= bytes.size(); at += RecordSize)
    if (!SameClient(Decode(&bytes[at]), client)) kept.insert(kept.end(), &bytes[at], &bytes[at] + RecordSize);
  // Each match shortens the copy by one record, so the sizes tell whether one was dropped: two
  // matches among five records leave three. Left-over bytes at the end would look like a removed
  // record.
  return kept.size() != bytes.size();
}

}  // namespace

ForgetOutcome ForgetClient(const SubjectRecord& client) {
  files::ChangeLock lock;
  files::Failure failure;
  files::LockResult locked = files::TryLockForChange(lock, ClientFileName, files::ChangeWaitMs, failure);
  if (locked == files::LockResult::Busy) return {.result = ForgetResult::Busy};
  if (locked == files::LockResult::Failed)
    return {.result = ForgetResult::Failed, .detail = failure.place, .code = failure.code};
  const std::string folder = lock.target + std::string(files::BackupFolderSuffix);
  // Checked before "Pimo.Dat" is touched, so a refused folder leaves everything as it was.
  std::string problem = files::BackupFolderProblem(folder);
  if (!problem.empty()) return {.result = ForgetResult::FolderRefused, .detail = problem};

  std::vector<std::uint8_t> bytes;
  int code = files::TryReadAll(lock.target, LargestClientFile, bytes);
  if (code != 0) return {.result = ForgetResult::Failed, .detail = "read " + lock.name, .code = code};
  std::string damage = FindDamage(bytes);
  if (!damage.empty()) return {.result = ForgetResult::Damaged, .detail = damage};

  // "Pimo.Dat" first: once it no longer holds the client, no later change can
  // keep them in a new backup, and a repeated run finishes what a cut one left.
  ForgetOutcome outcome{.result = ForgetResult::Forgotten};
  std::vector<std::uint8_t> kept;
  if (WithoutClient(bytes, client, kept)) {
    failure = files::TryReplaceLocked(lock, kept, files::BackupPlan{0});
    if (failure.code != 0 && !failure.inPlace)
      return {.result = ForgetResult::Failed, .detail = failure.place, .code = failure.code};
    outcome.inClientFile = true;
    outcome.flushError = failure.code;
  }
  for (const std::string& name : files::ListBackups(folder)) {
    // Records in such a backup cannot be picked out reliably, so it stays as it is, and its name
    // tells the caller that the client may still be in it.
    if (files::TryReadBackup(folder, name, LargestClientFile, bytes) != 0 || !FindDamage(bytes).empty()) {
      outcome.skipped.push_back(name);
      continue;
    }
    if (!WithoutClient(bytes, client, kept)) continue;
    failure = files::TryReplaceBackup(lock, name, kept);
    // The outcome keeps what was already done. On a repeated run the backups changed so far no
    // longer hold the client, so the test above passes over them.
    if (failure.code != 0) {
      outcome.result = ForgetResult::Failed;
      outcome.detail = failure.place;
      outcome.code = failure.code;
      return outcome;
    }
    ++outcome.backupsChanged;
  }
  // Skipped backups do not prevent this result, so NotFound speaks only for the files that could
  // be read and tested.
  if (!outcome.inClientFile && outcome.backupsChanged == 0) outcome.result = ForgetResult::NotFound;
  return outcome;
}

}  // namespace records
