// The real PIMO in a terminal made too small for its page: the notice follows
// the live size, and keys typed behind it do nothing, now or later.
#include <gtest/gtest.h>

#include <string>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

// The notice's size line sits centred two rows below the notice's centred top row.
void ExpectSizeLineCentred(tmux_test::TmuxSession& s, int columns, int rows) {
  std::string text = "(it is " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, text)) << tmux_test::TmuxScreen(s);
  std::vector<std::string> lines = tmux_test::TmuxLines(s);
  int row = (rows - 3) / 2 + 2;
  ASSERT_LT(row, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[row].find(text), static_cast<std::size_t>((columns - static_cast<int>(text.size())) / 2))
      << tmux_test::TmuxScreen(s);
}

TEST(SmallTerminalInTmux, KeysBehindTheNoticeAreDroppedAndItFollowsTheSize) {
  testdir::Scope dir;
  records::WriteClientFile({records::MakeRecord("Ann", "Lee", "F", 7), records::MakeRecord("Bob", "Ray", "M", 9),
                            records::MakeRecord("Cy", "Fox", "M", 11)});
  const std::string saved = testdir::ReadFile("Pimo.Dat");
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo; echo $? > status"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice")) << tmux_test::TmuxScreen(s);

  tmux_test::TmuxResize(s, 60, 20);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "The terminal is too small.")) << tmux_test::TmuxScreen(s);
  ExpectSizeLineCentred(s, 60, 20);
  tmux_test::TmuxResize(s, 72, 23);
  ExpectSizeLineCentred(s, 72, 23);

  // Remove, delete all, yes: unseen, it must do nothing.
  for (const char* key : {"3", "2", "Y"}) {
    tmux_test::TmuxText(s, key);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
  ExpectSizeLineCentred(s, 72, 23);
  tmux_test::TmuxResize(s, 80, 25);
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice")) << tmux_test::TmuxScreen(s);
  EXPECT_NE(tmux_test::TmuxScreen(s).find("E.  Exit PIMO Program"), std::string::npos) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), saved);

  // The keyboard works again once the page fits.
  tmux_test::TmuxText(s, "e");
  tmux_test::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(testdir::ReadFile("status"), "0\n");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), saved);
}

}  // namespace
