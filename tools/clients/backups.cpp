// The tool's words for the backups: records/client_backups reads, checks and
// restores them under the same lock and replacement as PIMO's own changes.
#include "tools/clients/backups.h"

#include <algorithm>
#include <vector>

#include "records/client_backups.h"
#include "records/subject_record.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

std::string Plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string BackupFolderShown(const std::string& dir) {
  return Printable(InDir(dir, std::string(records::ClientFileName) + ".backups"));
}

// The OWNER column, or what keeps a backup from having one.
std::string OwnerColumn(const records::ClientBackup& backup) {
  if (backup.readError != 0) return "";
  return backup.problem.empty() ? Printable(FullName(backup.owner)) : "";
}

}  // namespace

int ListClientBackups(const std::string& dir, std::ostream& out) {
  const std::vector<records::ClientBackup> backups = records::ListClientBackups();
  if (backups.empty()) {
    out << BackupFolderShown(dir) << " holds no backups\n";
    return ExitOk;
  }
  std::size_t ownerWidth = 5;
  for (const records::ClientBackup& b : backups) ownerWidth = std::max(ownerWidth, Columns(OwnerColumn(b)));
  out << "BACKUP                 TIME                     "
      << "OWNER" << std::string(ownerWidth - 5, ' ') << "  CLIENTS\n";
  for (const records::ClientBackup& b : backups) {
    out << b.name << "  " << b.time << "  ";
    if (b.readError != 0) {
      out << "cannot read (error " << b.readError << ")\n";
    } else if (!b.problem.empty()) {
      out << "damaged: " << b.problem << "\n";
    } else {
      const std::string owner = OwnerColumn(b);
      const std::string count = std::to_string(b.clients);
      out << owner << std::string(ownerWidth - Columns(owner), ' ') << "  "
          << std::string(7 - std::min<std::size_t>(7, count.size()), ' ') << count << "\n";
    }
  }
  return ExitOk;
}

int RestoreClientBackup(const std::string& dir, const std::string& backupName, std::ostream& out, std::ostream& err) {
  const std::string shownFile = Printable(InDir(dir, std::string(records::ClientFileName)));
  const std::string shownBackup = BackupFolderShown(dir) + "/" + Printable(backupName);
  const records::RestoreOutcome restored = records::RestoreClientBackup(backupName);
  switch (restored.result) {
    case records::RestoreResult::Restored:
      break;
    case records::RestoreResult::BadName:
      err << "pimo-clients: " << Printable(backupName)
          << " is not the name of a backup (like 20260115T103012Z-0001); pimo-clients backups lists them\n";
      return ExitUsage;
    case records::RestoreResult::NoSuchBackup:
      err << "pimo-clients: " << shownBackup << ": cannot read: No such file or directory\n";
      return ExitUsage;
    case records::RestoreResult::Damaged:
      err << "pimo-clients: " << shownBackup << " " << restored.detail << "; it was not restored\n";
      return ExitProblems;
    case records::RestoreResult::Busy:
      err << "pimo-clients: " << shownFile << " is being changed by another program; nothing was restored\n";
      return ExitProblems;
    case records::RestoreResult::Failed:
      err << "pimo-clients: " << shownFile << ": cannot restore (error " << restored.code << " at "
          << Printable(restored.detail) << "); it is unchanged\n";
      return ExitUsage;
  }
  out << shownFile << " restored from " << backupName << ": " << Printable(FullName(restored.owner)) << " and "
      << Plural(static_cast<std::size_t>(restored.clients), "client") << "\n";
  if (!restored.kept.empty()) out << "The file it replaced is kept as backup " << restored.kept << "\n";
  return ExitOk;
}

}  // namespace clienttool
