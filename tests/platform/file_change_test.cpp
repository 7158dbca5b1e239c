// Opening data files that are not regular files, and changing a file under
// the change lock: the replacement's modes and failures, and its backups with
// their names, modes, pruning, the copy where a link cannot be made, and a
// kill after every step of a replacement. The numbers are the rules of
// platform/file_change.h.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/file_change.h"
#include "platform/files.h"
#include "platform/test_seam.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

struct Odd {
  const char* what;
  std::function<void()> make;  // makes "Odd.Dat"
};

const Odd OddFiles[] = {
    {"FIFO", [] { ASSERT_EQ(mkfifo("Odd.Dat", 0600), 0); }},
    {"directory", [] { ASSERT_EQ(mkdir("Odd.Dat", 0700), 0); }},
    {"link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "Odd.Dat"), 0); }},
    {"link to /dev/null", [] { ASSERT_EQ(symlink("/dev/null", "Odd.Dat"), 0); }},
};

// Refused without waiting: a FIFO without a writer or an endless device would
// block an open or a read for ever, so the opens run in a child that a hang
// cannot take the test with. The bound only ends such a hang; it is no speed.
TEST(OddFiles, AreRefusedAtOnceAsRecordAndAsTextFiles) {
  for (const Odd& odd : OddFiles) {
    SCOPED_TRACE(odd.what);
    testdir::Scope dir;
    odd.make();
    pid_t child = fork();
    if (child == 0) {
      alarm(60);
      files::RecordFile record;
      bool refused = files::TryOpen(record, "Odd.Dat", 36, files::Access::ReadOnly) == 5 &&
                     files::TryOpen(record, "Odd.Dat", 36, files::Access::ReadWrite) == 5;
      std::array<char, 64> buffer;
      files::TextFile text;
      refused = refused && files::TryOpenText(text, "Odd.Dat", buffer) == 5;
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the opens hung (ended by signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused with code 5";
  }
}

TEST(OddFiles, AFileWithoutWriteBitsOpensForReadingOnlyEvenForRoot) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "keep");
  chmod("Pimo.Dat", 0444);
  files::RecordFile record;
  EXPECT_EQ(files::TryOpen(record, "Pimo.Dat", 1, files::Access::ReadWrite), 5);
  EXPECT_EQ(files::TryOpen(record, "Pimo.Dat", 1, files::Access::ReadOnly), 0);
  files::Close(record);
}

TEST(OddFiles, ADanglingLinkIsNotFoundAndNotCreated) {
  testdir::Scope dir;
  ASSERT_EQ(symlink("nowhere/Pimo.Dat", "Pimo.Dat"), 0);
  files::RecordFile record;
  EXPECT_EXIT(files::CreateNew(record, "Pimo.Dat", 36), ::testing::ExitedWithCode(2),
              "Runtime error 2 at open Pimo.Dat");
  files::ChangeLock lock;
  files::Failure failure;
  EXPECT_EQ(files::TryLockForChange(lock, "Pimo.Dat", 0, failure), files::LockResult::Failed);
  EXPECT_EQ(failure.code, 2);
  EXPECT_EQ(failure.place, "open Pimo.Dat");
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

// (1)
TEST(ChangeLock, IsHeldOnTheLinkTargetsDirectoryAndWaitsBounded) {
  testdir::Scope dir;
  ASSERT_EQ(mkdir("real", 0700), 0);
  testdir::WriteFile("real/data", "old");
  ASSERT_EQ(symlink("real/data", "Pimo.Dat"), 0);
  files::ChangeLock lock;
  ASSERT_EQ(files::LockForChange(lock, "Pimo.Dat", 0), files::LockResult::Locked);
  EXPECT_EQ(lock.target, dir.path + "/real/data");

  // Another process finds it taken, for as long as it is willing to wait.
  pid_t child = fork();
  if (child == 0) {
    files::ChangeLock other;
    auto started = std::chrono::steady_clock::now();
    bool busy = files::LockForChange(other, "real/data", 300) == files::LockResult::Busy;
    bool waited = std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(300);
    _exit(busy && waited ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  files::ReplaceLocked(lock, Bytes("new"), {});
  files::Unlock(lock);
  struct stat st {};
  ASSERT_EQ(lstat("Pimo.Dat", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testdir::ReadFile("real/data"), "new");
}

}  // namespace

namespace {

const files::BackupPlan Keep50{50};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Replaces "Pimo.Dat" under its lock, as every change does.
files::Failure Replace(std::string_view content, const files::BackupPlan& plan = Keep50) {
  files::ChangeLock lock;
  EXPECT_EQ(files::LockForChange(lock, "Pimo.Dat", 0), files::LockResult::Locked);
  return files::TryReplaceLocked(lock, Bytes(content), plan);
}

std::vector<std::string> BackedUp() {
  std::vector<std::string> contents;
  for (const std::string& name : files::ListBackups("Pimo.Dat.backups"))
    contents.push_back(testdir::ReadFile("Pimo.Dat.backups/" + name));
  return contents;
}

std::vector<std::string> Entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// (4) and (9)
TEST(Backups, EveryReplacedVersionIsKeptPrivatelyNewestFirst) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "v1");
  chmod("Pimo.Dat", 0640);
  for (const char* next : {"v2", "v3", "v4"}) ASSERT_EQ(Replace(next).code, 0);
  EXPECT_EQ(BackedUp(), (std::vector<std::string>{"v3", "v2", "v1"}));
  EXPECT_EQ(ModeOf("Pimo.Dat"), 0640u);
  EXPECT_EQ(ModeOf("Pimo.Dat.backups"), 0700u);
  for (const std::string& name : files::ListBackups("Pimo.Dat.backups")) {
    EXPECT_TRUE(files::IsBackupName(name)) << name;
    EXPECT_EQ(ModeOf("Pimo.Dat.backups/" + name), 0600u) << name;
    EXPECT_EQ(files::BackupTime(name).size(), std::string("2026-01-15 10:30:12 UTC").size());
  }
  // Names sort by time: UTC date and second, then a counter within the second.
  std::vector<std::string> names = files::ListBackups("Pimo.Dat.backups");
  EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
  EXPECT_FALSE(files::IsBackupName("../20260115T103012Z-0001"));
  EXPECT_FALSE(files::IsBackupName("20260115T103012Z-001"));
}

// (7)
TEST(Backups, OnlyTheNewestAreKept) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "v0");
  for (char v = '1'; v <= '6'; ++v) ASSERT_EQ(Replace(std::string("v") + v, {3}).code, 0);
  EXPECT_EQ(BackedUp(), (std::vector<std::string>{"v5", "v4", "v3"}));
}

// (4) and (9)
TEST(Backups, AreCopiedWhereALinkCannotBeMadeOrTheFileHasOtherNames) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "v1");
  files::test_seam::Faults.refuseBackupLink = true;
  ASSERT_EQ(Replace("v2").code, 0);
  files::test_seam::Faults = {};
  // A hard-linked file: the other name keeps its bytes and its mode.
  ASSERT_EQ(link("Pimo.Dat", "Other.Dat"), 0);
  chmod("Pimo.Dat", 0644);
  ASSERT_EQ(Replace("v3").code, 0);
  EXPECT_EQ(BackedUp(), (std::vector<std::string>{"v2", "v1"}));
  EXPECT_EQ(testdir::ReadFile("Other.Dat"), "v2");
  EXPECT_EQ(ModeOf("Other.Dat"), 0644u);
  for (const std::string& name : files::ListBackups("Pimo.Dat.backups"))
    EXPECT_EQ(ModeOf("Pimo.Dat.backups/" + name), 0600u);
  EXPECT_EQ(Entries("Pimo.Dat.backups").size(), 2u) << "a copy left behind";
}

