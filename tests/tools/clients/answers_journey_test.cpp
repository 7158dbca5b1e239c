// Clients who answer on their own, end to end: the questionnaire page answered
// in a real browser, its code added with pimo-clients, and the record compared
// with the one PIMO stores for the same answers typed at its own screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/tools/clients/answered_elsewhere.h"
#include "tests/tools/clients/run_tool.h"

namespace {

namespace tmux = tmux_test;
using answerstest::Joined;
using answerstest::MakeDataDir;
using answerstest::SomeAnswers;
using pimotmux::Answer;
using pimotmux::WaitFor;
using tooltest::RunTool;

// Key 2, the form, and every answer chosen with Down from the first; the last
// Enter is left to the caller.
void TypeEvaluation(tmux::TmuxSession& s, const std::string& first, const std::string& last, const std::string& sex,
                    const std::vector<int>& answers) {
  Answer(s, "2");
  WaitFor(s, "First Name : ");
  for (const std::string& field : {first, last, sex, std::string("y")}) Answer(s, field);
  for (std::size_t q = 0; q < answers.size(); ++q) {
    // The first choice is already marked, so answer n takes n - 1 presses of Down: none for 1,
    // three for 4.
    for (int d = 1; d < answers[q]; ++d) tmux::TmuxKeys(s, {"Down"});
    if (q + 1 < answers.size()) tmux::TmuxKeys(s, {"Enter"});
  }
}

// Sends the Enter that TypeEvaluation leaves out. The saved message is awaited before the next
// key, so callers can read the client file once the menu is back.
void FinishEvaluation(tmux::TmuxSession& s) {
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Client Information Saved In Database!");
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
}

// Records have a fixed size, so number * RecordSize is where one starts; 0 is the owner and 1 the
// first client. A number past the end of the file makes substr throw.
std::string ClientRecord(const std::string& file, std::size_t number) {
  return testdir::ReadFile(file).substr(number * records::RecordSize, records::RecordSize);
}

// Both directories start out alike, with the owner as the only record. One gets the client through
// PIMO's screens, the other through the page and its code, and the two client files must end up
// equal byte for byte, although the name is typed in small letters in PIMO.
TEST(AnswersElsewhereJourney, ThePageInABrowserStoresWhatPimoStoresForTheSameAnswers) {
  testdir::Scope dir;
  MakeDataDir("pimo");
  MakeDataDir("web");
  const std::vector<int> answers = SomeAnswers(5);

  tmux::TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path + "/pimo"));
  TypeEvaluation(s, "annmarie", "lee", "f", answers);
  FinishEvaluation(s);
  pimotmux::LeavePimo(s);

  tooltest::ToolRun page = RunTool({"web", "questionnaire", "--html", "ann.html", "--reply-to", "olga@example.com"});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out, dir.path + "/ann.html\n");
  const std::string html = testdir::ReadFile("ann.html");
  EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos);

  const std::string browse = "/usr/bin/python3 " +
                             tooltest::Quote(PIMO_SOURCE_DIR "/tests/tools/clients/answer_in_browser.py") +
                             " ann.html " + Joined(answers) + " phone.png";
  // The script's first line of output is the answer code, and its second lists the network
  // requests the page made, which must be empty.
  std::istringstream lines(tooltest::CommandOutput(browse));
  std::string code, requests;
  std::getline(lines, code);
  std::getline(lines, requests);
  ASSERT_EQ(code.size(), 19u) << "the browser gave no answer code: " << code;
  EXPECT_EQ(requests, "") << "the page asked the network for these";
  EXPECT_TRUE(std::filesystem::file_size("phone.png") > 0);

  tooltest::ToolRun added = RunTool({"web", "add", "Annmarie Lee", "--code", code});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(ClientRecord("web/Pimo.Dat", 1), ClientRecord("pimo/Pimo.Dat", 1));
  EXPECT_EQ(testdir::ReadFile("web/Pimo.Dat"), testdir::ReadFile("pimo/Pimo.Dat"));
}

TEST(AnswersElsewhereJourney, AnImportDuringAnEvaluationInPimoLosesNeither) {
  testdir::Scope dir;
  MakeDataDir(".", 2);
  testdir::WriteFile("clients.csv", "Ann,Lee,F," + Joined(SomeAnswers(1)) + "\nBo,Ray,M," + Joined(SomeAnswers(2)));
  tmux::TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path));
  TypeEvaluation(s, "cy", "dee", "m", SomeAnswers(3));
  // Waiting for the last question makes sure the import runs while PIMO is in the middle of an
  // evaluation. PIMO saves only afterwards, so its save must keep the records added meanwhile.
  WaitFor(s, "Looking back on a year, Cy, what makes you proudest?");  // the last question
  tooltest::ToolRun run = RunTool({"import", "clients.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  FinishEvaluation(s);
  pimotmux::LeavePimo(s);
  std::vector<std::string> names;
  // Three characters are enough to tell the names apart; "Ca " and "Cb " show the padding of short
  // names. The expected list has the owner first, then the two earlier clients, the one from PIMO
  // and the two imported ones in order of last name.
  for (const records::SubjectRecord& r : records::ReadClientFile()) names.push_back(r.LastName.str().substr(0, 3));
  EXPECT_EQ(names, (std::vector<std::string>{"Own", "Ca ", "Cb ", "Dee", "Lee", "Ray"}));
}

}  // namespace
