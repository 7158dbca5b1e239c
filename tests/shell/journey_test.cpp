// Whole flows of PIMO run in-process on the headless console: the first start
// from an empty directory, re-evaluating the owner, a full client file, the
// menu keys without clients, leaving with E, and the start-ups that must end
// with the run-time error report.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>

#include <cstdio>

#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "shell/startup.h"
#include "tests/support/client_record.h"
#include "tests/support/missing_part.h"
#include "tests/support/page.h"
#include "tests/support/question_data.h"
#include "tests/support/temp_dir.h"

namespace {

using screen::test_seam::Type;

using clientrecord::Record;

std::string Clients(int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += Record("Client", "Number", "M", i % 200);
  return all;
}

// Four questions whose answers carry S, E, A, D in that order.
void WriteQuestionnaire() {
  testdata::WriteQuestions({testdata::SeadQuestion("Is $F1 quick?"), testdata::SeadQuestion("Is $S1 loud?"),
                            testdata::SeadQuestion("Is $S1 calm?"), testdata::SeadQuestion("Is $S1 bold?")});
  testdata::WriteCodes();
}

// Answers E, E, D, D: levels D 5, E 5, S 6, A 6.
constexpr int AnsweredIndex = 5566;
void AnswerQuestionnaire() {
  for (int answers : {1, 1, 3, 3}) {
    for (int i = 0; i < answers; ++i) screen::test_seam::Extended(keys::Down);
    Type("\r");
  }
}

class Journey : public ::testing::Test {
 protected:
  void SetUp() override { screen::test_seam::StartHeadless(3); }
  testdir::Scope dir;
};

TEST_F(Journey, FirstStartEvaluatesTheOwnerBeforeTheMenu) {
  WriteQuestionnaire();
  Type("ann\rlee\rf\ry\r");
  AnswerQuestionnaire();
  Type("x");  // after "Owner Information Updated!"
  EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(shell::FirstRun);
  EXPECT_TRUE(page::Shows(14, 25, 30, "NOTE:  This Software Is Only Configured For Ann Lee!"));
  EXPECT_TRUE(page::Shows(36, 4, 63, "Main Menu"));
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Record("Ann", "Lee", "F", testdata::CodeAt(AnsweredIndex)));
  struct stat st {};
  ASSERT_EQ(stat("Pimo.Dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Journey, AShortFileIsAFirstStartToo) {
  WriteQuestionnaire();
  testdir::WriteFile("Pimo.Dat", std::string(35, 'z'));
  Type("bo\rray\rm\ry\r");
  AnswerQuestionnaire();
  Type(
      "x"
      "e\r");
  EXPECT_EQ(shell::RunPimo(1), 0);
  EXPECT_TRUE(shell::FirstRun);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Record("Bo", "Ray", "M", testdata::CodeAt(AnsweredIndex)));
}

TEST_F(Journey, KeyOneReevaluatesTheOwnerAndTheNoteNamesTheNewOne) {
  WriteQuestionnaire();
  std::string clients = Clients(3);
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7) + clients);
  Type(
      "1\r"
      "carl\rmoor\rm\ry\r");
  for (int i = 0; i < 4; ++i) Type("\r");  // S four times: S level 5
  Type("x");
  EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
  EXPECT_FALSE(shell::FirstRun);
  EXPECT_TRUE(page::Shows(13, 25, 30, "NOTE:  This Software Is Only Configured For Carl Moor!"));
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Record("Carl", "Moor", "M", testdata::CodeAt(6656)) + clients);
}

TEST_F(Journey, AFullFileRefusesBothEvaluations) {
  WriteQuestionnaire();
  std::string full = Record("Ann", "Lee", "F", 7) + Clients(500);
  testdir::WriteFile("Pimo.Dat", full);
  Type("1\r");
  EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
  // The notice stands over the main menu.
  EXPECT_TRUE(page::Shows(23, 13, 63, "Sorry!  No More Room In Database.."));
  EXPECT_TRUE(page::Shows(27, 24, 31, "Press Any Key To Continue "));
  EXPECT_TRUE(page::Shows(36, 4, 63, "Main Menu"));

  screen::test_seam::StartHeadless(3);
  Type("2\r");
  EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(23, 13, 63, "Sorry!  No More Room In Database.."));

  // After the key the menu is back, nothing was asked and nothing stored.
  screen::test_seam::StartHeadless(3);
  Type(
      "1\r"
      "x"
      "2\r"
      "x"
      "e\r");
  EXPECT_EQ(shell::RunPimo(1), 0);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), full);
}