// (4) by (3), and (9) for the folder
TEST(Backups, ABackupThatCannotBeMadeFailsTheChangeAndChangesNothing) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "v1");
  for (int error : {ENOSPC, EACCES}) {
    files::test_seam::Faults.backupError = error;
    files::Failure failure = Replace("v2");
    files::test_seam::Faults = {};
    EXPECT_EQ(failure.code, error == ENOSPC ? 101 : 5);
    EXPECT_EQ(failure.place, "backup Pimo.Dat");
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "v1");
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"Pimo.Dat"}));
  }
  // A backup folder that is a link would send the copies elsewhere: refused.
  ASSERT_EQ(mkdir("elsewhere", 0700), 0);
  ASSERT_EQ(symlink("elsewhere", "Pimo.Dat.backups"), 0);
  EXPECT_NE(Replace("v2").code, 0);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "v1");
  EXPECT_TRUE(Entries("elsewhere").empty());
}

// A kill after each step of a replacement, with linked and with copied
// backups: the file is the old or the new version, whole; every backup is the
// old version, whole; what the kill left half done goes with the next change:
// (3), (4), (5), (7) and (8).
TEST(Backups, AKillAfterAnyStepLeavesAWholeFileAndOnlyWholeBackups) {
  using files::test_seam::ReplaceStep;
  const ReplaceStep steps[] = {ReplaceStep::TemporaryWritten, ReplaceStep::BackupCopyWritten, ReplaceStep::BackupMade,
                               ReplaceStep::Renamed,          ReplaceStep::DirectoryFlushed,  ReplaceStep::Pruned};
  for (bool copy : {false, true}) {
    for (ReplaceStep step : steps) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + (copy ? " copied" : " linked"));
      testdir::Scope dir;
      const std::string old(36 * 20, 'o');
      const std::string fresh(36 * 21, 'n');
      testdir::WriteFile("Pimo.Dat", old);
      pid_t child = fork();
      if (child == 0) {
        files::test_seam::Faults.refuseBackupLink = copy;
        files::test_seam::Faults.killAfter = step;
        _exit(Replace(fresh).code == 0 ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      bool reached = copy || step != ReplaceStep::BackupCopyWritten;
      EXPECT_EQ(WIFSIGNALED(status), reached) << status;
      std::string now = testdir::ReadFile("Pimo.Dat");
      EXPECT_EQ(now, step >= ReplaceStep::Renamed || !reached ? fresh : old);
      for (const std::string& kept : BackedUp()) EXPECT_EQ(kept, old);

      ASSERT_EQ(Replace("next").code, 0);
      for (const std::string& name : Entries(dir.path)) EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
      for (const std::string& name : Entries("Pimo.Dat.backups")) EXPECT_TRUE(files::IsBackupName(name)) << name;
    }
  }
}

