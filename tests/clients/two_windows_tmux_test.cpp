// Two real PIMOs in two terminals on one directory: neither loses the other's
// changes. A chooser opened before the other window saved or removed removes
// the client it showed, by names and sex; saves made at the same moment all
// land; a file held by another program is waited for, then the user decides.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/client_fixture.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/report_data.h"
#include "tests/support/tmux_session.h"

namespace {

using clientfixture::Person;
using tmux_test::TmuxSession;

class TwoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    pimotmux::WriteDataSet();
    testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes({{"Ray", "Bo", "M", 1}, {"Ann", "Lee", "F", 2}}));
    ASSERT_TRUE(pimotmux::StartPimo(a, dir.path)) << tmux_test::TmuxScreen(a);
    ASSERT_TRUE(pimotmux::StartPimo(b, dir.path)) << tmux_test::TmuxScreen(b);
  }
  // In A's chooser: Down to Ann Lee, Enter, and Y at the question.
  void RemoveLeeInA() {
    tmux_test::TmuxKeys(a, {"Enter"});
    ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Remove Ann Lee From Database (Y/N)?")) << tmux_test::TmuxScreen(a);
    tmux_test::TmuxText(a, "y");
    ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Client Removed From Database!  Press Any Key To Continue"))
        << tmux_test::TmuxScreen(a);
  }
  testdir::Scope dir;
  TmuxSession a, b;
  const int code = pimotmux::CodeAfterEnters();
};

TEST_F(TwoWindows, AChooserOpenWhileTheOtherSavesRemovesTheClientItShows) {
  pimotmux::OpenRemovalChooser(a);
  tmux_test::TmuxKeys(a, {"Down"});
  // B saves a client that sorts first: Ann Lee is now the third record, not the second.
  pimotmux::EvaluateClient(b, "zed", "aaa", "m");
  RemoveLeeInA();
  EXPECT_TRUE(clientfixture::FileHolds({{"Zed", "Aaa", "M", code}, {"Ray", "Bo", "M", 1}}));
}

TEST_F(TwoWindows, AClientTheOtherRemovedIsSimplyGoneAndNothingElseIs) {
  pimotmux::OpenRemovalChooser(a);
  tmux_test::TmuxKeys(a, {"Down"});
  pimotmux::OpenRemovalChooser(b);
  tmux_test::TmuxKeys(b, {"Down"});
  tmux_test::TmuxKeys(b, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(b, "Remove Ann Lee From Database (Y/N)?")) << tmux_test::TmuxScreen(b);
  tmux_test::TmuxText(b, "y");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(b, "Client Removed From Database!")) << tmux_test::TmuxScreen(b);
  tmux_test::TmuxText(b, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(b, "Main Menu")) << tmux_test::TmuxScreen(b);
  pimotmux::EvaluateClient(b, "cy", "moore", "m");

  RemoveLeeInA();  // Ann Lee is gone already; Cy Moore now stands where she stood
  EXPECT_TRUE(clientfixture::FileHolds({{"Ray", "Bo", "M", 1}, {"Cy", "Moore", "M", code}}));
}

TEST_F(TwoWindows, SavesMadeAtTheSameMomentAllLand) {
  std::vector<Person> expected = {{"Ray", "Bo", "M", 1}, {"Ann", "Lee", "F", 2}};
  for (char round = 'a'; round < 'a' + 6; ++round) {
    std::string first(1, round);
    pimotmux::BeginEvaluation(a, first + "a", "west", "f");
    pimotmux::BeginEvaluation(b, first + "b", "west", "m");
    tmux_test::TmuxKeys(a, {"Enter"});
    tmux_test::TmuxKeys(b, {"Enter"});
    ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Client Information Saved In Database!")) << tmux_test::TmuxScreen(a);
    ASSERT_TRUE(tmux_test::TmuxWaitFor(b, "Client Information Saved In Database!")) << tmux_test::TmuxScreen(b);
    tmux_test::TmuxText(a, "x");
    tmux_test::TmuxText(b, "x");
    ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Main Menu"));
    ASSERT_TRUE(tmux_test::TmuxWaitFor(b, "Main Menu"));
    first[0] = static_cast<char>(round - 'a' + 'A');
    expected.push_back({first + "a", "West", "F", code});
    expected.push_back({first + "b", "West", "M", code});
  }
  EXPECT_TRUE(clientfixture::FileHolds(expected));
}

