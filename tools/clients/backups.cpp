// Backups are read whole and checked like the client file itself; a restore
// holds the same lock as PIMO's changes and goes through the same replacement.
#include "tools/clients/backups.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/file_change.h"
#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "tools/check/data_files.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

constexpr std::size_t ClientFileLimit = (records::MaxClients + 1) * records::RecordSize + 1;

struct Backup {
  check::DataFile file;
  std::string damage;  // empty for a sound client file
};

Backup ReadBackup(const std::string& folder, const std::string& name) {
  Backup backup{check::ReadDataFile(folder, name, ClientFileLimit), ""};
  if (!backup.file.present) return backup;
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(backup.file.bytes.data()), backup.file.bytes.size());
  backup.damage = bytes.size() >= ClientFileLimit ? "holds more than the " + std::to_string(records::MaxClients) +
                                                        " clients PIMO keeps"
                                                  : records::FindDamage(bytes);
  return backup;
}

records::SubjectRecord OwnerOf(const Backup& backup) {
  return records::Decode(reinterpret_cast<const std::uint8_t*>(backup.file.bytes.data()));
}

std::size_t ClientCount(const Backup& backup) { return backup.file.bytes.size() / records::RecordSize - 1; }

std::string Plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string InDir(const std::string& dir, const std::string& name) {
  return dir == "." ? name : dir + (dir.ends_with('/') ? "" : "/") + name;
}

}  // namespace

int ListClientBackups(const std::string& dir, std::ostream& out) {
  const std::string folder = files::BackupFolder(records::ClientFileName);
  const std::string shownFolder = Printable(InDir(dir, std::string(records::ClientFileName) + ".backups"));
  const std::vector<std::string> names = files::ListBackups(folder);
  if (names.empty()) {
    out << shownFolder << " holds no backups\n";
    return ExitOk;
  }
  std::vector<std::string> owners;
  std::size_t ownerWidth = 5;
  std::vector<Backup> backups;
  for (const std::string& name : names) {
    backups.push_back(ReadBackup(folder, name));
    const Backup& b = backups.back();
    owners.push_back(b.file.present && b.damage.empty() ? FullName(OwnerOf(b)) : "");
    ownerWidth = std::max(ownerWidth, Columns(owners.back()));
  }
  out << "BACKUP                 TIME                     " << "OWNER" << std::string(ownerWidth - 5, ' ')
      << "  CLIENTS\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Backup& b = backups[i];
    out << names[i] << "  " << files::BackupTime(names[i]) << "  ";
    if (!b.file.present) {
      out << "cannot read: " << (b.file.error.empty() ? "No such file or directory" : b.file.error) << "\n";
    } else if (!b.damage.empty()) {
      out << "damaged: " << b.damage << "\n";
    } else {
      std::string count = std::to_string(ClientCount(b));
      out << owners[i] << std::string(ownerWidth - Columns(owners[i]), ' ') << "  "
          << std::string(7 - std::min<std::size_t>(7, count.size()), ' ') << count << "\n";
    }
  }
  return ExitOk;
}

int RestoreClientBackup(const std::string& dir, const std::string& backupName, std::ostream& out, std::ostream& err) {
  const std::string shownFile = Printable(InDir(dir, std::string(records::ClientFileName)));
  // Only a name from the backup folder: never a path that reaches elsewhere.
  if (!files::IsBackupName(backupName)) {
    err << "pimo-clients: " << Printable(backupName)
        << " is not the name of a backup (like 20260115T103012Z-0001); pimo-clients backups lists them\n";
    return ExitUsage;
  }
  const std::string folder = files::BackupFolder(records::ClientFileName);
  const std::string shownBackup = Printable(InDir(dir, std::string(records::ClientFileName) + ".backups/" + backupName));
  Backup backup = ReadBackup(folder, backupName);
  if (!backup.file.present) {
    err << "pimo-clients: " << shownBackup << ": cannot read: "
        << (backup.file.error.empty() ? "No such file or directory" : backup.file.error) << "\n";
    return ExitUsage;
  }
  if (!backup.damage.empty()) {
    err << "pimo-clients: " << shownBackup << " " << backup.damage << "; it was not restored\n";
    return ExitProblems;
  }

  files::ChangeLock lock;
  files::Failure failure;
  switch (files::TryLockForChange(lock, records::ClientFileName, files::ChangeWaitMs, failure)) {
    case files::LockResult::Locked: break;
    case files::LockResult::Busy:
      err << "pimo-clients: " << shownFile << " is being changed by another program; nothing was restored\n";
      return ExitProblems;
    case files::LockResult::Failed:
      err << "pimo-clients: " << shownFile << ": cannot lock (error " << failure.code << " at " << failure.place
          << "); nothing was restored\n";
      return ExitUsage;
  }
  const std::vector<std::string> before = files::ListBackups(folder);
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(backup.file.bytes.data()), backup.file.bytes.size());
  failure = files::TryReplaceLocked(lock, bytes, records::ClientBackups);
  if (failure.code != 0) {
    err << "pimo-clients: " << shownFile << ": cannot replace (error " << failure.code << " at " << failure.place
        << "); it is unchanged\n";
    return ExitUsage;
  }
  const std::vector<std::string> after = files::ListBackups(folder);
  files::Unlock(lock);
  out << shownFile << " restored from " << backupName << ": " << Printable(FullName(OwnerOf(backup))) << " and "
      << Plural(ClientCount(backup), "client") << "\n";
  for (const std::string& name : after) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    out << "The file it replaced is kept as backup " << name << "\n";
    break;
  }
  return ExitOk;
}

}  // namespace clienttool
