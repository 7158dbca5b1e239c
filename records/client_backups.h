// The backups of "Pimo.Dat" that every change keeps (records::ClientBackups):
// listing them with what each holds (each checked as a client file) and
// putting a backup back through the same locked, atomic replacement
// that PIMO's own changes use, which first keeps the current file as a backup.
// All of it works in the current directory, as the programs do.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/subject_record.h"

namespace records {

struct ClientBackup {
  std::string name;     // in the backup folder, "20260115T103012Z-0001"
  std::string path;     // the file itself
  std::string time;     // "2026-01-15 10:30:12 UTC"
  int readError = 0;    // the DOS error number when it could not be read
  std::string problem;  // what FindDamage found; "" for a valid client file
  SubjectRecord owner;  // when readable and valid
  int clients = 0;
};

// The folder beside "Pimo.Dat" (its link followed) that holds the backups.
std::string ClientBackupFolder();
// Why that folder may not be used (files::BackupFolderProblem); "" when it may.
std::string ClientBackupFolderProblem();
// Every backup, newest first: the regular files of the folder, none when it
// may not be used.
std::vector<ClientBackup> ListClientBackups();

// FolderRefused: the backup folder may not be used; detail says why.
enum class RestoreResult { Restored, BadName, NoSuchBackup, Damaged, Busy, Failed, FolderRefused };
struct RestoreOutcome {
  RestoreResult result = RestoreResult::Failed;
  std::string detail{};   // the problem of a damaged backup, or the failed step ("rename Pimo.Dat")
  int code = 0;           // the DOS error number of a failed step
  SubjectRecord owner{};  // of the restored file
  int clients = 0;
  std::string kept{};  // the backup that now holds the file it replaced
  // Restored, but the folder could not be flushed: the DOS error number. The
  // file holds the backup's content; a power cut may still undo it.
  int flushError = 0;
};
// Replaces "Pimo.Dat" with the named backup (a name from the listing, never a
// path) under the change lock, waiting at most files::ChangeWaitMs for it. The
// backup is read and checked under the lock, so what is checked is what is put back.
RestoreOutcome RestoreClientBackup(std::string_view name);

// Taking one client out of "Pimo.Dat" and out of every backup, so that nothing
// kept still names them: each file that holds the client is replaced, the way
// every change is, without the client's records; "Pimo.Dat" itself without a
// new backup (it would hold the client). All under the change lock.
enum class ForgetResult { Forgotten, NotFound, Busy, Failed, FolderRefused, Damaged };
struct ForgetOutcome {
  ForgetResult result = ForgetResult::Failed;
  std::string detail{};                // the failed step, the folder's problem, or what is wrong with "Pimo.Dat"
  int code = 0;                        // the DOS error number of a failed step
  bool inClientFile = false;           // "Pimo.Dat" held the client
  int backupsChanged = 0;              // backups that held the client
  std::vector<std::string> skipped{};  // backups that could not be read or checked, left as they are
  int flushError = 0;                  // "Pimo.Dat" is changed, but its folder could not be flushed
};
// client: first name, last name and sex as stored (SameClient).
ForgetOutcome ForgetClient(const SubjectRecord& client);

}  // namespace records
