// A child saves, removes and deletes clients as the menus do, on the headless
// console, and is killed at random moments; after every kill "Pimo.Dat" and
// every backup of it must hold a whole state that the child wrote.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "clients/chooser.h"
#include "platform/file_change.h"
#include "clients/removal.h"
#include "clients/save_client.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/writer.h"
#include "screen/test_seam.h"
#include "tests/clients/client_fixture.h"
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

// Tells the parent through `progress` when it starts to work and after every
// operation, so that the kill falls among the operations, however slow the
// disk, and not into the start of the process.
[[noreturn]] void WorkUntilKilled(unsigned seed, int progress) {
  try {
    headless::StartScreen();
    char byte = 1;
    if (write(progress, &byte, 1) != 1) _exit(4);
    std::mt19937 rng(seed);
    for (;; (void)!write(progress, &byte, 1)) {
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
        for (long i = static_cast<long>(rng() % static_cast<unsigned>(count)); i > 0; --i)
          script::Extended(keys::Down);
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
  if (bytes.size() % 36 != 0 || bytes.size() < 36)
    return ::testing::AssertionFailure() << "length " << bytes.size();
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

TEST(CrashSafety, AKillAtAnyMomentLeavesAWholeFile) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", clientfixture::OwnerBytes());
  std::mt19937 rng(20261222);
  std::set<std::string> states;
  std::set<std::string> backups;
  const int rounds = 300;
  for (int round = 0; round < rounds; ++round) {
    unsigned seed = static_cast<unsigned>(rng());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      WorkUntilKilled(seed, ready[1]);
    }
    close(ready[1]);
    // The start and up to two operations, then a moment into the next one.
    char byte = 0;
    bool started = true;
    for (unsigned steps = 1 + rng() % 3; steps > 0 && started; --steps)
      started = read(ready[0], &byte, 1) == 1;  // returns at once should the child die
    ASSERT_TRUE(started) << "the child did not start";
    usleep(static_cast<useconds_t>(rng() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    std::string bytes = testdir::ReadFile("Pimo.Dat");
    ASSERT_TRUE(IsWholeState(bytes)) << "after round " << round;
    states.insert(bytes);
    std::vector<std::string> kept = files::ListBackups("Pimo.Dat.backups");
    for (const std::string& name : kept)
      ASSERT_TRUE(IsWholeState(testdir::ReadFile("Pimo.Dat.backups/" + name))) << name << " after round " << round;
    backups.insert(kept.begin(), kept.end());
  }
  // The kills met the child at work, not only before its first change.
  EXPECT_GT(states.size(), static_cast<std::size_t>(rounds / 10));
  EXPECT_GT(backups.size(), static_cast<std::size_t>(rounds / 10));
}

}  // namespace
