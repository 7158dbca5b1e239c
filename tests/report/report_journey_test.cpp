// The report road in a real terminal: key 5 of the main menu, the chooser,
// the client's report under the reader bar, the help screen and back, Enter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/missing_part.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_on_path.h"
#include "tests/support/wait_until.h"

namespace {

namespace tmux = tmux_test;

// The directory is a macro that expands to a string literal, which the compiler joins to the name.
const std::string Pimo = PIMO_BINARY_DIR "/pimo";

// Keys are sent only after a text of the screen they are meant for has appeared, since the program
// draws at its own pace and a key sent early could reach the wrong screen.
TEST(ReportJourney, Key5ChooserReportHelpAndBack) {
  if (!testtools::OnPath("tmux")) SKIP_FOR_MISSING_PART("tmux is not installed");
  testdir::Scope dir;
  reportdata::WriteOwnerAndTwoClients();
  reportdata::WriteEmptyFragments();
  // Written after the empty fragments, these two texts are what the report shows. Code 23 is the
  // owner's and 42 the client's.
  testdir::WriteFile("23-1.Typ", testdir::CrLf({"Dear $F1,", "", "this is what we know of $F2 $L2."}));
  // The empty first line keeps this text out of the owner's paragraph. The other two lines are
  // joined, and their double blanks shrink to one.
  testdir::WriteFile("42-2.Typ", testdir::CrLf({"", "$CS1 likes  order", "and  quiet."}));

  tmux::TmuxSession s;
  ASSERT_TRUE(tmux::TmuxStartIn(s, dir.path, Pimo));
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Your Choice :")) << tmux::TmuxScreen(s);

  tmux::TmuxText(s, "5");
  tmux::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Client Chooser Section")) << tmux::TmuxScreen(s);
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Klm, Defg")) << tmux::TmuxScreen(s);

  tmux::TmuxKeys(s, {"Down"});  // the second client, Klm
  tmux::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Client Reporter Section")) << tmux::TmuxScreen(s);
  // Once this text is up, the checks below can look at the screen without waiting.
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "To EXIT")) << tmux::TmuxScreen(s);
  EXPECT_TRUE(tmux::TmuxShows(s, "Dear Ann,")) << tmux::TmuxScreen(s);
  EXPECT_TRUE(tmux::TmuxShows(s, "this is what we know of Defg Klm.")) << tmux::TmuxScreen(s);
  EXPECT_TRUE(tmux::TmuxShows(s, "She likes order and quiet.")) << tmux::TmuxScreen(s);

  tmux::TmuxKeys(s, {"C-h"});
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Report Viewer Help Screen")) << tmux::TmuxScreen(s);
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Press Any Key To Continue")) << tmux::TmuxScreen(s);
  EXPECT_TRUE(tmux::TmuxShows(s, "Space Bar             Scrolls the Reader Bar to the next Non-Blank Line."));

  tmux::TmuxText(s, "x");
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "To EXIT")) << tmux::TmuxScreen(s);
  // The old text may linger for a moment while the report is redrawn, so its disappearance is
  // polled for.
  EXPECT_TRUE(testwait::Until([&] { return !tmux::TmuxShows(s, "Report Viewer Help Screen"); })) << tmux::TmuxScreen(s);
  EXPECT_TRUE(tmux::TmuxShows(s, "Dear Ann,")) << tmux::TmuxScreen(s);

  // Enter leaves the report for the main menu, where "e" ends the program.
  tmux::TmuxKeys(s, {"Enter"});
  ASSERT_TRUE(tmux::TmuxWaitFor(s, "Exit PIMO Program")) << tmux::TmuxScreen(s);
  tmux::TmuxText(s, "e");
  tmux::TmuxKeys(s, {"Enter"});
  // The farewell is the last screen; the exit status is the shell journeys' concern.
  EXPECT_TRUE(tmux::TmuxWaitFor(s, "Have A Nice Day!")) << tmux::TmuxScreen(s);
}

}  // namespace
