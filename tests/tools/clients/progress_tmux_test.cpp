// pimo-clients reports on a terminal: one progress line redrawn in place for
// every report, then the summary alone on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/tools/clients/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

namespace tmux = tmux_test;

TEST(ClientToolTerminal, ReportsDrawAProgressBarAndEndWithTheSummary) {
  testdir::Scope dir;
  std::filesystem::copy(PIMO_BINARY_DIR "/data", ".");
  std::vector<records::SubjectRecord> people = {records::MakeRecord("Olga", "Owner", "F", 23)};
  const int clients = 12;
  for (int n = 1; n <= clients; ++n) {
    char last[16];
    std::snprintf(last, sizeof last, "Client%02d", n);
    people.push_back(records::MakeRecord("Ann", last, n % 2 ? "F" : "M", 11 + n % 4));
  }
  records::WriteClientFile(people);

  // Everything the program sends to the terminal is kept: the shell waits for
  // Enter until the pane's output is being recorded.
  const std::string sent = dir.path + "/sent";
  tmux::TmuxSession s;
  ASSERT_TRUE(tmux::TmuxStartIn(
      s, dir.path, "read -r go; exec " + tooltest::Quote(PIMO_BINARY_DIR "/pimo-clients") + " . reports --pdf out"));
  tmux::TmuxCommand(s, {"pipe-pane", "-o", "cat >>" + tooltest::Quote(sent)});
  tmux::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux::TmuxWaitExit(s, status)) << tmux::TmuxScreen(s);
  EXPECT_EQ(status, 0);
  const std::string summary = "12 reports written to " + dir.path + "/out";
  ASSERT_TRUE(tmux::TmuxWaitFor(s, summary)) << tmux::TmuxScreen(s);

  // The bar before each report names its file, and fills up to 12/12. The
  // pipe's reader writes the file a moment after the screen shows: the summary,
  // sent last, is there once everything is.
  EXPECT_TRUE(testwait::Until([&] { return testdir::ReadFile(sent).find(summary) != std::string::npos; }));
  const std::string bytes = testdir::ReadFile(sent);
  std::size_t at = 0;
  for (int n = 0; n <= clients; ++n) {
    char count[16];
    std::snprintf(count, sizeof count, "] %d/%d  ", n, clients);
    at = bytes.find(count, at);
    ASSERT_NE(at, std::string::npos) << "no bar at " << count << " in " << bytes;
    if (n < clients) {
      char name[32];
      std::snprintf(name, sizeof name, "Client%02d_Ann.pdf", n + 1);
      EXPECT_EQ(bytes.compare(at + std::string(count).size(), std::string(name).size(), name), 0) << count;
    }
  }
  EXPECT_NE(bytes.find("\r[" + std::string(30, '#')), std::string::npos) << bytes;

  // On the screen the bar is gone: the summary is the only line, and no file
  // is listed one per line as it is for a pipe. tmux's own note on the ended
  // pane may or may not be drawn yet, so it is not counted.
  std::vector<std::string> lines;
  for (const std::string& line : tmux::TmuxLines(s))
    if (line.find_first_not_of(' ') != std::string::npos && line.rfind("Pane is dead", 0) != 0)
      lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  EXPECT_EQ(lines, std::vector<std::string>{summary}) << tmux::TmuxScreen(s);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), clients);
}

}  // namespace
