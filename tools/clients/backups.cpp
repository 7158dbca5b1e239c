// The tool's words for the backups: records/client_backups reads, checks,
// restores and forgets under the same lock and replacement as PIMO's own changes.
#include "tools/clients/backups.h"

#include <algorithm>
#include <vector>

#include "platform/file_change.h"
#include "records/client_backups.h"
#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "records/working_copy.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

// Any count but 1 takes the s, zero included: "0 backups", "1 backup", "2 backups". Only words
// whose plural is a bare s fit here.
std::string Plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// For messages only; the backups themselves are read through records::ClientBackupFolder(). The
// result has already been through Printable, so callers put it into a message as it is.
std::string BackupFolderShown(const std::string& dir) {
  return Printable(InDir(dir, std::string(records::ClientFileName) + ".backups"));
}

// The OWNER column, or what keeps a backup from having one.
std::string OwnerColumn(const records::ClientBackup& backup) {
  // An unreadable or damaged backup gives empty text, which takes 0 columns and so never widens
  // the column that ListClientBackups measures.
  if (backup.readError != 0) return "";
  return backup.problem.empty() ? Printable(FullName(backup.owner)) : "";
}

// A backup folder that may not be used, said on err; false then.
bool FolderUsable(const std::string& dir, std::string_view notDone, std::ostream& err) {
  // An empty text means the folder can be used. Any other text continues the sentence begun by the
  // folder's path, and notDone ends it with what the caller leaves undone.
  const std::string problem = records::ClientBackupFolderProblem();
  if (problem.empty()) return true;
  err << "pimo-clients: " << BackupFolderShown(dir) << " " << problem << "; " << notDone << "\n";
  return false;
}

// The people the name stands for in the client file and in the valid
// backups: one entry per client (SameClient), first those of "Pimo.Dat".
// Exact names first; without any, names that differ only in case.
std::vector<records::SubjectRecord> PeopleNamed(const std::vector<records::SubjectRecord>& people,
                                                const std::vector<records::ClientBackup>& backups,
                                                const std::string& name) {
  // The client file goes in first, and the search below keeps the first record it meets of each
  // client. Someone in both places is therefore returned as the client file has them.
  std::vector<std::vector<records::SubjectRecord>> files = {people};
  for (const records::ClientBackup& backup : backups) {
    std::vector<std::uint8_t> bytes;
    if (backup.readError != 0 || !backup.problem.empty()) continue;
    // The listing carries no records, so each backup is read again here. One that can no longer be
    // read is passed over, and the search goes on with the others.
    if (files::TryReadBackup(records::ClientBackupFolder(), backup.name, records::LargestClientFile, bytes) != 0)
      continue;
    std::vector<records::SubjectRecord> held;
    // The bound keeps Decode inside the bytes read: a remainder shorter than RecordSize is left
    // out, and an empty file gives no records.
    for (std::size_t at = 0; at + records::RecordSize <= bytes.size(); at += records::RecordSize)
      held.push_back(records::Decode(&bytes[at]));
    files.push_back(std::move(held));
  }
  // The exact pass covers every file before case is ignored at all. With "Ann Lee" only in a
  // backup and "ANN LEE" in the client file, typing "Ann Lee" finds the one in the backup alone.
  for (bool exact : {true, false}) {
    std::vector<records::SubjectRecord> found;
    for (const std::vector<records::SubjectRecord>& file : files) {
      // Entry 0 of each file is its owner, not a client, so the search starts at 1 and an owner's
      // name never matches.
      for (std::size_t n = 1; n < file.size(); ++n) {
        const std::string full = FullName(file[n]);
        if (!(exact ? full == name : SameIgnoringCase(full, name))) continue;
        // SameClient, not the name, decides who is one person. A client held in the client file
        // and in three backups is entered once, while two different clients of one name both stay
        // and make the name ambiguous for ForgetClient.
        auto same = [&](const records::SubjectRecord& r) { return records::SameClient(r, file[n]); };
        if (std::none_of(found.begin(), found.end(), same)) found.push_back(file[n]);
      }
    }
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

int ListClientBackups(const std::string& dir, std::ostream& out, std::ostream& err) {
  if (!FolderUsable(dir, "its files are not used as backups", err)) return ExitProblems;
  const std::vector<records::ClientBackup> backups = records::ListClientBackups();
  // Having no backups is an ordinary answer, so it goes to out with ExitOk.
  if (backups.empty()) {
    out << BackupFolderShown(dir) << " holds no backups\n";
    return ExitOk;
  }
  // 5 is the length of the heading "OWNER" and the least width. All names are measured before the
  // heading is printed, because its padding depends on the widest: a name of 11 columns puts 6
  // blanks after "OWNER".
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
      // The padding counts columns, not bytes, since an accented letter takes two bytes in UTF-8
      // but one column. ownerWidth is at least as large as each of these, so the unsigned
      // subtraction cannot wrap.
      out << owner << std::string(ownerWidth - Columns(owner), ' ') << "  "
          << std::string(7 - std::min<std::size_t>(7, count.size()), ' ') << count << "\n";
    }
  }
  return ExitOk;
}

