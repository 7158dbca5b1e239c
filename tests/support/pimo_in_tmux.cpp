// Menu journeys of the real PIMO in tmux, each step waiting for its screen.
#include "tests/support/pimo_in_tmux.h"

#include <gtest/gtest.h>

#include "tests/evaluation/question_data.h"

namespace pimotmux {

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

void WriteDataSet() {
  testdata::WriteQuestions({testdata::SeadQuestion("Is $F1 quick?"), testdata::SeadQuestion("Is $S1 loud?"),
                            testdata::SeadQuestion("Is $S1 calm?"), testdata::SeadQuestion("Is $S1 bold?")});
  testdata::WriteCodes();
}

// The four questions answered with their first answer, S: index 6656.
int CodeAfterEnters() { return testdata::CodeAt(6656); }

bool StartPimo(tmux_test::TmuxSession& s, const std::string& directory) {
  tmux_test::TmuxOptions options;
  options.directory = directory;
  return tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo", options) && tmux_test::TmuxWaitFor(s, "Your Choice");
}

void TypeForm(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
              const std::string& sex) {
  tmux_test::TmuxText(s, "2");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name")) << tmux_test::TmuxScreen(s);
  for (const std::string& field : {first, last, sex, std::string("y")}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
}

void BeginEvaluation(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
                     const std::string& sex) {
  TypeForm(s, first, last, sex);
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

void OpenRemovalChooser(tmux_test::TmuxSession& s) {
  tmux_test::TmuxText(s, "3");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Client Removal Menu")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "1");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Client Chooser Section")) << tmux_test::TmuxScreen(s);
}

}  // namespace pimotmux
