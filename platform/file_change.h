// Changing a data file that other programs may change as well: an exclusive
// lock held for one change, the atomic replacement made under it, and the
// backups kept of the versions it replaces.
//
// The rules every change keeps. The tests of crashes and faults name them by
// number, so a number, once given, keeps its meaning.
//
// (1) One change at a time: every change of the file is made under its change
//     lock, the exclusive lock of the directory that holds the file (a symbolic
//     link followed once), and every program that changes the file takes it.
// (2) The file is never written in place. The new bytes go to a temporary
//     file beside it ("<name>.new-XXXXXX"), in one write.
// (3) The temporary is flushed and closed before anything else is done. Until
//     the rename of (5), any failure removes the temporary and leaves the file
//     and its backups as they were: the change fails and did not happen.
// (4) When the file holds anything and backups are kept, the version it holds
//     is kept as a backup before the rename: linked where it has no other name
//     and links can be made, otherwise copied whole under a temporary name,
//     flushed and then renamed; the backup folder is flushed after. A backup
//     is always a whole version; one that cannot be made fails the change by (3).
// (5) The rename of the temporary over the file is the one moment of change:
//     before it the name holds the whole old content, after it the whole new,
//     whatever stops the process. A failed rename also removes the backup
//     that (4) made for it.
// (6) The change is done only once the directory is flushed after the rename.
//     A failed flush is reported, never taken as done; its failure says the
//     new content is in place (inPlace), since it may not survive a power cut.
// (7) Only a done change prunes: the oldest backups beyond the number kept,
//     and copies a kill cut short. Pruning never fails a change.
// (8) A temporary that a killed change left behind is removed by the next
//     change, under the lock: only the lock's holder makes them.
// (9) A replaced file keeps its mode (and its owner where allowed); a new one
//     is its owner's alone (0600). Backups are regular files of mode 0600 (a
//     linked one from the rename on), in a real folder of the user's own,
//     made with mode 0700, that nobody else may write: never a symbolic link
//     that could send them elsewhere.
// (10) A file that is not a regular file, or may not be written (no write
//     permission bit, even for root), is never replaced.
// (11) A backup is changed only under the file's change lock, and the way the
//     file is: a whole temporary, flushed, renamed over it, the folder flushed.
// (12) A new file (an export, a printed PDF) gets its name only once it is
//     whole and flushed, and never a name that is taken; until then it has no
//     name where the file system allows, so that a kill leaves nothing behind.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// A failed step that the caller reports itself: the DOS error number (0 when
// nothing failed) and the place for the report, for example "rename Pimo.Dat".
// reason, when the number alone would mislead, is one more sentence for the
// user. inPlace: the new content is already the file, but the flush of its
// folder failed, so it may not survive a power cut.
struct Failure {
  int code = 0;
  std::string place;
  std::string reason{};
  bool inPlace = false;
};

// The lock of one change. It is taken on the directory that holds the file,
// once a symbolic link is followed: the replacement renames a new file over
// the old one, so the file itself is no stable thing to lock, while the
// directory stays. Every program that changes the file takes it first.
struct ChangeLock {
  int directoryFd = -1;
  std::string name;       // as the caller named the file, for reports
  std::string target;     // the file itself: a link's target, resolved once
  std::string directory;  // the directory that holds the target
  ChangeLock() = default;
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;
  ~ChangeLock();
};

enum class LockResult { Locked, Busy, Failed };
// How long a change waits for another program's change before it says so.
inline constexpr int ChangeWaitMs = 5000;

// Takes the lock of (1). Follows a symbolic link once and waits at most waitMs
// (not negative) for the lock (it polls, it does not spin). A dangling link is
// file not found.
LockResult TryLockForChange(ChangeLock& lock, std::string_view name, int waitMs, Failure& failure);
// The same with the run-time error report for a failure: Locked or Busy.
LockResult LockForChange(ChangeLock& lock, std::string_view name, int waitMs);
void Unlock(ChangeLock& lock);