int RestoreClientBackup(const std::string& dir, const std::string& backupName, std::ostream& out, std::ostream& err) {
  const std::string shownFile = Printable(InDir(dir, std::string(records::ClientFileName)));
  const std::string shownBackup = BackupFolderShown(dir) + "/" + Printable(backupName);
  // No FolderUsable call is needed first: a folder that may not be used comes back as
  // FolderRefused. dir serves the messages only, since RunClientTool has already moved into the
  // data directory.
  const records::RestoreOutcome restored = records::RestoreClientBackup(backupName);
  // Each result but Restored returns from its case, so the lines after the switch speak of a
  // finished restore. A new result needs a case of its own, or it would run on into the success
  // message.
  switch (restored.result) {
    case records::RestoreResult::Restored: break;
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
    case records::RestoreResult::FolderRefused:
      err << "pimo-clients: " << BackupFolderShown(dir) << " " << restored.detail << "; nothing was restored\n";
      return ExitProblems;
    case records::RestoreResult::Failed:
      err << "pimo-clients: " << shownFile << ": cannot restore (error " << restored.code << " at "
          << Printable(restored.detail) << "); it is unchanged\n";
      return ExitUsage;
  }
  // Said before flushError is looked at, because the client file has been replaced by then even if
  // the flush failed.
  out << shownFile << " restored from " << backupName << ": " << Printable(FullName(restored.owner)) << " and "
      << Plural(static_cast<std::size_t>(restored.clients), "client") << "\n";
  if (!restored.kept.empty()) out << "The file it replaced is kept as backup " << restored.kept << "\n";
  // The restore stands, yet the exit code is ExitProblems, so that a script notices the list may
  // still be lost.
  if (restored.flushError != 0) {
    err << "pimo-clients: " << shownFile << " holds the restored list, but it may not survive a power cut: its folder "
        << "could not be flushed (error " << restored.flushError << ")\n";
    return ExitProblems;
  }
  return ExitOk;
}

