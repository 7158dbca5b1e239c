// PIMO in a real terminal: two clients evaluated through key 2, listed in the
// chooser, and one of them removed through the removal menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "tests/support/client_record.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

using tmux_test::TmuxSession;

using clientrecord::Record;

using pimotmux::EvaluateClient;

TEST(ClientsInTmux, TwoClientsEvaluatedListedAndOneRemoved) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  const std::string owner = Record("Olga", "Owner", "F", 7);
  testdir::WriteFile("Pimo.Dat", owner);

  TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo"));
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

namespace {

// Where a text starts in a row of cells, -1 when it is not there.
int FindInRow(const std::vector<tmux_test::TmuxCell>& row, const std::string& text) {
  std::string line;
  for (const tmux_test::TmuxCell& cell : row) line += cell.glyph.size() == 1 ? cell.glyph : "?";
  std::size_t at = line.find(text);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// In a window larger than the page, the main menu sits centred in it with the
// border colour on every side, the cursor at its answer; a resize centres it anew.
TEST(ClientsInTmux, MainMenuSitsCentredInALargeWindow) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Olga", "Owner", "F", 7));
  TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir.path;
  options.columns = 120;
  options.rows = 40;
  ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo", options));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Configured For Olga Owner!")) << tmux_test::TmuxScreen(s);

  struct Window {
    int columns, rows, top, left;
  };
  for (const Window& w : {Window{120, 40, 7, 20}, Window{100, 30, 2, 10}}) {
    SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
    if (w.columns != 120) {
      tmux_test::TmuxResize(s, w.columns, w.rows);
      ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Configured For Olga Owner!")) << tmux_test::TmuxScreen(s);
    }
    // The page's rows as an 80x25 window shows them: "Main Menu" at row 4 column 36,
    // the answer's cursor at row 22 column 47.
    std::vector<std::vector<tmux_test::TmuxCell>> cells;
    bool placed = testwait::Until([&] {
      cells = tmux_test::TmuxCells(s);
      return static_cast<int>(cells.size()) == w.rows && FindInRow(cells[w.top + 3], "Main Menu") == w.left + 35;
    });
    ASSERT_TRUE(placed) << tmux_test::TmuxScreen(s);
    EXPECT_EQ(FindInRow(cells[w.top + 21], "Your Choice : "), w.left + 32);
    EXPECT_EQ(FindInRow(cells[w.top + 24], "NOTE:"), w.left + 12);
    EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_x} #{cursor_y}"}),
              std::to_string(w.left + 46) + " " + std::to_string(w.top + 21) + "\n");
    // Every margin cell is blank in one colour, the same on all four sides.
    const int border = cells[0][0].bg;
    EXPECT_NE(border, -1) << "the margin is painted, not left in the terminal's default";
    int wrong = 0;
    for (int r = 0; r < w.rows; ++r) {
      for (int c = 0; c < w.columns; ++c) {
        bool onPage = r >= w.top && r < w.top + 25 && c >= w.left && c < w.left + 80;
        if (onPage) continue;
        if ((cells[r][c].glyph != " " || cells[r][c].bg != border) && ++wrong <= 5)
          ADD_FAILURE() << "margin cell row " << r + 1 << " col " << c + 1 << ": " << cells[r][c].glyph << " bg "
                        << cells[r][c].bg << ", want bg " << border;
      }
    }
  }
  pimotmux::LeavePimo(s);
}

}  // namespace
