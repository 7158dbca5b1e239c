// The real PIMO printing a long report into a file, counted with strace on that
// file alone: one write per character, whatever the machine's speed. (The calls
// of the whole session, keyboard checks included, are bench/printing's figure.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pimo_in_tmux.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_on_path.h"

namespace {

namespace tmux = tmux_test;
using pimotmux::Answer;
using pimotmux::WaitFor;

struct Counts {
  long total = -1;
  long writes = -1;
  long opens = -1;
};

// The calls of strace -c: the total and the writes.
Counts CountsOf(const std::string& summary) {
  Counts counts;
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    // % time, seconds, usecs/call, calls, [errors], name
    if (words.size() < 5 || words[0] == "%") continue;
    if (words.back() == "total") counts.total = std::stol(words[3]);
    if (words.back() == "write") counts.writes = std::stol(words[3]);
    if (words.back() == "openat") counts.opens = std::stol(words[3]);
  }
  return counts;
}

// One session: the report of a client of about 600 lines, shown in the viewer,
// the print question answered with `answer`, then out with E. The calls on the
// printer file are counted.
Counts CountSession(const std::string& answer, std::string& printed) {
  testdir::Scope dir;
  reportdata::WriteOwnerAndTwoClients();
  reportdata::WriteEmptyFragments();
  std::vector<std::string> text;
  for (int i = 0; i < 600; ++i)
    text.push_back("Line " + std::to_string(i) + " of the report, long enough to fill most of a row.");
  testdir::WriteFile("23-1.Typ", testdir::CrLf(text));
  testdir::WriteFile("Header.Dat", testdir::CrLf({"PIMO report on $F2 $L2"}));

  tmux::TmuxSession s;
  EXPECT_TRUE(tmux::TmuxStartIn(s, dir.path,
                                "strace -f -c -o trace.txt -P '" + dir.path + "/lpt1.prn' " PIMO_BINARY_DIR "/pimo",
                                {{"PIMO_PRINTER", dir.path + "/lpt1.prn"}}));
  WaitFor(s, "Your Choice :");
  Answer(s, "5");
  WaitFor(s, "Klm, Defg");
  tmux::TmuxKeys(s, {"Down"});
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "To EXIT");
  tmux::TmuxText(s, "p");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, answer);
  if (answer == "y") {
    WaitFor(s, "Print Job Complete!  When Ready To Proceed...");
    tmux::TmuxText(s, "x");
  }
  WaitFor(s, "To EXIT");
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Exit PIMO Program");
  Answer(s, "e");
  int status = -1;
  EXPECT_TRUE(tmux::TmuxWaitExit(s, status)) << tmux::TmuxScreen(s);
  printed = testdir::ReadFile(dir.path + "/lpt1.prn");
  return CountsOf(testdir::ReadFile(dir.path + "/trace.txt"));
}

// The job's one write per character and nothing more on the file while it
// prints: the file is opened once for the job (and once at start, to create it).
TEST(PrintSyscalls, OneWritePerCharacterAndLittleElse) {
  if (!testtools::OnPath("strace")) GTEST_SKIP() << "strace is not installed";
  std::string printed, nothing;
  Counts job = CountSession("y", printed);
  Counts none = CountSession("n", nothing);
  ASSERT_GT(printed.size(), 30000u);
  EXPECT_EQ(nothing, "");
  EXPECT_EQ(job.writes, static_cast<long>(printed.size()));
  EXPECT_EQ(none.writes, -1) << "no write to the file without a job";
  EXPECT_EQ(job.opens - none.opens, 1) << "one opening for the one job";
  EXPECT_LE(job.total - job.writes, 8) << job.total << " calls on the file";
}

}  // namespace
