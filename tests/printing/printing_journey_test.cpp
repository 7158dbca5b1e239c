// PIMO in a real terminal printing into a file named by PIMO_PRINTER: the
// report from the viewer (P, Y) and the client list (key 4, Y), compared byte
// for byte with the pages a printer should receive.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/missing_part.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/print_fixture.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_on_path.h"

namespace {

namespace tmux = tmux_test;
using pimotmux::Answer;
using pimotmux::WaitFor;
using printtest::ListEntry;

TEST(PrintingJourney, ReportFromTheViewerAndTheClientListIntoAFile) {
  if (!testtools::OnPath("tmux")) SKIP_FOR_MISSING_PART("tmux is not installed");
  // Declared before the session, the folder is destroyed after it.
  testdir::Scope dir;
  reportdata::WriteOwnerAndTwoClients();
  reportdata::WriteEmptyFragments();
  testdir::WriteFile("23-1.Typ", testdir::CrLf({"Dear $F1,", "", "this is what we know of $F2 $L2."}));
  // $FF becomes a NUL mark at the end of its line and starts page 2, whose first line is the empty
  // one after it.
  testdir::WriteFile("42-2.Typ", testdir::CrLf({"", "$CS1 likes order.$FF", "", "Second page."}));
  testdir::WriteFile("Header.Dat", testdir::CrLf({"PIMO report on $F2 $L2", "for $F1 $L1"}));

  tmux::TmuxSession s;
  ASSERT_TRUE(tmux::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo", {{"PIMO_PRINTER", dir.path + "/lpt1.prn"}}));
  WaitFor(s, "Your Choice :");

  Answer(s, "5");
  WaitFor(s, "Klm, Defg");
  // One step down moves from Abc Hij to Klm Defg, the client whose name fills $F2 and $L2.
  tmux::TmuxKeys(s, {"Down"});
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "To EXIT");
  pimotmux::PrintFromViewer(s);
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Exit PIMO Program");

  Answer(s, "4");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, "y");
  WaitFor(s, "Print Job Complete!  When Ready To Proceed...");
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
  // The program is left before its printer file is read, so both jobs are finished by then.
  pimotmux::LeavePimo(s);

  const printtest::Header header{"PIMO report on Defg Klm", "for Ann Lee", ""};
  // The explicit length 17 keeps the NUL after the 16 characters of text, where a plain literal
  // would stop; the mark itself is sent to the printer too.
  const std::string report = printtest::ReportPage(header, 1,
                                                   {"Dear Ann,", "", "this is what we know of Defg Klm.", "",
                                                    std::string("She likes order.\0", 17)}) +
                             printtest::ReportPage(header, 2, {"", "Second page."});
  const std::string list = printtest::ListPage(1, {ListEntry("Abc", "Hij", "M"), ListEntry("Klm", "Defg", "F")});
  // Both jobs go to the same file, so the second must add to it and not replace the report.
  EXPECT_EQ(testdir::ReadFile(dir.path + "/lpt1.prn"), report + list);
}

}  // namespace
