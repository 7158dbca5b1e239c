// The real build/pimo in a real terminal (tmux): a new user in an empty
// directory is evaluated as the owner, sees the main menu naming them, leaves
// with E, and gets the terminal back as it was.
#include <gtest/gtest.h>

#include <string>

#include "records/subject_record.h"
#include "tests/support/question_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

TEST(PimoInTmux, FirstStartThroughTheOwnerEvaluationToTheMenuAndOut) {
  testdir::Scope dir;
  testdata::WriteQuestions({testdata::SeadQuestion("Is $F1 quick?"), testdata::SeadQuestion("Is $S1 calm?")});
  testdata::WriteCodes();

  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path,
                                     "stty -a > before; " PIMO_BINARY_DIR
                                     "/pimo; echo $? > status; stty -a > after; echo Ended.; read x"));

  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "First Name : ")) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, "Personal Inner Motivational Objectives"));
  for (const char* field : {"ann", "lee", "f", "y"}) {
    tmux_test::TmuxText(s, field);
    tmux_test::TmuxKeys(s, {"Enter"});
  }
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Is Ann quick?")) << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, "Question : 1 2 3 4 5 6 7 8 9 10 11"));
  tmux_test::TmuxKeys(s, {"Down", "Enter"});  // E
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Is she calm?")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxKeys(s, {"Up", "Enter"});  // D
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Owner Information Updated!")) << tmux_test::TmuxScreen(s);
  tmux_test::TmuxKeys(s, {"x"});

  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "NOTE:  This Software Is Only Configured For Ann Lee!"))
      << tmux_test::TmuxScreen(s);
  EXPECT_TRUE(tmux_test::TmuxShows(s, "(P)ersonal (I)nner (M)otivational (O)bjectives"));
  EXPECT_TRUE(tmux_test::TmuxShows(s, "E.  Exit PIMO Program"));

  tmux_test::TmuxText(s, "e");
  tmux_test::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Ended.")) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(testdir::ReadFile("status"), "0\n");
  EXPECT_TRUE(tmux_test::TmuxShows(s, "Thank You For Using PIMO.  Have A Nice Day!")) << tmux_test::TmuxScreen(s);

  // The terminal is back as it was: the same modes, the cursor shown, the
  // normal screen. Asked while the shell still waits: a dead pane has no cursor,
  // and the session ends with the test.
  std::string before = testdir::ReadFile("before");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(testdir::ReadFile("after"), before);
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
            "1 0\n");

  // E once and D once are levels 6 for S and A and 6 for E and D: index 6666.
  records::RecordBytes owner = records::Encode(records::MakeRecord("Ann", "Lee", "F", testdata::CodeAt(6666)));
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), std::string(owner.begin(), owner.end()));
}

}  // namespace
