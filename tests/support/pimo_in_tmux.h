// The real PIMO in tmux on a directory of four questions, driven through the
// main menu as a user does: evaluating a client and opening the removal
// chooser. Shared by the journeys of one window and of two.
#pragma once
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace pimotmux {

// Waits for a text on the page; the test fails with the screen when it never comes.
// The bound is generous: a loaded machine is slow, and a passing step never waits it out.
void WaitFor(tmux_test::TmuxSession& s, const std::string& text, int timeoutMs = tmux_test::WaitBoundMs);
// Types an answer and Enter.
void Answer(tmux_test::TmuxSession& s, const std::string& text);
// In the viewer: P and Y, the job to its end, the key that closes its box; back in the viewer.
void PrintFromViewer(tmux_test::TmuxSession& s);
// E at the main menu: the program ends with exit code 0.
void LeavePimo(tmux_test::TmuxSession& s);

// "Questions.Dat" of four questions and the "Codes.Fmt" of tests/evaluation in
// the current directory; answering every question with Enter gives CodeAfterEnters.
void WriteDataSet();
int CodeAfterEnters();

// Starts build/pimo in the directory and waits for the main menu.
bool StartPimo(tmux_test::TmuxSession& s, const std::string& directory);
// Key 2 and the form, confirmed: the questionnaire comes next.
void TypeForm(tmux_test::TmuxSession& s, const std::string& first, const std::string& last, const std::string& sex);
// Key 2, the form and all answers but the last: the next Enter saves.
void BeginEvaluation(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
                     const std::string& sex);
// The last answer; waits for the text the save shows, then back to the menu.
void FinishEvaluation(tmux_test::TmuxSession& s, const std::string& saved = "Client Information Saved In Database!");
void EvaluateClient(tmux_test::TmuxSession& s, const std::string& first, const std::string& last,
                    const std::string& sex);
// Key 3, then 1: the chooser of the client to remove.
void OpenRemovalChooser(tmux_test::TmuxSession& s);

// PIMO printing to a given target, in a fresh current directory with the owner
// and two clients of reportdata; stderr goes to the file "stderr", the exit code
// to "status". Starts at the main menu.
struct PrintingPimo {
  testdir::Scope dir;
  tmux_test::TmuxSession s;
  explicit PrintingPimo(const std::string& printer);
  // Key 4 and Y: the client list goes to the printer.
  void PrintClientList();
  // The end of a job that went well, the key that closes its box: the main menu.
  void FinishJob();
  // The second client's report in the viewer.
  void OpenReport();
  // P in the viewer, and Y.
  void PrintReport();
  // Esc during the job and Y: the job is cancelled.
  void Cancel();
  // Out with E and exit code 0; what the program said on stderr.
  std::string Leave();
};

}  // namespace pimotmux
