// The update of a data directory on the file system. Every file is reached
// through the directory's descriptor, links are never followed inside it, and
// temporaries are created exclusively, so nothing planted there is written through.
#include "tools/data_set/update.h"

#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <ostream>
#include <set>
#include <utility>

#include "platform/fd_io.h"
#include "platform/printable.h"
#include "records/subject_record.h"
#include "tools/data_set/manifest.h"
#ifdef PIMO_TEST_SEAMS
#include "tools/data_set/test_seam.h"
#endif

namespace data_set {

#ifdef PIMO_TEST_SEAMS
int test_seam::KillAtStop = 0;
int test_seam::StopsPassed = 0;
#endif

namespace {

// Another launcher's update takes a moment; one that holds the lock longer is
// stuck, and this one goes on without updating rather than wait for it.
constexpr long LockWaitMs = 10000;
constexpr long LockPollMs = 20;
// Files are written in pieces, each a stop point for the tests.
constexpr std::size_t Piece = 4096;
// A manifest is a few kilobytes; anything past this is not one.
constexpr std::size_t ManifestLimit = 1 << 20;

// A test may have the process kill itself at a stop point (test_seam.h); the
// programs are built without that.
#ifdef PIMO_TEST_SEAMS
void CountStopsAfresh() { test_seam::StopsPassed = 0; }
void StopPoint() {
  ++test_seam::StopsPassed;
  if (test_seam::KillAtStop != 0 && test_seam::StopsPassed == test_seam::KillAtStop) std::raise(SIGKILL);
}
#else
void CountStopsAfresh() {}
void StopPoint() {}
#endif

std::string Shown(const std::string& path) { return printable::Escape(path); }
std::string In(const std::string& directory, std::string_view name) { return directory + "/" + std::string(name); }
// ".NAME.new": hidden, as the manifest already is.
std::string TemporaryName(std::string_view name) {
  std::string temp = name.starts_with('.') ? "" : ".";
  temp.append(name);
  return temp.append(".new");
}

std::string Sha256(const std::string& bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static const char Hex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += Hex[byte >> 4];
    text += Hex[byte & 15];
  }
  return text;
}

long MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The whole of an open file, at most limit + 1 bytes; the errno of a failed read, or 0.
int ReadWhole(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char buffer[8192];
  while (bytes.size() <= limit) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return 0;
}

// The directory and every missing parent, each one created 0700. Fails with a
// line for the user when a part of the path is no directory or cannot be made.
std::string MakeDirectory(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    const bool last = slash == std::string::npos;
    if (::mkdir(prefix.c_str(), 0700) == 0) {
      ::chmod(prefix.c_str(), 0700);  // whatever the umask: personal data is the user's alone
      if (last) return "";
      continue;
    }
    int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        if (last) return "";
        continue;
      }
      return Shown(prefix) + " is not a directory; name another data directory with --data-dir";
    }
    if (err == EEXIST && ::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char target[4096];
      ssize_t n = ::readlink(prefix.c_str(), target, sizeof target - 1);
      std::string to = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
      return Shown(prefix) + " is a symbolic link to " + Shown(to) +
             ", which does not exist; create that directory, or remove the link (rm " + printable::ShellWord(prefix) +
             ")";
    }
    return "cannot create " + Shown(prefix) + ": " + std::strerror(err) +
           "; name a data directory you can write with --data-dir";
  }
}

std::string CannotWriteIn(const std::string& directory, int err) {
  std::string line = "cannot write in " + Shown(directory) + ": " + std::strerror(err);
  if (err == EACCES || err == EPERM)
    return line + "; make it writable (chmod u+w " + printable::ShellWord(directory) +
           ") or name another data directory with --data-dir";
  if (err == ENOSPC || err == EDQUOT) return line + "; free some space there and start pimo again";
  return line + "; name another data directory with --data-dir";
}

struct Directory {
  std::string path;
  int fd = -1;
  ~Directory() {
    if (fd >= 0) ::close(fd);  // closing releases the lock
  }
};

// The installed data set: every plain file but "Pimo.Dat" and hidden ones, by name.
struct Installed {
  std::vector<std::pair<std::string, std::string>> sums;
  std::map<std::string, std::string> bytes;
};