TEST_F(TwoWindows, AReportChosenWhileTheOtherSavesIsTheChosenClients) {
  for (int client : {1, 2, code}) reportdata::WriteEmptyFragments(77, client);
  testdir::WriteFile("77-1.Typ", testdir::CrLf({"A report on $F2 $L2."}));
  tmux_test::TmuxText(a, "5");
  tmux_test::TmuxKeys(a, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Client Chooser Section")) << tmux_test::TmuxScreen(a);
  tmux_test::TmuxKeys(a, {"Down"});
  pimotmux::EvaluateClient(b, "zed", "aaa", "m");  // Ann Lee is now the third record
  tmux_test::TmuxKeys(a, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "A report on")) << tmux_test::TmuxScreen(a);
  EXPECT_NE(tmux_test::TmuxScreen(a).find("A report on Ann Lee."), std::string::npos) << tmux_test::TmuxScreen(a);
}

// Both windows pass the room check at 499 clients; the second save finds the
// file full and says so, and the file keeps 500.
TEST_F(TwoWindows, BothAt499ClientsStopAt500) {
  std::vector<Person> stored = clientfixture::Numbered(499);
  testdir::WriteFile("Pimo.Dat", clientfixture::FileBytes(stored));
  pimotmux::BeginEvaluation(a, "zoe", "marsh", "f");
  pimotmux::BeginEvaluation(b, "yul", "marsh", "m");
  pimotmux::FinishEvaluation(a);
  const std::string full = testdir::ReadFile("Pimo.Dat");
  pimotmux::FinishEvaluation(b, "Sorry!  No More Room In Database..");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), full);
  stored.push_back({"Zoe", "Marsh", "F", code});
  EXPECT_TRUE(clientfixture::FileHolds(stored));
}

// The test holds the change lock as another program would, for longer than
// PIMO waits: PIMO says so, and nothing is lost whether the user gives up or
// tries again.
TEST_F(TwoWindows, AFileHeldTooLongIsSaidAndNothingIsLost) {
  int held = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const std::string before = testdir::ReadFile("Pimo.Dat");

  pimotmux::BeginEvaluation(a, "zoe", "marsh", "f");
  tmux_test::TmuxKeys(a, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Please Wait...")) << tmux_test::TmuxScreen(a);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Another Program Is Changing The Client File!")) << tmux_test::TmuxScreen(a);
  EXPECT_NE(tmux_test::TmuxScreen(a).find("Try Again ( Y / N ) :"), std::string::npos);
  tmux_test::TmuxText(a, "n");
  tmux_test::TmuxKeys(a, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Nothing Was Changed!  Press Any Key To Continue")) << tmux_test::TmuxScreen(a);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);
  tmux_test::TmuxText(a, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Main Menu")) << tmux_test::TmuxScreen(a);

  // Y: the saving screen comes back and waits again; the lock goes meanwhile.
  pimotmux::BeginEvaluation(a, "zoe", "marsh", "f");
  tmux_test::TmuxKeys(a, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Try Again ( Y / N ) :")) << tmux_test::TmuxScreen(a);
  tmux_test::TmuxText(a, "y");
  tmux_test::TmuxKeys(a, {"Enter"});
  // The notice covers "Please Wait...": seen again, the notice has gone.
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Please Wait...")) << tmux_test::TmuxScreen(a);
  close(held);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(a, "Client Information Saved In Database!")) << tmux_test::TmuxScreen(a);
  EXPECT_TRUE(clientfixture::FileHolds({{"Ray", "Bo", "M", 1}, {"Ann", "Lee", "F", 2}, {"Zoe", "Marsh", "F", code}}));
}

}  // namespace