// Backups of a file live in the folder beside it, its name plus ".backups"
// (mode 0700): each version that a replacement removes is kept there as a file
// of mode 0600 named by the UTC time of the change to the second and a counter,
// "20260115T103012Z-0001", so that names sort by time. keep 0 makes none.
struct BackupPlan {
  int keep = 0;
};
inline constexpr std::string_view BackupFolderSuffix = ".backups";

// Replaces the locked file with the bytes by rules (2) to (10): a crash, a
// kill or a full disk at any moment leaves either the old content or the new,
// never a part. The lock must be held (taken by TryLockForChange and not
// unlocked) and backups.keep not negative. kept, when given, receives the
// name of the backup the change made ("" for none).
Failure TryReplaceLocked(const ChangeLock& lock, std::span<const std::uint8_t> bytes, const BackupPlan& backups,
                         std::string* kept = nullptr);
void ReplaceLocked(const ChangeLock& lock, std::span<const std::uint8_t> bytes, const BackupPlan& backups);

// The backup folder of a file, a symbolic link followed.
std::string BackupFolder(std::string_view name);
bool IsBackupName(std::string_view name);
// Why a backup folder may not be used, as words that follow its name ("is a
// symbolic link, not a folder"); empty when it may, or when it is missing. It
// must be a real directory of the user's own that nobody else may write to:
// otherwise another user could read the copies, or put in files to restore.
std::string BackupFolderProblem(std::string_view folder);
// The backups in the folder, newest first: names of regular files only (a
// link there is no backup). None when the folder is missing or may not be used.
std::vector<std::string> ListBackups(std::string_view folder);
// A backup's bytes, as TryReadAll reads a file, but only from a regular file
// (a link is refused): the DOS error number, 0 on success.
int TryReadBackup(std::string_view folder, std::string_view name, std::size_t limit, std::vector<std::uint8_t>& bytes);
// Replaces one backup with new bytes (mode 0600) the way the file itself is
// replaced, by (11). The caller holds the file's change lock.
Failure TryReplaceBackup(const ChangeLock& lock, std::string_view name, std::span<const std::uint8_t> bytes);
// A new file written whole before it gets its name, so that a kill or a full
// disk never leaves a part of it under that name: WriteTemporary writes the
// bytes to a new file named by pattern (ending in "XXXXXX"), with the mode,
// flushed and closed; the errno, 0 on success, and the failed step ("create",
// "write", "flush", "close"). A failed temporary is removed.
int WriteTemporary(std::string pattern, std::span<const std::uint8_t> bytes, unsigned mode, std::string& temp,
                   std::string& step);
// Gives a temporary its final name, never replacing a file there (a hard link,
// or a rename that refuses to replace where links are impossible), removes the
// temporary name and flushes the folder: 0, EEXIST when the name is taken, or
// the errno. The temporary stays when it fails.
int LinkTemporary(const std::string& temp, const std::string& name);

// (12) A new file (an export, a printed PDF) written whole before it gets its name,
// as WriteTemporary writes one, but where the file system allows with no name
// at all until LinkNewFile gives it one: a kill before that leaves nothing
// behind. Elsewhere a hidden temporary named by pattern stands in.
struct NewFile {
  int fd = -1;       // the unnamed file, open until it is linked or dropped
  std::string temp;  // or the hidden temporary that stands in for it
};
// The errno, 0 on success, and the failed step, as WriteTemporary tells them.
int WriteNewFile(const std::string& pattern, std::span<const std::uint8_t> bytes, unsigned mode, NewFile& file,
                 std::string& step);
// Names the file as LinkTemporary does (never replacing, folder flushed): 0,
// EEXIST when the name is taken, or the errno. On success the file is done
// with; on failure it stays for another name or DropNewFile.
int LinkNewFile(NewFile& file, const std::string& name);
// Gives up a file that got no name.
void DropNewFile(NewFile& file);

// The UTC time a backup name stands for, as "2026-01-15 10:30:12 UTC".
std::string BackupTime(std::string_view name);

}  // namespace files
