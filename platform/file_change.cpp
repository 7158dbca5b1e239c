// The change lock on the directory of a data file, and the atomic replacement
// of the file under it with a backup of the version it replaces.
#include "platform/file_change.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/fd_io.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/test_seam.h"

namespace files {

#ifdef PIMO_TEST_SEAMS
test_seam::FaultPlan test_seam::Faults;
#endif

namespace {

// The fault plan a test sets (test_seam.h). The programs are built without one:
// there the plan is empty and known when compiling, so no check of it is left.
#ifdef PIMO_TEST_SEAMS
using test_seam::Faults;
#else
constexpr test_seam::FaultPlan Faults{};
#endif
using test_seam::ReplaceStep;

constexpr std::string_view TempInfix = ".new-";
constexpr int LockPollMs = 20;

Failure FailureOf(int err, bool writing, std::string_view operation, std::string_view name) {
  const int code = runtime_error::FromErrno(err, writing);
  runtime_error::NoteCause(name, err, code, writing);
  return {code, std::string(operation) + " " + std::string(name)};
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

[[gnu::always_inline]] inline void KillAfter(ReplaceStep step) {
  if (Faults.killAfter == step) ::raise(SIGKILL);
}

// Flushes a directory; file systems that cannot flush one say EINVAL, and then
// the rename is as durable as they make it.
bool FlushDirectory(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

// The file the name stands for, a symbolic link followed: the link's target,
// or for a file not made yet its place in the resolved directory.
Failure Resolve(std::string_view name, std::string& target) {
  std::string path(name);
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
    return {};
  }
  if (errno != ENOENT) return FailureOf(errno, false, "open", name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return FailureOf(ENOENT, false, "open", name);  // a dangling link
  char* folder = ::realpath(DirectoryOf(path).c_str(), nullptr);
  if (!folder) return FailureOf(errno, false, "open", name);
  target = std::string(folder) + "/" + BaseOf(path);
  std::free(folder);
  return {};
}

// The names in a folder; none when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::vector<std::string> BackupsNewestFirst(const std::vector<std::string>& names) {
  std::vector<std::string> backups;
  for (const std::string& name : names)
    if (IsBackupName(name)) backups.push_back(name);
  std::sort(backups.rbegin(), backups.rend());
  return backups;
}

// Temporary files that a killed replacement left behind: whoever holds the
// lock is the only one making them, so any found now is stale.
void RemoveStaleTemporaries(const ChangeLock& lock) {
  std::string prefix = BaseOf(lock.target) + std::string(TempInfix);
  for (const std::string& name : NamesIn(lock.directory))
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlink((lock.directory + "/" + name).c_str());
}

// The permission bits are respected even by root, who passes every access test.
bool MayBeWritten(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

// ---- The lock ----

ChangeLock::~ChangeLock() { Unlock(*this); }

LockResult TryLockForChange(ChangeLock& lock, std::string_view name, int waitMs, Failure& failure) {
  assert(waitMs >= 0);
  Unlock(lock);
  lock.name = std::string(name);
  failure = Resolve(name, lock.target);
  if (failure.code != 0) return LockResult::Failed;
  lock.directory = DirectoryOf(lock.target);
  int fd = ::open(lock.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    failure = FailureOf(errno, false, "open", name);
    return LockResult::Failed;
  }
  long deadline = MonotonicMs() + waitMs;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    // A file system without locks (ENOLCK, EINVAL) is used as before, unlocked.
    if (errno != EWOULDBLOCK) break;
    if (MonotonicMs() >= deadline) {
      ::close(fd);
      runtime_error::NoteCause(name, EWOULDBLOCK, runtime_error::AccessDenied, true);
      return LockResult::Busy;
    }
    timespec pause{0, LockPollMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  lock.directoryFd = fd;
  return LockResult::Locked;
}

LockResult LockForChange(ChangeLock& lock, std::string_view name, int waitMs) {
  Failure failure;
  LockResult result = TryLockForChange(lock, name, waitMs, failure);
  if (result == LockResult::Failed) runtime_error::Report(failure.code, failure.place);
  return result;
}

void Unlock(ChangeLock& lock) {
  if (lock.directoryFd >= 0) ::close(lock.directoryFd);  // closing releases the lock
  lock.directoryFd = -1;
}

// ---- Backups ----

namespace {

constexpr std::string_view TempBackupPrefix = ".copy-";
constexpr int MaxCounter = 9999;

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string WithCounter(const std::string& stamp, int counter) {
  std::string digits = std::to_string(counter);
  return stamp + "-" + std::string(4 - digits.size(), '0') + digits;
}

// What keeps an open folder from holding backups; empty when nothing does.
std::string FolderProblem(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "cannot be read";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  if ((st.st_mode & 022) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("may be written by others (mode ") + mode + ")";
  }
  return "";
}

std::string OpenProblem(const std::string& folder, int err) {
  if (err != ELOOP && err != ENOTDIR) return "";
  struct stat st {};
  // Opened without following, a link is refused as no directory.
  if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "is a symbolic link, not a folder";
  return "is not a folder";
}

// The backup folder as it must be: a real directory (never a link that could
// send the copies elsewhere) of the user's own, made with mode 0700. -1 with
// the problem, or with errno when the folder cannot be opened at all.
int OpenBackupFolder(const std::string& folder, bool create, std::string& problem) {
  if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    problem = OpenProblem(folder, err);
    errno = err;
    return -1;
  }
  problem = FolderProblem(fd);
  if (problem.empty()) return fd;
  ::close(fd);
  return -1;
}

// Names of the regular files in an open folder.
std::vector<std::string> RegularFilesIn(int folderFd) {
  std::vector<std::string> names;
  int fd = ::dup(folderFd);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

bool CopyInto(int from, int to, int& err) {
  std::uint8_t buffer[8192];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) return true;
    err = fd_io::WriteAll(to, std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n)));
    if (err != 0) return false;
  }
}

// A whole copy under a temporary name, renamed into place once it is flushed:
// a kill part-way leaves no backup that is only part of the file.
int CopyBackup(const std::string& target, const std::string& folder, const std::string& path) {
  std::string temp = folder + "/" + std::string(TempBackupPrefix) + "XXXXXX";
  int to = ::mkstemp(temp.data());
  if (to < 0) return errno;
  int from = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  int err = from < 0 ? errno : 0;
  bool copied = from >= 0 && ::fchmod(to, 0600) == 0 && CopyInto(from, to, err) && ::fsync(to) == 0;
  if (!copied && err == 0) err = errno;
  if (from >= 0) ::close(from);
  if (::close(to) != 0 && copied) {
    copied = false;
    err = errno;
  }
  if (copied) KillAfter(ReplaceStep::BackupCopyWritten);
  if (copied && ::rename(temp.c_str(), path.c_str()) != 0) {
    copied = false;
    err = errno;
  }
  if (!copied) ::unlink(temp.c_str());
  return copied ? 0 : err;
}

// Keeps the current version of the target as a new backup; its path in
// `made`. A single-linked file is linked (no copy); a file with other links,
// or one on a file system without links, is copied, so that the backup never
// shares its bytes with a name the user still has. A folder that may not be
// used leaves its problem in `problem`.
int MakeBackup(const std::string& target, const struct stat& old, std::string& made, std::string& problem) {
  if (Faults.backupError) return Faults.backupError;
  std::string folder = target + std::string(BackupFolderSuffix);
  int folderFd = OpenBackupFolder(folder, true, problem);
  if (folderFd < 0) return problem.empty() ? errno : EACCES;
  // The new name sorts after every backup there, also within one second and
  // when the clock has gone back: after the newest, if it is not older.
  std::string stamp = TimeStamp();
  int counter = 1;
  std::vector<std::string> existing = BackupsNewestFirst(RegularFilesIn(folderFd));
  if (!existing.empty() && existing.front().substr(0, stamp.size()) >= stamp) {
    stamp = existing.front().substr(0, stamp.size());
    counter = std::stoi(existing.front().substr(stamp.size() + 1)) + 1;
  }
  int err = EEXIST;
  for (; counter <= MaxCounter && err == EEXIST; ++counter) {
    made = folder + "/" + WithCounter(stamp, counter);
    bool link = old.st_nlink == 1 && !Faults.refuseBackupLink;
    err = link && ::link(target.c_str(), made.c_str()) == 0 ? 0 : link ? errno : EXDEV;
    if (err != 0 && err != EEXIST) err = CopyBackup(target, folder, made);
  }
  if (err == 0 && !FlushDirectory(folderFd)) err = errno;
  ::close(folderFd);
  if (err != 0) {
    made.clear();
    ::rmdir(folder.c_str());  // a failed change leaves no empty folder behind
  }
  return err;
}

void PruneBackups(const std::string& folder, int keep) {
  std::string problem;
  int fd = OpenBackupFolder(folder, false, problem);
  if (fd < 0) return;
  const std::vector<std::string> names = RegularFilesIn(fd);
  ::close(fd);
  std::vector<std::string> backups = BackupsNewestFirst(names);
  for (std::size_t i = static_cast<std::size_t>(keep); i < backups.size(); ++i)
    ::unlink((folder + "/" + backups[i]).c_str());
  // Copies that a kill cut short.
  for (const std::string& name : names)
    if (name.starts_with(TempBackupPrefix)) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

std::string BackupFolder(std::string_view name) {
  std::string target;
  if (Resolve(name, target).code != 0) target = std::string(name);
  return target + std::string(BackupFolderSuffix);
}

bool IsBackupName(std::string_view name) {
  // YYYYMMDDTHHMMSSZ-NNNN
  constexpr std::string_view Shape = "99999999T999999Z-9999";
  if (name.size() != Shape.size()) return false;
  for (std::size_t i = 0; i < Shape.size(); ++i) {
    bool digit = name[i] >= '0' && name[i] <= '9';
    if (Shape[i] == '9' ? !digit : name[i] != Shape[i]) return false;
  }
  return true;
}

std::string BackupFolderProblem(std::string_view folder) {
  std::string problem;
  int fd = OpenBackupFolder(std::string(folder), false, problem);
  if (fd >= 0) ::close(fd);
  return problem;
}

std::vector<std::string> ListBackups(std::string_view folder) {
  std::string problem;
  int fd = OpenBackupFolder(std::string(folder), false, problem);
  if (fd < 0) return {};
  std::vector<std::string> backups = BackupsNewestFirst(RegularFilesIn(fd));
  ::close(fd);
  return backups;
}

int TryReadBackup(std::string_view folder, std::string_view name, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::string problem;
  int folderFd = OpenBackupFolder(std::string(folder), false, problem);
  if (folderFd < 0) return problem.empty() ? runtime_error::FromErrno(errno, false) : runtime_error::AccessDenied;
  int fd = ::openat(folderFd, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  ::close(folderFd);
  if (fd < 0) return err == ELOOP ? runtime_error::AccessDenied : runtime_error::FromErrno(err, false);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return runtime_error::AccessDenied;
  }
  std::uint8_t buffer[8192];
  int code = 0;
  while (bytes.size() <= limit) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = runtime_error::FromErrno(errno, false);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (bytes.size() > limit + 1) bytes.resize(limit + 1);
  return code;
}

std::string BackupTime(std::string_view name) {
  if (!IsBackupName(name)) return "";
  std::string n(name);
  return n.substr(0, 4) + "-" + n.substr(4, 2) + "-" + n.substr(6, 2) + " " + n.substr(9, 2) + ":" + n.substr(11, 2) +
         ":" + n.substr(13, 2) + " UTC";
}

// ---- New files ----

// The content of a new file, given its mode, written in one write (2) and
// flushed (3): the errno, 0 on success, and the failed step.
int WriteContent(int fd, std::span<const std::uint8_t> bytes, unsigned mode, std::string& step) {
  step = "create";
  if (::fchmod(fd, mode) != 0) return errno;
  // (2) One write of the whole content, which a fault plan may cut short.
  step = "write";
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const bool cut = Faults.writeFailsAt >= 0 && static_cast<std::size_t>(Faults.writeFailsAt) < content.size();
  const std::string_view written = cut ? content.substr(0, static_cast<std::size_t>(Faults.writeFailsAt)) : content;
  if (int err = fd_io::WriteAll(fd, written); err != 0) return err;
  if (cut) return Faults.writeError ? Faults.writeError : ENOSPC;
  // (3) Flushed before anything else.
  step = "flush";
  if (Faults.failFlush || ::fsync(fd) != 0) return Faults.failFlush ? EIO : errno;
  return 0;
}

int WriteTemporary(std::string pattern, std::span<const std::uint8_t> bytes, unsigned mode, std::string& temp,
                   std::string& step) {
  step = "create";
  temp = std::move(pattern);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int err = WriteContent(fd, bytes, mode, step);
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    step = "close";
  }
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  KillAfter(ReplaceStep::TemporaryWritten);
  return 0;
}

int WriteNewFile(const std::string& pattern, std::span<const std::uint8_t> bytes, unsigned mode, NewFile& file,
                 std::string& step) {
  file = {};
  // Linked later through its /proc entry, which needs no privilege.
  int fd = ::open(DirectoryOf(pattern).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0 && ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) return WriteTemporary(pattern, bytes, mode, file.temp, step);
  if (int err = WriteContent(fd, bytes, mode, step); err != 0) {
    ::close(fd);
    return err;
  }
  file.fd = fd;
  KillAfter(ReplaceStep::TemporaryWritten);
  return 0;
}

int LinkNewFile(NewFile& file, const std::string& name) {
  if (file.fd < 0) {
    int err = LinkTemporary(file.temp, name);
    if (err != EEXIST && (err == 0 || ::access(file.temp.c_str(), F_OK) != 0)) file = {};  // it has its name
    return err;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  DropNewFile(file);
  int folder = ::open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool flushed = folder >= 0 && FlushDirectory(folder);
  int err = flushed ? 0 : errno;
  if (folder >= 0) ::close(folder);
  return err;
}

void DropNewFile(NewFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  file = {};
}

int LinkTemporary(const std::string& temp, const std::string& name) {
  if (::link(temp.c_str(), name.c_str()) != 0) {
    if (errno == EEXIST) return EEXIST;
    // File systems without hard links may still rename without replacing.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) return errno;
  } else {
    ::unlink(temp.c_str());
  }
  int folder = ::open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool flushed = folder >= 0 && FlushDirectory(folder);
  int err = flushed ? 0 : errno;
  if (folder >= 0) ::close(folder);
  return err;
}

// ---- The replacement ----

Failure TryReplaceLocked(const ChangeLock& lock, std::span<const std::uint8_t> bytes, const BackupPlan& backups,
                         std::string* kept) {
  assert(lock.directoryFd >= 0 && !lock.target.empty() && "the change lock is held (1)");
  assert(backups.keep >= 0);
  const std::string& path = lock.target;
  const std::string& name = lock.name;
  struct stat old {};
  bool exists = ::lstat(path.c_str(), &old) == 0;
  // (10) Only a regular file that may be written is replaced.
  if (exists && !S_ISREG(old.st_mode)) return {runtime_error::AccessDenied, "open " + name};
  if (exists && !MayBeWritten(path, old)) return {runtime_error::AccessDenied, "open " + name};

  RemoveStaleTemporaries(lock);  // (8)
  std::string temp;
  std::string step;
  if (int err = WriteTemporary(path + std::string(TempInfix) + "XXXXXX", bytes, exists ? (old.st_mode & 07777) : 0600,
                               temp, step);
      err != 0)
    return FailureOf(err, true, step, name);
  if (exists && ::lchown(temp.c_str(), old.st_uid, old.st_gid) != 0) {
  }  // (9) keep the owner where we may
  auto abandon = [&](int err, std::string_view operation, std::string reason = "") {
    ::unlink(temp.c_str());
    Failure failure = FailureOf(err, true, operation, name);
    failure.reason = std::move(reason);
    return failure;
  };

  // (4) An empty file (before the first owner is stored) holds nothing to keep.
  std::string backup;
  if (exists && old.st_size > 0 && backups.keep > 0) {
    std::string problem;
    if (int err = MakeBackup(path, old, backup, problem); err != 0)
      return abandon(err, "backup",
                     problem.empty() ? ""
                                     : path + std::string(BackupFolderSuffix) + " " + problem +
                                           "; no change is made without a backup");
    KillAfter(ReplaceStep::BackupMade);
  }
  // (5) The one moment of change.
  if (Faults.failRename || ::rename(temp.c_str(), path.c_str()) != 0) {
    int err = Faults.failRename ? EIO : errno;
    if (!backup.empty()) {
      ::unlink(backup.c_str());                                   // the version it kept is still the file
      ::rmdir((path + std::string(BackupFolderSuffix)).c_str());  // only when it is left empty
    }
    return abandon(err, "rename");
  }
  KillAfter(ReplaceStep::Renamed);
  // From here the new content is the file. The backup is now alone in its
  // inode: the old mode goes with the old name.
  if (!backup.empty()) {
    ::chmod(backup.c_str(), 0600);
    if (kept) *kept = backup.substr(backup.rfind('/') + 1);
  }
  // (6) The rename itself is made durable by flushing the directory; until then
  // the change is not done.
  if (Faults.failDirectoryFlush || !FlushDirectory(lock.directoryFd)) {
    const int err = Faults.failDirectoryFlush ? EIO : errno;
    Failure failure = FailureOf(err, true, "flush", name);
    failure.reason = path + " holds the change, but it may not survive a power cut: its folder could not be flushed (" +
                     std::strerror(err) + ")";
    failure.inPlace = true;
    return failure;
  }
  KillAfter(ReplaceStep::DirectoryFlushed);

  // (7) Done: now older backups may go.
  if (!backup.empty()) {
    PruneBackups(path + std::string(BackupFolderSuffix), backups.keep);
    KillAfter(ReplaceStep::Pruned);
  }
  return {};
}

Failure TryReplaceBackup(const ChangeLock& lock, std::string_view backupName, std::span<const std::uint8_t> bytes) {
  assert(lock.directoryFd >= 0 && !lock.target.empty() && "the change lock is held (11)");
  const std::string folder = lock.target + std::string(BackupFolderSuffix);
  const std::string shown = lock.name + std::string(BackupFolderSuffix) + "/" + std::string(backupName);
  std::string problem;
  int folderFd = OpenBackupFolder(folder, false, problem);
  if (folderFd < 0) {
    Failure failure = FailureOf(problem.empty() ? errno : EACCES, false, "open", shown);
    if (!problem.empty()) failure.reason = folder + " " + problem;
    return failure;
  }
  std::string temp;
  std::string step;
  int err = WriteTemporary(folder + "/" + std::string(TempBackupPrefix) + "XXXXXX", bytes, 0600, temp, step);
  if (err == 0 && ::rename(temp.c_str(), (folder + "/" + std::string(backupName)).c_str()) != 0) {
    err = errno;
    step = "rename";
    ::unlink(temp.c_str());
  }
  if (err == 0 && !FlushDirectory(folderFd)) {
    err = errno;
    step = "flush";
  }
  ::close(folderFd);
  return err == 0 ? Failure{} : FailureOf(err, true, step, shown);
}

void ReplaceLocked(const ChangeLock& lock, std::span<const std::uint8_t> bytes, const BackupPlan& backups) {
  Failure failure = TryReplaceLocked(lock, bytes, backups);
  if (failure.code != 0) runtime_error::Report(failure.code, failure.place, failure.reason);
}

}  // namespace files
