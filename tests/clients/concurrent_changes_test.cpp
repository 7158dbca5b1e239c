// Two processes change one "Pimo.Dat" as fast as they can, each saving its own
// clients and removing some of them again: under the change lock every
// committed change survives the other process's changes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "clients/chooser.h"
#include "clients/save_client.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/client_fixture.h"
#include "tests/support/headless_screen.h"

namespace {

using clientfixture::Person;
namespace script = screen::test_seam;

constexpr int Saves = 60;

Person Nth(char writer, int n) {
  char last[16];
  std::snprintf(last, sizeof last, "%c%03d", writer, n);
  return {"Ann", last, "F", n % 256};
}

// Saves its clients, each one sorting before the ones saved earlier; A
// removes every third one again through the chooser, which shows it first
// (A's names sort before B's).
[[noreturn]] void SaveAndRemove(char writer) {
  headless::StartScreen();
  for (int n = 0; n < Saves; ++n) {
    script::Clear();
    console::CurrentAttr = 30;
    Person p = Nth(writer, Saves - n);
    script::Type("x");
    clients::SaveClient(p.first, p.last, p.sex, p.code);
    if (n % 3 != 0 || writer != 'A') continue;
    script::Clear();
    script::Key(keys::Enter);
    script::Type("yx");
    clients::ChooseClient(clients::Purpose::Remove);
  }
  _exit(0);
}

TEST(ConcurrentChanges, EveryCommittedChangeOfBothProcessesSurvives) {
  testdir::Scope dir;
  testdir::WriteFile("Pimo.Dat", clientfixture::OwnerBytes());
  std::vector<pid_t> children;
  for (char writer : {'A', 'B'}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveAndRemove(writer);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // A removed every third client right after saving it.
  std::vector<Person> expected;
  for (int n = Saves - 1; n >= 0; --n)
    if (n % 3 != 0) expected.push_back(Nth('A', Saves - n));
  for (int n = Saves - 1; n >= 0; --n) expected.push_back(Nth('B', Saves - n));
  EXPECT_TRUE(clientfixture::FileHolds(expected));
}

}  // namespace