// (9)
TEST(Replacement, NewFilesAreTheOwnersAndReplacedOnesKeepTheirMode) {
  testdir::Scope dir;
  ASSERT_EQ(Replace("new content", {}).code, 0);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "new content");
  EXPECT_EQ(ModeOf("Pimo.Dat"), 0600u);
  chmod("Pimo.Dat", 0640);
  ASSERT_EQ(Replace("second", {}).code, 0);
  EXPECT_EQ(ModeOf("Pimo.Dat"), 0640u);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "second");
}

// (2), (3) and (5)
TEST(Replacement, AFailureAnywhereLeavesTheOldFileAndNoTemporary) {
  testdir::Scope dir;
  const std::string old(36 * 5, 'o');
  testdir::WriteFile("Pimo.Dat", old);
  const std::string content(36 * 6, 'n');
  // The write cut short before its first byte, inside a record, one byte short
  // of the end; the flush and the rename.
  struct Fault {
    files::test_seam::FaultPlan plan;
    const char* place;
  } faults[] = {{{.writeFailsAt = 0, .writeError = ENOSPC}, "write Pimo.Dat"},
                {{.writeFailsAt = 36 * 3 + 17, .writeError = EIO}, "write Pimo.Dat"},
                {{.writeFailsAt = 36 * 6 - 1, .writeError = ENOSPC}, "write Pimo.Dat"},
                {{.failFlush = true}, "flush Pimo.Dat"},
                {{.failRename = true}, "rename Pimo.Dat"}};
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.place);
    files::test_seam::Faults = fault.plan;
    files::Failure failure = Replace(content, {});
    files::test_seam::Faults = {};
    EXPECT_EQ(failure.code, 101);
    EXPECT_EQ(failure.place, fault.place);
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), old);
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"Pimo.Dat"}));
  }
  // A cut at the content's end is never reached: the content goes out whole.
  files::test_seam::Faults.writeFailsAt = static_cast<long>(content.size());
  EXPECT_EQ(Replace(content, {}).code, 0);
  files::test_seam::Faults = {};
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), content);
}

