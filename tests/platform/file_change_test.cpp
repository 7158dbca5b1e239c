// Opening data files that are not regular files, and changing a file under
// the change lock with backups: their names, modes, pruning, the copy where
// a link cannot be made, and a kill after every step of a replacement.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>

#include "platform/file_change.h"
#include "platform/files.h"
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

TEST(OddFiles, AreRefusedAtOnceAsRecordAndAsTextFiles) {
  for (const Odd& odd : OddFiles) {
    SCOPED_TRACE(odd.what);
    testdir::Scope dir;
    odd.make();
    auto started = std::chrono::steady_clock::now();
    files::RecordFile record;
    EXPECT_EQ(files::TryOpen(record, "Odd.Dat", 36, files::Access::ReadOnly), 5);
    EXPECT_EQ(files::TryOpen(record, "Odd.Dat", 36, files::Access::ReadWrite), 5);
    std::array<char, 64> buffer;
    files::TextFile text;
    EXPECT_EQ(files::TryOpenText(text, "Odd.Dat", buffer), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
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
  EXPECT_EXIT(files::CreateNew(record, "Pimo.Dat", 36), ::testing::ExitedWithCode(2), "Runtime error 2 at open Pimo.Dat");
  EXPECT_EXIT(files::ReplaceAtomically("Pimo.Dat", Bytes("x")), ::testing::ExitedWithCode(2),
              "Runtime error 2 at open Pimo.Dat");
}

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