int ForgetClient(const std::string& dir, const std::string& name, std::ostream& out, std::ostream& err) {
  const std::string shownFile = Printable(InDir(dir, std::string(records::ClientFileName)));
  if (!FolderUsable(dir, "nothing was forgotten", err)) return ExitProblems;
  std::vector<records::SubjectRecord> people;
  // The client file must load even when the person is only in backups; if it is unreadable or
  // damaged, its exit code is returned and no backup is touched.
  if (int loaded = LoadClientFile(shownFile, people, err, "nothing was forgotten"); loaded != ExitOk) return loaded;

  std::vector<records::SubjectRecord> named;
  // A lone "#" is looked up as a name. "#12x" also goes to FindClient, which finds no number in it
  // and searches the client file for that name, without the backups.
  if (name.size() > 1 && name[0] == '#') {
    std::string error;
    int n = FindClient(people, name, error);
    if (n == 0) {
      err << "pimo-clients: " << error << "\n";
      return ExitProblems;
    }
    named.push_back(people[static_cast<std::size_t>(n)]);
  } else {
    named = PeopleNamed(people, records::ListClientBackups(), name);
  }
  if (named.empty()) {
    err << "pimo-clients: no client is named " << Printable(name) << " in " << shownFile
        << " or its backups; nothing was forgotten\n";
    return ExitProblems;
  }
  // Forgetting never picks among several people. The list gives each one's number, so that the
  // command can be repeated for exactly one of them.
  if (named.size() > 1) {
    err << "pimo-clients: several clients are named " << Printable(name) << "; nothing was forgotten:\n";
    for (const records::SubjectRecord& r : named) {
      std::string error;
      int n = 0;
      // Finds the candidate's number in the client file. 0 is the owner's place and never a
      // client's, so an n still 0 afterwards means the person is only in backups.
      for (std::size_t i = 1; i < people.size() && n == 0; ++i)
        if (records::SameClient(people[i], r)) n = static_cast<int>(i);
      err << "  " << Printable(FullName(r)) << " (" << r.Sex.str() << ")"
          << (n ? ", pimo-clients forget #" + std::to_string(n) : std::string(", only in backups")) << "\n";
    }
    return ExitProblems;
  }

  const records::SubjectRecord& client = named[0];
  const std::string who = Printable(FullName(client)) + " (" + client.Sex.str() + ")";
  const records::ForgetOutcome forgot = records::ForgetClient(client);
  switch (forgot.result) {
    case records::ForgetResult::Forgotten:
    // NotFound goes on like Forgotten: the person can have gone between the lookup above and this
    // change. Both counts are then looked at below, where a held of 0 has its own message.
    case records::ForgetResult::NotFound: break;
    case records::ForgetResult::Busy:
      err << "pimo-clients: " << shownFile << " is being changed by another program; nothing was forgotten\n";
      return ExitProblems;
    case records::ForgetResult::FolderRefused:
      err << "pimo-clients: " << BackupFolderShown(dir) << " " << forgot.detail << "; nothing was forgotten\n";
      return ExitProblems;
    case records::ForgetResult::Damaged:
      err << "pimo-clients: " << shownFile << " " << forgot.detail << "; nothing was forgotten\n";
      return ExitProblems;
    case records::ForgetResult::Failed:
      err << "pimo-clients: cannot forget " << who << " (error " << forgot.code << " at " << Printable(forgot.detail)
          << ")";
      // Several files are changed one after another, so a failure can come when some are already
      // done. With the client file and 2 backups changed, the message says "3 files".
      if (forgot.inClientFile || forgot.backupsChanged > 0)
        err << "; " << Plural(static_cast<std::size_t>(forgot.backupsChanged + (forgot.inClientFile ? 1 : 0)), "file")
            << " no longer hold them; run it again to finish";
      err << "\n";
      return ExitUsage;
  }
  // Counts files, not records. A client found only in 3 backups gives 3, printed as "3 files held
  // them (not Pimo.Dat, 3 backups)".
  const int held = forgot.backupsChanged + (forgot.inClientFile ? 1 : 0);
  if (held == 0) out << who << " is in no file any more (" << shownFile << " and its backups)\n";
  else
    out << who << " forgotten: " << Plural(static_cast<std::size_t>(held), "file") << " held them ("
        << (forgot.inClientFile ? shownFile : std::string("not ") + shownFile) << ", "
        << Plural(static_cast<std::size_t>(forgot.backupsChanged), "backup") << ")\n";
  int result = ExitOk;
  // A backup that was skipped may still hold the client, so the result is ExitProblems even though
  // the other files are done.
  if (!forgot.skipped.empty()) {
    err << "pimo-clients: left as they are, since they cannot be read as client files:";
    for (const std::string& skipped : forgot.skipped) err << " " << Printable(skipped);
    err << "\n";
    result = ExitProblems;
  }
  // Checked apart from the skipped files, so both messages can appear in one run; either one makes
  // the result ExitProblems.
  if (forgot.flushError != 0) {
    err << "pimo-clients: " << shownFile << " no longer holds them, but that may not survive a power cut: its folder "
        << "could not be flushed (error " << forgot.flushError << ")\n";
    result = ExitProblems;
  }
  return result;
}

}  // namespace clienttool
