// A child saves, removes and deletes clients as the menus do, on the headless
// console, and is killed: at random moments, and at each step of a replacement
// through the file layer's kill seam; after every kill "Pimo.Dat" and every
// backup of it must hold a whole state that the child wrote (rules (4), (5) and
// (8) of platform/file_change.h). Rounds go on until the kills have met the
// child at work often enough, however loaded the machine.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>

#include "clients/chooser.h"
#include "clients/removal.h"
#include "clients/save_client.h"
#include "platform/file_change.h"
#include "platform/test_seam.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/client_fixture.h"
#include "tests/support/headless_screen.h"

namespace {

using clientfixture::Person;
namespace script = screen::test_seam;

// Names that meet in every way the order knows: equal names of the other
// sex, names differing in case, a last name that prefixes another.
const std::vector<Person> Pool = {
    {"Ann", "Lee", "F"},   {"Ann", "Lee", "M"},    {"ann", "Lee", "F"},   {"Bob", "Lees", "M"},
    {"Cy", "Adams", "M"},  {"Dee", "Zane", "F"},   {"Eve", "lee", "F"},   {"Flo", "Baker", "F"},
    {"Gus", "Baker", "M"}, {"Hal", "Bakers", "M"}, {"Ivy", "Moore", "F"}, {"Jo", "Moore", "M"},
};

long ClientCount() { return static_cast<long>(testdir::ReadFile("Pimo.Dat").size() / 36) - 1; }

// Where a round's kill falls: a random moment after `operations` operations,
// or, with a step, that step of the first replacement from operation
// `operations` on, which the child makes itself.
struct KillPlan {
  unsigned operations = 0;
  files::test_seam::ReplaceStep step = files::test_seam::ReplaceStep::None;
};

// Tells the parent through `progress` when it starts to work and after every
// operation, so that the kill falls among the operations, however slow the
// disk, and not into the start of the process.
[[noreturn]] void WorkUntilKilled(unsigned seed, int progress, KillPlan plan) {
  try {
    headless::StartScreen();
    char byte = 1;
    if (write(progress, &byte, 1) != 1) _exit(4);
    std::mt19937 rng(seed);
    for (unsigned done = 0;; ++done, (void)!write(progress, &byte, 1)) {
      if (done == plan.operations && plan.step != files::test_seam::ReplaceStep::None) {
        files::test_seam::Faults.killAfter = plan.step;
        files::test_seam::Faults.refuseBackupLink = plan.step == files::test_seam::ReplaceStep::BackupCopyWritten;
      }
      script::Clear();
      console::CurrentAttr = 30;
      unsigned op = rng() % 40;
      if (op < 24) {
        const Person& p = Pool[rng() % Pool.size()];
        script::Type("x");
        clients::SaveClient(p.first, p.last, p.sex, static_cast<int>(rng() % 256));
      } else if (op < 39) {
        long count = ClientCount();
        if (count < 1) continue;
        for (long i = static_cast<long>(rng() % static_cast<unsigned>(count)); i > 0; --i) script::Extended(keys::Down);
        script::Key(keys::Enter);
        script::Type("yx");
        clients::ChooseClient(clients::Purpose::Remove);
      } else {
        script::Type("y\rx");
        clients::DeleteAllClients();
      }
    }
  } catch (...) {
    _exit(3);
  }
}

::testing::AssertionResult IsWholeState(const std::string& bytes) {
  if (bytes.size() % 36 != 0 || bytes.size() < 36) return ::testing::AssertionFailure() << "length " << bytes.size();
  if (bytes.substr(0, 36) != clientfixture::OwnerBytes()) return ::testing::AssertionFailure() << "owner changed";
  std::set<std::string> triples;
  std::string previous;
  for (std::size_t at = 36; at < bytes.size(); at += 36) {
    std::string record = bytes.substr(at, 36);
    bool known = false;
    for (const Person& p : Pool) {
      Person written = p;
      written.code = static_cast<unsigned char>(record[34]);
      known = known || (record == clientfixture::RecordBytes(written));
    }
    if (!known) return ::testing::AssertionFailure() << "record " << at / 36 << " was never written: " << record;
    std::string key = record.substr(16, 16) + record.substr(0, 16);  // last name, then first name
    if (key < previous) return ::testing::AssertionFailure() << "record " << at / 36 << " out of order";
    if (!triples.insert(record.substr(0, 34)).second)
      return ::testing::AssertionFailure() << "record " << at / 36 << " stored twice";
    previous = key;
  }
  return ::testing::AssertionSuccess();
}

// Runs one child under the plan and kills it; false when it did not end by the kill.
::testing::AssertionResult KillOneChild(unsigned seed, KillPlan plan, std::mt19937& rng) {
  int ready[2];
  if (pipe(ready) != 0) return ::testing::AssertionFailure() << "no pipe";
  pid_t child = fork();
  if (child < 0) return ::testing::AssertionFailure() << "no fork";
  if (child == 0) {
    close(ready[0]);
    WorkUntilKilled(seed, ready[1], plan);
  }
  close(ready[1]);
  // The start and the operations before the kill; a read returns at once
  // should the child die.
  char byte = 0;
  unsigned signals = 0;
  while (signals < 1 + plan.operations && read(ready[0], &byte, 1) == 1) ++signals;
  bool reachedStep = true;
  if (plan.step == files::test_seam::ReplaceStep::None) {
    usleep(static_cast<useconds_t>(rng() % 4000));  // a moment into the next operation
  } else {
    // The child kills itself at the step; a few operations without one
    // (a removal from an empty list changes nothing) are allowed for.
    int spare = 0;
    while (spare < 20 && read(ready[0], &byte, 1) == 1) ++spare;
    reachedStep = spare < 20;
  }
  kill(child, SIGKILL);
  int status = 0;
  pid_t ended = waitpid(child, &status, 0);
  close(ready[0]);
  if (ended != child) return ::testing::AssertionFailure() << "lost the child";
  if (signals == 0) return ::testing::AssertionFailure() << "the child did not start";
  if (!reachedStep) return ::testing::AssertionFailure() << "the child never reached its step";
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
    return ::testing::AssertionFailure() << "the child ended by itself: " << status;
  return ::testing::AssertionSuccess();
}

TEST(CrashSafety, AKillAtAnyMomentLeavesAWholeFile) {
  using files::test_seam::ReplaceStep;
  const ReplaceStep steps[] = {ReplaceStep::None,       ReplaceStep::TemporaryWritten, ReplaceStep::BackupCopyWritten,
                               ReplaceStep::BackupMade, ReplaceStep::Renamed,          ReplaceStep::DirectoryFlushed,
                               ReplaceStep::Pruned};
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", clientfixture::OwnerBytes());
  std::mt19937 rng(20261222);
  std::set<std::string> states;
  std::set<std::string> backups;
  // Enough distinct states and backups show that the kills met the child at
  // work, not only before its first change. A loaded machine needs more rounds.
  const std::size_t wanted = 30;
  const int leastRounds = 300, mostRounds = 5000;
  int round = 0;
  for (; round < mostRounds && (round < leastRounds || states.size() <= wanted || backups.size() <= wanted); ++round) {
    unsigned seed = static_cast<unsigned>(rng());
    // Every other round at a random moment, the others at each step in turn.
    KillPlan plan{static_cast<unsigned>(rng() % 3), round % 2 ? steps[1 + round / 2 % 6] : ReplaceStep::None};
    ASSERT_TRUE(KillOneChild(seed, plan, rng)) << "round " << round;
    std::string bytes = testdir::ReadFile("Pimo.Dat");
    ASSERT_TRUE(IsWholeState(bytes)) << "after round " << round;
    states.insert(bytes);
    std::vector<std::string> kept = files::ListBackups("Pimo.Dat.backups");
    for (const std::string& name : kept)
      ASSERT_TRUE(IsWholeState(testdir::ReadFile("Pimo.Dat.backups/" + name))) << name << " after round " << round;
    backups.insert(kept.begin(), kept.end());
  }
  EXPECT_GT(states.size(), wanted) << "after " << round << " rounds";
  EXPECT_GT(backups.size(), wanted) << "after " << round << " rounds";
}

}  // namespace
