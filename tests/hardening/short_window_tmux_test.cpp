// The real programs in an 80 x 24 window, the default size of most terminals:
// every screen shows as in 80 x 25 without the row that holds nothing, and
// the programs go on through a window that is too small for a while.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using tmux_test::TmuxCell;
using tmux_test::TmuxSession;
using Cells = std::vector<std::vector<TmuxCell>>;

// On a blank only the background shows (and reverse): its foreground is whatever came before.
bool SameCell(const TmuxCell& a, const TmuxCell& b) {
  if (a.glyph != b.glyph || a.bg != b.bg || a.reverse != b.reverse) return false;
  return a.glyph == " " || (a.fg == b.fg && a.bold == b.bold && a.underline == b.underline);
}

// "" when the short window shows the full one's rows but `dropped`, cell for cell.
std::string CompareWithout(const Cells& shortWindow, const Cells& full, int dropped) {
  if (shortWindow.size() != 24 || full.size() != 25) return "unexpected sizes";
  int shown = 0;
  for (int r = 0; r < 25; ++r) {
    if (r == dropped) continue;
    for (int c = 0; c < 80; ++c)
      if (!SameCell(shortWindow[shown][c], full[r][c]))
        return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": \"" +
               shortWindow[shown][c].glyph + "\" for \"" + full[r][c].glyph + "\"";
    ++shown;
  }
  return "";
}

struct Pair {
  TmuxSession full, shortWindow;
};

void Text(Pair& p, const std::string& text) {
  tmux_test::TmuxText(p.full, text);
  tmux_test::TmuxText(p.shortWindow, text);
}

void Key(Pair& p, const std::string& key) {
  tmux_test::TmuxKeys(p.full, {key});
  tmux_test::TmuxKeys(p.shortWindow, {key});
}

// Waits for the text in both windows, then for the short window to show the
// full one's screen without its first row (which holds nothing on every screen).
void ExpectSameScreen(Pair& p, const std::string& text) {
  ASSERT_TRUE(tmux_test::TmuxWaitFor(p.full, text)) << tmux_test::TmuxScreen(p.full);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(p.shortWindow, text)) << tmux_test::TmuxScreen(p.shortWindow);
  std::string difference;
  for (int attempt = 0; attempt < 200; ++attempt) {
    difference = CompareWithout(tmux_test::TmuxCells(p.shortWindow), tmux_test::TmuxCells(p.full), 0);
    if (difference.empty()) return;
  }
  ADD_FAILURE() << text << ": " << difference << "\n" << tmux_test::TmuxScreen(p.shortWindow);
}

// The delivered data set, with the profile table the build makes.
void CopyDataSet(const std::string& dir) {
  std::filesystem::copy(PIMO_SOURCE_DIR "/data", dir, std::filesystem::copy_options::recursive);
  std::filesystem::copy(PIMO_BINARY_DIR "/data/Codes.Fmt", dir + "/Codes.Fmt");
}

void StartIn(TmuxSession& s, const std::string& dir, int rows) {
  CopyDataSet(dir);
  tmux_test::TmuxOptions options;
  options.directory = dir;
  options.rows = rows;
  options.environment = {{"PIMO_PRINTER", dir + "/printed.txt"}};
  ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo", options));
}

void Evaluate(Pair& p, const std::string& first, const std::string& last, const std::string& sex) {
  ExpectSameScreen(p, "First Name");
  Text(p, first);
  ExpectSameScreen(p, first);  // the letters typed show as they are typed
  Key(p, "Enter");
  for (const std::string& field : {last, sex}) {
    Text(p, field);
    Key(p, "Enter");
  }
  ExpectSameScreen(p, "Is This Data Correct");
  Text(p, "y");
  Key(p, "Enter");
  ExpectSameScreen(p, "Use The Arrow Keys Or The Space Bar To Choose Your Answer");
  Key(p, "Down");
  ExpectSameScreen(p, "Use The Arrow Keys");
  for (int question = 0; question < 24; ++question) Key(p, "Enter");
}

