// The file layer's one opening for tests: faults injected into the atomic
// replacement of a data file (file_change.h). Only the tests' form of the
// layer has the plan; in the programs it is always empty.
#pragma once

namespace files::test_seam {

// The steps of a replacement after which a test may have the process kill itself.
enum class ReplaceStep { None, TemporaryWritten, BackupCopyWritten, BackupMade, Renamed, DirectoryFlushed, Pruned };

// The write of a new file's content (WriteTemporary) stops with writeError
// (ENOSPC when 0) once writeFailsAt bytes of it are written (-1: never; at or
// past the content's end it is never reached); the flush, the backup (with
// backupError), the rename or the flush of the directory fails; backups are
// copied as where hard links are impossible; the process kills itself after a step.
struct FaultPlan {
  long writeFailsAt = -1;
  int writeError = 0;
  bool failFlush = false;
  bool failRename = false;
  int backupError = 0;
  bool refuseBackupLink = false;
  bool failDirectoryFlush = false;
  ReplaceStep killAfter = ReplaceStep::None;
};
extern FaultPlan Faults;

}  // namespace files::test_seam