TEST_F(Journey, MenuKeysComeBackToTheMenuAndEEndsWithTheFarewell) {
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  Type(
      "3\rx"
      "4\rx"
      "5\rx"
      "e\r");  // no clients: each key shows its notice, takes a key and returns
  EXPECT_EQ(shell::RunPimo(1), 0);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  EXPECT_TRUE(page::Shows(18, 2, 15, "Thank You For Using "));
  EXPECT_TRUE(page::Shows(38, 2, 14, "PIMO"));
  EXPECT_EQ(page::Border(), 0);

  // With a client, key 4 asks about the printer; N prints nothing.
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7) + Clients(1));
  screen::test_seam::StartHeadless(3);
  Type(
      "4\r"
      "n\r");
  EXPECT_THROW(shell::RunPimo(1), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(36, 4, 63, "Main Menu"));
  EXPECT_TRUE(page::Shows(14, 25, 30, "NOTE:  This Software Is Only Configured For Ann Lee!"));
}

TEST_F(Journey, AParameterMakesThePauseThatSwallowsOneKey) {
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  Type(
      "1"
      "e\r");  // the 1 only ends the pause
  EXPECT_EQ(shell::RunPimo(2), 0);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);

  // An extended key is swallowed whole: its scan code 49 never reaches the menu as "1".
  screen::test_seam::StartHeadless(3);
  screen::test_seam::Extended(keys::AltN);
  Type("e\r");
  EXPECT_EQ(shell::RunPimo(2), 0);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);

  // Without a parameter there is no pause.
  screen::test_seam::StartHeadless(3);
  Type("e\r");
  EXPECT_EQ(shell::RunPimo(1), 0);
}

// ---- Start-ups that end with the run-time error report, in child processes ----

TEST_F(Journey, APimoDatThatCannotBeOpenedIsNeverReplaced) {
  std::filesystem::create_directory("Pimo.Dat");
  testdir::WriteFile("Pimo.Dat/kept", "x");
  EXPECT_EXIT(shell::RunPimo(1), ::testing::ExitedWithCode(5), "Runtime error 5 at open Pimo.Dat");
  EXPECT_TRUE(testdir::Exists("Pimo.Dat/kept"));
}

// Root opens any file, so as root the program runs as "nobody", the owner of
// the directory and of the file it may not read.
void BecomeAnOrdinaryUser() {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
    std::fprintf(stderr, "cannot become nobody\n");
    _exit(125);
  }
  // Changing user makes the process undumpable; the leak checker of the
  // sanitizer build needs to trace it at exit as before.
  prctl(PR_SET_DUMPABLE, 1);
}

TEST_F(Journey, AnUnreadablePimoDatKeepsItsRecords) {
  std::string owner = Record("Ann", "Lee", "F", 7);
  testdir::WriteFile("Pimo.Dat", owner);
  chmod("Pimo.Dat", 0200);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) SKIP_FOR_MISSING_PART("no user nobody to run as");
    ASSERT_EQ(chown(".", nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown("Pimo.Dat", nobody->pw_uid, nobody->pw_gid), 0);
  }
  EXPECT_EXIT((BecomeAnOrdinaryUser(), shell::RunPimo(1)), ::testing::ExitedWithCode(5),
              "Runtime error 5 at open Pimo.Dat");
  chmod("Pimo.Dat", 0600);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), owner);
}

TEST_F(Journey, MissingQuestionsAtTheFirstStartStoreNothing) {
  testdata::WriteCodes();
  Type("ann\rlee\rf\ry\r");
  EXPECT_EXIT(shell::RunPimo(1), ::testing::ExitedWithCode(2), "Runtime error 2 at open Questions.Dat");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "");
}

TEST_F(Journey, AMissingOrShortProfileTableStoresNothing) {
  WriteQuestionnaire();
  testdir::WriteFile("Codes.Fmt", std::string(5000, 'c'));  // index 5566 lies past its end
  Type("ann\rlee\rf\ry\r");
  AnswerQuestionnaire();
  EXPECT_EXIT(shell::RunPimo(1), ::testing::ExitedWithCode(100), "Runtime error 100 at read Codes.Fmt");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), "");

  std::string stored = Record("Ann", "Lee", "F", 7) + Clients(2);
  testdir::WriteFile("Pimo.Dat", stored);
  std::filesystem::remove("Codes.Fmt");
  screen::test_seam::Clear();
  Type(
      "1\r"
      "carl\rmoor\rm\ry\r");
  AnswerQuestionnaire();
  EXPECT_EXIT(shell::RunPimo(1), ::testing::ExitedWithCode(2), "Runtime error 2 at open Codes.Fmt");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), stored);
}

}  // namespace