TEST(ShortWindowInTmux, EveryScreenShowsAsInTheFullWindowWithoutItsEmptyFirstRow) {
  testdir::Folder fullDir, shortDir;
  Pair p;
  ASSERT_NO_FATAL_FAILURE(StartIn(p.full, fullDir.path.string() + "/d", 25));
  ASSERT_NO_FATAL_FAILURE(StartIn(p.shortWindow, shortDir.path.string() + "/d", 24));

  ASSERT_NO_FATAL_FAILURE(Evaluate(p, "Olga", "Owner", "f"));  // the first start: the owner
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Owner Information Updated!"));
  Text(p, "x");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Your Choice"));
  Text(p, "2");
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(Evaluate(p, "Ray", "Bo", "m"));
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Client Information Saved In Database!"));
  Text(p, "x");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Your Choice"));

  Text(p, "5");
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Client Chooser Section"));
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "To EXIT"));
  Key(p, "NPage");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "To EXIT"));
  Text(p, "p");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Send Report To Printer ( Y / N ) :"));
  Text(p, "y");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "( Y / N ) : Y"));
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Print Job Complete!  When Ready To Proceed..."));
  Text(p, "x");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "To EXIT"));
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Your Choice"));

  Text(p, "3");
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Client Removal Menu"));
  Text(p, "1");
  Key(p, "Enter");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Client Chooser Section"));
  Key(p, "Escape");
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(p, "Your Choice"));
}

// Too small, then large enough: the notice asks for 80 x 24, BILLBOARD's
// screens come when the window fits, and PIMO pauses over the information
// screen, which comes back after the window was too small during the pause.
TEST(ShortWindowInTmux, TheProductGoesOnFromTooSmallToAWindowThatFits) {
  testdir::Folder folder;
  const std::string dir = folder.path.string() + "/d";
  CopyDataSet(dir);
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir;
  options.rows = 23;
  options.environment = {{"XDG_RUNTIME_DIR", folder.path.string()}};  // where BILLBOARD leaves its screen
  ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/billboard; " PIMO_BINARY_DIR "/pimo 1", options));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Please enlarge the terminal to 80 x 24.")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 80, 24);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "A Graphics Error Has Occured!")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Press Any Key To Continue")) << tmux_test::TmuxScreen(s);
  std::vector<std::string> lines = tmux_test::TmuxLines(s);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[2].find("Welcome to PIMO"), 9u) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(lines[23].find("Press Any Key To Continue"), 26u) << tmux_test::TmuxScreen(s);
  // Too small during the pause, then large enough: the pause over the information screen again.
  tmux_test::TmuxResize(s, 70, 20);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "The terminal is too small.")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 80, 25);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Welcome to PIMO")) << tmux_test::TmuxScreen(s);
  lines = tmux_test::TmuxLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[3].find("Welcome to PIMO"), 9u) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(lines[24].find("Press Any Key To Continue"), 26u) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "x");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 80, 24);
  // tmux itself crops the old screen first: wait for the program's own drawing.
  bool firstRowLeftOut = false;
  for (int attempt = 0; attempt < 2000 && !firstRowLeftOut; ++attempt) {
    lines = tmux_test::TmuxLines(s);
    firstRowLeftOut = lines.size() == 24 && lines[1].find("Personal Inner Motivational Objectives") == 20;
  }
  EXPECT_TRUE(firstRowLeftOut) << tmux_test::TmuxScreen(s);
}

// Ctrl-Z is job control, not a key: behind the notice it still suspends.
TEST(ShortWindowInTmux, CtrlZSuspendsBehindTheNotice) {
  testdir::Folder folder;
  const std::string dir = folder.path.string() + "/d";
  CopyDataSet(dir);
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir;
  ASSERT_TRUE(tmux_test::TmuxStartShell(s, options));
  tmux_test::TmuxRun(s, PIMO_BINARY_DIR "/pimo");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 70, 20);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "The terminal is too small.")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxKeys(s, {"C-z"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Stopped")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxResize(s, 80, 24);
  tmux_test::TmuxRun(s, "fg");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxText(s, "Ann");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name : Ann")) << "the keyboard works after fg";
}

}  // namespace