std::string ReadInstalled(const std::string& installed, Installed& set) {
  auto cannot = [&](const std::string& path, int err) {
    return "cannot read the installed data set, " + Shown(path) + ": " + std::strerror(err) + "; reinstall pimo";
  };
  DIR* listing = ::opendir(installed.c_str());
  if (!listing) return cannot(installed, errno);
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name.front() != '.' && name != records::ClientFileName && IsDataFileName(name)) names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = In(installed, name);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return cannot(path, errno);
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    std::string bytes;
    if (err == 0 && S_ISREG(st.st_mode)) err = ReadWhole(fd, SIZE_MAX - 1, bytes);
    ::close(fd);
    if (err != 0) return cannot(path, err);
    if (!S_ISREG(st.st_mode)) continue;
    set.sums.emplace_back(name, Sha256(bytes));
    set.bytes[name] = std::move(bytes);
  }
  return "";
}

// The plain files of the data set now in the directory, by SHA-256. A file
// the manifest never recorded that holds the start of the installed version
// (an empty one too) is what an interrupted copy of an older launcher left: it
// goes to unfinished, to be copied again, and is no edit of the user's.
std::string ReadPresent(const Directory& dir, const Installed& set, const std::map<std::string, Entry>& manifest,
                        std::map<std::string, std::string>& present, std::set<std::string>& unfinished) {
  for (const auto& [name, sum] : set.sums) {
    struct stat st {};
    if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    int fd = ::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string bytes;
    int err = fd < 0 ? errno : ReadWhole(fd, SIZE_MAX - 1, bytes);
    if (fd >= 0) ::close(fd);
    if (err != 0) {
      const std::string path = In(dir.path, name);
      return "cannot read " + Shown(path) + ": " + std::strerror(err) + "; make it readable (chmod u+r " +
             printable::ShellWord(path) + ")";
    }
    const std::string& release = set.bytes.at(name);
    if (!manifest.contains(name) && bytes.size() < release.size() && release.starts_with(bytes)) {
      unfinished.insert(name);
      continue;
    }
    present[name] = Sha256(bytes);
  }
  return "";
}

std::string ReadManifest(const Directory& dir, std::string& text) {
  const std::string name(ManifestName);
  const std::string path = In(dir.path, name);
  text.clear();
  struct stat st {};
  if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return "";
    return "cannot read " + Shown(path) + ": " + std::strerror(errno) + "; remove it and start pimo again";
  }
  if (!S_ISREG(st.st_mode))
    return Shown(path) + " is " + (S_ISDIR(st.st_mode) ? "a directory" : "not a plain file") +
           ", where the launcher keeps its record of the data set; remove it (rm -r " + printable::ShellWord(path) +
           ") and start pimo again";
  int fd = ::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  int err = fd < 0 ? errno : ReadWhole(fd, ManifestLimit, text);
  if (fd >= 0) ::close(fd);
  if (err != 0) return "cannot read " + Shown(path) + ": " + std::strerror(err) + "; remove it and start pimo again";
  return "";
}

enum class Placing { OnlyIfMissing, Replacing };

// Writes the bytes whole under the name's temporary, flushes them and renames
// them into place. A missing file is never created over something that
// appeared meanwhile (then nothing is placed and placed stays false).
std::string Place(const Directory& dir, const std::string& name, const std::string& bytes, Placing how, bool& placed) {
  placed = false;
  const std::string temp = TemporaryName(name);
  int fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST)
      return Shown(In(dir.path, temp)) + " is in the way of the launcher's copy; remove it (rm -r " +
             printable::ShellWord(In(dir.path, temp)) + ") and start pimo again";
    return CannotWriteIn(dir.path, errno);
  }
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return CannotWriteIn(dir.path, err);
  };
  for (std::size_t at = 0; at < bytes.size(); at += Piece) {
    int err = fd_io::WriteAll(fd, std::string_view(bytes).substr(at, Piece));
    if (err != 0) return abandon(err);
    StopPoint();
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0 && errno != EINTR) {
    int err = errno;
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return CannotWriteIn(dir.path, err);
  }
  StopPoint();
  int renamed = how == Placing::Replacing ? ::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str())
                                          : ::renameat2(dir.fd, temp.c_str(), dir.fd, name.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    int err = errno;
    ::unlinkat(dir.fd, temp.c_str(), 0);
    if (how == Placing::OnlyIfMissing && err == EEXIST) return "";
    return CannotWriteIn(dir.path, err);
  }
  placed = true;
  StopPoint();
  return "";
}

// Renames are done once the directory itself is on the disk.
std::string FlushDirectory(const Directory& dir) {
  if (::fsync(dir.fd) != 0 && errno != EINVAL) return CannotWriteIn(dir.path, errno);
  StopPoint();
  return "";
}

