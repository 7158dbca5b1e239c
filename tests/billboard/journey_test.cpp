// BILLBOARD in a real terminal without graphics (tmux): the error screen, one
// key, the information screen left on the terminal, exit code 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

int RowWith(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

TEST(BillboardJourney, ErrorScreenThenKeyThenInformationScreen) {
  testdir::Scope dir;
  testdir::WriteFile("Screen.Dat", testdir::CrLf({"TITLE", "SECOND", "A LINE"}));
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome to the program.", "Second line of text."}));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/billboard"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue...")) << tmux_test::TmuxScreen(s);
  std::vector<std::string> lines = tmux_test::TmuxLines(s);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("A Graphics Error Has Occured!  Unable to Execute BILLBOARD.EXE", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Please BILLBOARD.EXE from the file called PIMO.BAT To Prevent", 0), 0u);
  EXPECT_EQ(lines[2].rfind("the same error from occuring in the future.", 0), 0u);
  EXPECT_EQ(lines[3].find_first_not_of(' '), std::string::npos);

  tmux_test::TmuxKeys(s, {"x"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Second line of text.")) << tmux_test::TmuxScreen(s);
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 0);
  // The screen stays for the next program (the terminal may have moved it up a
  // row to put the cursor below it): text in column 10 of the box.
  lines = tmux_test::TmuxLines(s);
  int row = RowWith(lines, "Welcome to the program.");
  ASSERT_GE(row, 2);
  EXPECT_EQ(lines[row].find("Welcome to the program."), 9u);
  EXPECT_EQ(lines[row + 1].find("Second line of text."), 9u);
  EXPECT_EQ(RowWith(lines, "Graphics Error"), -1);
  auto cells = tmux_test::TmuxCells(s);
  EXPECT_NE(cells[row][9].bg, cells[row][2].bg);  // the cyan box on the blue screen
}

TEST(BillboardJourney, MissingScreenDatIsNotReachedWithoutGraphics) {
  // Without graphics Screen.Dat is never opened: the journey ends normally.
  testdir::Scope dir;
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/billboard"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue..."));
  tmux_test::TmuxKeys(s, {"Enter"});
  std::vector<std::string> lines;
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Loading!  Please Wait...")) << tmux_test::TmuxScreen(s);
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status));
  EXPECT_EQ(status, 0);
  lines = tmux_test::TmuxLines(s);
  int row = RowWith(lines, "Loading!  Please Wait...");
  ASSERT_GE(row, 0);
  EXPECT_EQ(lines[row].find("Loading!  Please Wait..."), 27u);
}

}  // namespace

namespace {

// Ctrl-C at the title program's screens (break checking is on there) ends it
// as an interrupted terminal program ends: exit status 130, the terminal as it
// was, and no "^C" left on the screen.
TEST(BillboardJourney, CtrlCEndsItWithStatus130AndTheTerminalBack) {
  testdir::Scope dir;
  testdir::WriteFile("Screen.Dat", testdir::CrLf({"TITLE", "SECOND", "A LINE"}));
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome to the program."}));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path,
                                     "stty -a > before; " PIMO_BINARY_DIR
                                     "/billboard; echo $? > status; stty -a > after; echo Ended.; "
                                     "read x; echo \"[$x]\" | cat -v; read x"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue...")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxKeys(s, {"C-c"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Ended.")) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(testdir::ReadFile("status"), "130\n");
  EXPECT_EQ(tmux_test::TmuxScreen(s).find("^C"), std::string::npos) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(tmux_test::TmuxScreen(s).find("Welcome to the program."), std::string::npos);
  EXPECT_FALSE(testdir::ReadFile("before").empty());
  EXPECT_EQ(testdir::ReadFile("after"), testdir::ReadFile("before"));
  // Bracketed paste is off again: a paste reaches the shell without its markers.
  tmux_test::TmuxCommand(s, {"set-buffer", "--", "zz"});
  tmux_test::TmuxCommand(s, {"paste-buffer", "-p", "-t", "app"});
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "]")) << tmux_test::TmuxScreen(s);
  EXPECT_NE(tmux_test::TmuxScreen(s).find("[zz]"), std::string::npos) << tmux_test::TmuxScreen(s);
}

}  // namespace
