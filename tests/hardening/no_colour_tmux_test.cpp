// PIMO with NO_COLOR in a real terminal: every character typed or answered
// can be read, in the rendition its colours' brightness gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using tmux_test::TmuxSession;

// A failed ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
// end the test as well. Without that, the keys that follow would go to the wrong screen.
void WaitFor(TmuxSession& s, const std::string& text) {
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, text)) << tmux_test::TmuxScreen(s);
}

// PIMO with NO_COLOR in dir, which gets the delivered data set and the owner
// Olga Owner; at the main menu.
void StartAtTheMenu(TmuxSession& s, const std::string& dir,
                    std::vector<std::pair<std::string, std::string>> environment = {}) {
  std::filesystem::copy(PIMO_SOURCE_DIR "/data", dir, std::filesystem::copy_options::recursive);
  // This copy has no overwrite option and throws if the target exists, so the directory copied
  // before it must not hold a Codes.Fmt of its own.
  std::filesystem::copy(PIMO_BINARY_DIR "/data/Codes.Fmt", dir + "/Codes.Fmt");
  clientfile::Write({records::MakeRecord("Olga", "Owner", "F", 11)});
  environment.emplace_back("NO_COLOR", "1");
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir, PIMO_BINARY_DIR "/pimo", environment));
  WaitFor(s, "Your Choice");
}

// The cell where the text starts on the screen; -1, -1 when it is not there.
std::pair<int, int> Find(TmuxSession& s, const std::string& text) {
  auto cells = tmux_test::TmuxCells(s);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    std::string row;  // one byte a cell
    // Each cell adds exactly one byte, so an offset in the row is also a screen column. A
    // line-drawing glyph takes three bytes in UTF-8 and would otherwise push the text after it two
    // columns too far right; it becomes a single '?'.
    for (const tmux_test::TmuxCell& cell : cells[r]) row += cell.glyph.size() == 1 ? cell.glyph[0] : '?';
    std::size_t at = row.find(text);
    if (at != std::string::npos) return {static_cast<int>(r), static_cast<int>(at)};
  }
  // The callers index the cells with the result unchecked, so they first wait for the same text to
  // be on the screen.
  return {-1, -1};
}

TEST(NoColourInTmux, TypedNamesAnswersAndAnsweredNumbersCanBeRead) {
  testdir::Scope dir;
  TmuxSession s;
  ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(s, dir.path, {{"PIMO_PRINTER", dir.path + "/printed.txt"}}));

  // Key 2: the name field is black on cyan, which shows reversed.
  tmux_test::TmuxText(s, "2");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "First Name"));
  tmux_test::TmuxText(s, "Zelda");
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Zelda"));
  auto [row, column] = Find(s, "Zelda");
  // This is a second reading of the screen, after the one in Find; the position fits it because no
  // key is sent in between.
  auto cells = tmux_test::TmuxCells(s);
  for (int i = 0; i < 5; ++i) {
    const tmux_test::TmuxCell& cell = cells[row][column + i];
    EXPECT_EQ(cell.fg, -1) << "no colour";
    EXPECT_EQ(cell.bg, -1) << "no colour";
    EXPECT_TRUE(cell.reverse) << "letter " << i << " of the name field";
  }
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag}"}), "1\n")
      << "the cursor shows";
  tmux_test::TmuxKeys(s, {"Enter"});
  for (const char* field : {"Quist", "f", "y"}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Use The Arrow Keys"));
  tmux_test::TmuxKeys(s, {"Enter"});
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Question : 1 2 3 4"));
  // Each Enter answers one question. The two sent above took questions 1 and 2, so these 22 bring
  // the total to 24, after which the save message appears.
  for (int i = 2; i < 24; ++i) tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Client Information Saved In Database!"));
  tmux_test::TmuxText(s, "x");
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Your Choice"));

  // The printer question's answer.
  tmux_test::TmuxText(s, "5");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Client Chooser Section"));
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "To EXIT"));
  tmux_test::TmuxText(s, "p");
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Send Report To Printer ( Y / N ) :"));
  tmux_test::TmuxText(s, "y");
  // The key typed was a small y, so the capital Y is the program's own display of the answer.
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "( Y / N ) : Y"));
  tmux_test::TmuxKeys(s, {"Escape"});
}

// The questionnaire's answered numbers stay readable while it goes on.
TEST(NoColourInTmux, AnsweredQuestionNumbersStayReadable) {
  testdir::Scope dir;
  TmuxSession s;
  ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(s, dir.path));
  tmux_test::TmuxText(s, "1");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "First Name"));
  for (const char* field : {"Olga", "Owner", "f", "y"}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Use The Arrow Keys"));
  // Three Enters answer questions 1 to 3, which leaves 4 as the one being asked.
  for (int i = 0; i < 3; ++i) tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_NO_FATAL_FAILURE(WaitFor(s, "Question : 1 2 3 4 5"));
  auto [row, column] = Find(s, "Question : 1 2 3 4 5");
  auto cells = tmux_test::TmuxCells(s);
  // "Question : " is 11 characters long and the numbers stand two cells apart, so 4 is at first +
  // 6 and 5 at first + 8.
  const int first = column + 11;  // "1"
  EXPECT_EQ(cells[row][first].glyph, "1");
  EXPECT_TRUE(cells[row][first].reverse) << "answered: black on cyan";
  EXPECT_EQ(cells[row][first + 6].glyph, "4");
  EXPECT_FALSE(cells[row][first + 6].reverse) << "the question asked: bright white on black";
  EXPECT_TRUE(cells[row][first + 6].bold);
  // Only the glyph of 5 is checked, not its rendition.
  EXPECT_EQ(cells[row][first + 8].glyph, "5");
}

}  // namespace