// The directory's lock, waited for a while: true when this launcher may change it.
bool Lock(const Directory& dir) {
  const long deadline = MonotonicMs() + LockWaitMs;
  for (;;) {
    if (::flock(dir.fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // a file system without locks is used unlocked
    if (MonotonicMs() >= deadline) return false;
    timespec pause{0, LockPollMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

// No other launcher writes here now (the lock): a temporary found is a killed
// one's, or something planted, and goes (a link is removed, never followed).
void RemoveStaleTemporaries(const Directory& dir, const Installed& set) {
  std::vector<std::string> names{std::string(ManifestName)};
  for (const auto& [name, sum] : set.sums) names.push_back(name);
  for (const std::string& name : names) {
    const std::string temp = TemporaryName(name);
    struct stat st {};
    if (::fstatat(dir.fd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) ::unlinkat(dir.fd, temp.c_str(), 0);
  }
}

std::string UpdateLocked(const Directory& dir, const std::string& installed, const Installed& set,
                         std::ostream& notices, Outcome& outcome) {
  if (set.sums.empty()) return "";  // nothing installed: nothing to bring, and the record stays
  RemoveStaleTemporaries(dir, set);
  std::string oldManifest;
  if (std::string error = ReadManifest(dir, oldManifest); !error.empty()) return error;
  const std::map<std::string, Entry> manifest = ParseManifest(oldManifest);
  std::map<std::string, std::string> present;
  std::set<std::string> unfinished;
  if (std::string error = ReadPresent(dir, set, manifest, present, unfinished); !error.empty()) return error;

  std::vector<Entry> entries;
  bool anyPlaced = false;
  for (const Step& step : Plan(manifest, set.sums, present)) {
    const std::string& name = step.entry.name;
    if (step.action == Action::Copy || step.action == Action::Replace) {
      const bool again = unfinished.contains(name);
      struct stat st {};
      bool taken = ::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      if (step.action == Action::Copy && taken && !again) continue;  // a link or a directory of the user's
      bool placed = false;
      Placing how = step.action == Action::Copy && !again ? Placing::OnlyIfMissing : Placing::Replacing;
      if (std::string error = Place(dir, name, set.bytes.at(name), how, placed); !error.empty()) return error;
      if (!placed) continue;
      anyPlaced = true;
    }
    if (step.action == Action::Edited) outcome.edited.push_back(name);
    entries.push_back(step.entry);
  }
  if (anyPlaced)
    if (std::string error = FlushDirectory(dir); !error.empty()) return error;
  const std::string newManifest = FormatManifest(entries);
  if (newManifest == oldManifest) return "";
  // Told before the manifest says so: a stop in between tells the user twice, never not at all.
  if (!outcome.edited.empty()) notices << EditedNotice(installed, dir.path, outcome.edited) << std::flush;
  bool placed = false;
  if (std::string error = Place(dir, std::string(ManifestName), newManifest, Placing::Replacing, placed);
      !error.empty())
    return error;
  return FlushDirectory(dir);
}

}  // namespace

Outcome Update(const std::string& installed, const std::string& directory, std::ostream& notices) {
  CountStopsAfresh();
  Outcome outcome;
  Installed set;
  if (outcome.error = ReadInstalled(installed, set); !outcome.error.empty()) return outcome;
  if (outcome.error = MakeDirectory(directory); !outcome.error.empty()) return outcome;
  Directory dir{directory};
  dir.fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd < 0) {
    outcome.error = "cannot open " + Shown(directory) + ": " + std::strerror(errno) +
                    "; make it yours to read and write (chmod u+rwx " + printable::ShellWord(directory) + ")";
    return outcome;
  }
  if (!Lock(dir)) return outcome;  // another launcher is at it; the programs can start all the same
  outcome.error = UpdateLocked(dir, installed, set, notices, outcome);
  if (!outcome.error.empty()) outcome.edited.clear();
  return outcome;
}

std::string EditedNotice(const std::string& installed, const std::string& directory,
                         const std::vector<std::string>& edited) {
  std::string text = "pimo: this release changes files that you have edited in " + Shown(directory) +
                     "; yours are kept.\npimo: the new versions, to copy over yours if you want them:\n";
  for (const std::string& name : edited) text += "  " + Shown(In(installed, name)) + "\n";
  return text;
}

}  // namespace data_set
