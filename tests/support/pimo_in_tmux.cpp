// Menu journeys of the real PIMO in tmux, each step waiting for its screen.
#include "tests/support/pimo_in_tmux.h"

#include <gtest/gtest.h>

#include "tests/support/question_data.h"
#include "tests/support/report_data.h"

namespace pimotmux {

// Drives the program by typing keys and then waiting for a text that proves the next screen is
// there, since keys sent too early could meet the wrong screen. The free functions work on a
// session the caller owns, while PrintingPimo holds its own session and directory. For an
// evaluation, the data set is written first, then the program is started, and each journey begins
// and ends at the main menu. A failed ASSERT leaves only the helper it stands in, so the calling
// function still goes on.
void WaitFor(tmux_test::TmuxSession& s, const std::string& text, int timeoutMs) {
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, text, timeoutMs)) << tmux_test::TmuxScreen(s);
}

void Answer(tmux_test::TmuxSession& s, const std::string& text) {
  tmux_test::TmuxText(s, text);
  tmux_test::TmuxKeys(s, {"Enter"});
}

void PrintFromViewer(tmux_test::TmuxSession& s) {
  tmux_test::TmuxText(s, "p");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, "y");
  WaitFor(s, "Print Job Complete!  When Ready To Proceed...");
  tmux_test::TmuxText(s, "x");
  WaitFor(s, "To EXIT");
}

void LeavePimo(tmux_test::TmuxSession& s) {
  Answer(s, "e");
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(status, 0);
}

// Each prompt ends in a different word, so a wait can tell which question is showing;
// BeginEvaluation relies on "bold?" being the last.
void WriteDataSet() {
  testdata::WriteQuestions({testdata::SeadQuestion("Is $F1 quick?"), testdata::SeadQuestion("Is $S1 loud?"),
                            testdata::SeadQuestion("Is $S1 calm?"), testdata::SeadQuestion("Is $S1 bold?")});
  testdata::WriteCodes();
}

// The four questions answered with their first answer, S: index 6656.
int CodeAfterEnters() { return testdata::CodeAt(6656); }

// Reports failure through its result instead of a test failure, so callers must check it. The menu
// is waited for only when the session has started.
bool StartPimo(tmux_test::TmuxSession& s, const std::string& directory) {
  return tmux_test::TmuxStartIn(s, directory, PIMO_BINARY_DIR "/pimo") && tmux_test::TmuxWaitFor(s, "Your Choice");
}

void TypeForm(tmux_test::TmuxSession& s, const std::string& first, const std::string& last, const std::string& sex) {
  tmux_test::TmuxText(s, "2");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name")) << tmux_test::TmuxScreen(s);
  // Only the first field is waited for; the others are typed ahead. The final "y" confirms the
  // form.
  for (const std::string& field : {first, last, sex, std::string("y")}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
}

void BeginEvaluation(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
                     const std::string& sex) {
  TypeForm(s, first, last, sex);
  // Three Enters answer the first three questions. Seeing the fourth prompt shows that they were
  // taken and leaves that question open.
  for (int question = 0; question < 3; ++question) tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "bold?")) << tmux_test::TmuxScreen(s);
}

void FinishEvaluation(tmux_test::TmuxSession& s, const std::string& saved) {
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, saved)) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Main Menu")) << tmux_test::TmuxScreen(s);
}

void EvaluateClient(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
                    const std::string& sex) {
  BeginEvaluation(s, first, last, sex);
  FinishEvaluation(s);
}

// Each menu must appear before its key is sent, because "3" and "1" belong to different menus.
void OpenRemovalChooser(tmux_test::TmuxSession& s) {
  tmux_test::TmuxText(s, "3");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Client Removal Menu")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "1");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Client Chooser Section")) << tmux_test::TmuxScreen(s);
}

PrintingPimo::PrintingPimo(const std::string& printer) {
  reportdata::WriteOwnerAndTwoClients();
  // The shell writes the program's exit code to a file because the session's own exit status would
  // be that of echo. EXPECT is used since a fatal assertion cannot stand in a constructor.
  EXPECT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo 2>stderr; echo $? > status",
                                     {{"PIMO_PRINTER", printer}}));
  WaitFor(s, "Your Choice :");
}

// Returns without waiting for the outcome, so a test can go on with FinishJob or watch the job in
// another way.
void PrintingPimo::PrintClientList() {
  Answer(s, "4");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, "y");
}

void PrintingPimo::FinishJob() {
  WaitFor(s, "Print Job Complete!  When Ready To Proceed...");
  tmux_test::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
}

void PrintingPimo::OpenReport() {
  Answer(s, "5");
  WaitFor(s, "Klm, Defg");
  // The chooser starts on the first client, so one Down reaches Klm, the second.
  tmux_test::TmuxKeys(s, {"Down"});
  tmux_test::TmuxKeys(s, {"Enter"});
  WaitFor(s, "To EXIT");
}

void PrintingPimo::PrintReport() {
  tmux_test::TmuxText(s, "p");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, "y");
}

void PrintingPimo::Cancel() {
  tmux_test::TmuxKeys(s, {"Escape"});
  WaitFor(s, "Cancel Print Job ( Y/N )?");
  Answer(s, "y");
  WaitFor(s, "PRINT JOB Canceled At User's Request!");
}

std::string PrintingPimo::Leave() {
  WaitFor(s, "Exit PIMO Program");
  Answer(s, "e");
  int status = -1;
  EXPECT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  // The exit code comes from the status file, complete once the session has ended; the newline is
  // echo's.
  EXPECT_EQ(testdir::ReadFile(dir.path + "/status"), "0\n");
  return testdir::ReadFile(dir.path + "/stderr");
}

}  // namespace pimotmux
