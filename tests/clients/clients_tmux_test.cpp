// PIMO in a real terminal: two clients evaluated through key 2, listed in the
// chooser, and one of them removed through the removal menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/colours.h"
#include "records/subject_record.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using tmux_test::TmuxSession;

std::string Record(const std::string& first, const std::string& last, const std::string& sex, int code) {
  records::RecordBytes bytes = records::Encode(records::MakeRecord(first, last, sex, code));
  return std::string(bytes.begin(), bytes.end());
}

using pimotmux::EvaluateClient;

TEST(ClientsInTmux, TwoClientsEvaluatedListedAndOneRemoved) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  const std::string owner = Record("Olga", "Owner", "F", 7);
  testdir::WriteFile("Pimo.Dat", owner);

  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir.path;
  ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo", options));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Configured For Olga Owner!")) << tmux_test::TmuxScreen(s);

  EvaluateClient(s, "ray", "bo", "m");  // saved as Ray Bo
  EvaluateClient(s, "ann", "lee", "f");
  const int code = pimotmux::CodeAfterEnters();
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), owner + Record("Ray", "Bo", "M", code) + Record("Ann", "Lee", "F", code));

  pimotmux::OpenRemovalChooser(s);
  std::vector<std::string> lines = tmux_test::TmuxLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_NE(lines[6].find("\u2551 Bo, Ray " + std::string(51, '.') + " Male   "), std::string::npos) << lines[6];
  EXPECT_NE(lines[7].find("\u2551 Lee, Ann " + std::string(50, '.') + " Female "), std::string::npos) << lines[7];

  tmux_test::TmuxKeys(s, {"Down"});
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Remove Ann Lee From Database (Y/N)?")) << tmux_test::TmuxScreen(s);
  // The bar stood on the second line when Enter came: black on light grey.
  auto cells = tmux_test::TmuxCells(s);
  EXPECT_EQ(cells[7][7].bg, terminal::Nearest256(7));
  EXPECT_EQ(cells[6][7].bg, terminal::Nearest256(0));
  tmux_test::TmuxText(s, "y");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Client Removed From Database!  Press Any Key To Continue"))
      << tmux_test::TmuxScreen(s);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), owner + Record("Ray", "Bo", "M", code));

  tmux_test::TmuxText(s, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Main Menu")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "e");
  tmux_test::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(status, 0);
}

}  // namespace