// (8)
TEST(Replacement, TemporariesLeftByAKilledReplacementAreRemoved) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat.new-a1B2c3", "half");
  testdir::WriteFile("Pimo.Dat.new-keepme-too-long", "other");
  ASSERT_EQ(Replace("whole", {}).code, 0);
  EXPECT_FALSE(testdir::Exists("Pimo.Dat.new-a1B2c3"));
  EXPECT_TRUE(testdir::Exists("Pimo.Dat.new-keepme-too-long"));
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "whole");
}

// (10)
TEST(Replacement, AReadOnlyFileIsNeverReplacedEvenByRoot) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", "keep");
  chmod("Pimo.Dat", 0400);
  files::Failure failure = Replace("lost", {});
  EXPECT_EQ(failure.code, 5);
  EXPECT_EQ(failure.place, "open Pimo.Dat");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "keep");
}

}  // namespace

namespace {

// Whether the folder's file system keeps files that have no name.
bool KeepsUnnamedFiles(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A new file, written whole and linked to the first free name of the list:
// what WriteNewFile and LinkNewFile return, the name it got.
int WriteAndLink(const std::string& folder, std::string_view content, const std::vector<std::string>& names,
                 std::string& named) {
  files::NewFile file;
  std::string step;
  const std::vector<std::uint8_t> bytes = Bytes(content);
  if (int err = files::WriteNewFile(folder + "/.export.XXXXXX", bytes, 0600, file, step); err != 0) return err;
  int err = EEXIST;
  for (const std::string& name : names) {
    named = name;
    if ((err = files::LinkNewFile(file, folder + "/" + name)) != EEXIST) break;
  }
  if (err != 0) files::DropNewFile(file);
  return err;
}

}  // namespace

// (12) A new file gets its name only once whole: the first free name, never one
// that is taken; a failed write or a kill before the name leaves nothing.
TEST(NewFiles, GetTheFirstFreeNameOnlyOnceWhole) {
  testdir::Scope dir;
  testdir::WriteFile("report.pdf", "taken");
  std::string named;
  ASSERT_EQ(WriteAndLink(dir.path, "whole", {"report.pdf", "report-2.pdf"}, named), 0);
  EXPECT_EQ(named, "report-2.pdf");
  EXPECT_EQ(testdir::ReadFile("report.pdf"), "taken");
  EXPECT_EQ(testdir::ReadFile("report-2.pdf"), "whole");
  struct stat st {};
  ASSERT_EQ(stat("report-2.pdf", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  files::test_seam::Faults = {.writeFailsAt = 3, .writeError = ENOSPC};
  EXPECT_EQ(WriteAndLink(dir.path, "whole", {"report-3.pdf"}, named), ENOSPC);
  files::test_seam::Faults = {};
  EXPECT_EQ(WriteAndLink(dir.path, "whole", {"report.pdf"}, named), EEXIST);
  EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"report-2.pdf", "report.pdf"}));
}

// (12)
TEST(NewFiles, AKillBeforeTheNameLeavesNothingWhereUnnamedFilesAreKept) {
  testdir::Scope dir;
  if (!KeepsUnnamedFiles(dir.path)) GTEST_SKIP() << "the test folder's file system keeps no unnamed files";
  pid_t child = fork();
  if (child == 0) {
    files::NewFile file;
    std::string step;
    const std::vector<std::uint8_t> bytes = Bytes("whole");
    if (files::WriteNewFile(dir.path + "/.export.XXXXXX", bytes, 0600, file, step) != 0) _exit(1);
    raise(SIGKILL);  // killed once written, before its name
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write failed";
  EXPECT_EQ(Entries(dir.path), std::vector<std::string>{});
}
