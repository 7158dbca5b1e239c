// PIMO and BILLBOARD in a real terminal (tmux), ended by SIGTERM, SIGHUP and
// SIGSEGV while a screen waits for a key, and PIMO ended by the run-time error
// report: the terminal comes back as it was ("stty -a" the same as before),
// with the cursor visible on the normal screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/pause.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process of that name under the pane's shell (the harness runs the
// command in a shell of its own), or 0.
int ProgramPid(tmux_test::TmuxSession& s, const std::string& name) {
  std::vector<int> pending{tmux_test::TmuxPanePid(s)};
  while (!pending.empty()) {
    int pid = pending.back();
    pending.pop_back();
    std::string comm = Read("/proc/" + std::to_string(pid) + "/comm");
    if (comm == name + "\n") return pid;
    std::istringstream children(Read("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    for (int child = 0; children >> child;) pending.push_back(child);
  }
  return 0;
}

struct Program {
  const char* name;
  const char* command;
  const char* waitingFor;  // a screen that waits for a key
};

const Program Programs[] = {
    {"pimo", PIMO_BINARY_DIR "/pimo", "Your Choice"},
    {"billboard", PIMO_BINARY_DIR "/billboard", "Press Any Key To Continue"},
};

// Starts the program in a shell that keeps "stty -a" from before and after
// it, sends the signal while a screen waits for a key, and checks that the
// terminal came back as it was, with the cursor visible on the normal screen.
void ExpectTerminalBackAfter(const Program& program, int sig, bool checkOwnModeFirst) {
  testdir::Scope dir;
  clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 7)});
  testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome."}));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(
      tmux_test::TmuxStartIn(s, dir.path,
                             std::string("ulimit -c 0; stty -a > before; ") + program.command +
                                 "; echo $? > status; stty -a > after.part; mv after.part after; exec sleep 3600"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, program.waitingFor)) << tmux_test::TmuxScreen(s);
  int pid = ProgramPid(s, program.name);
  ASSERT_GT(pid, 0);
  if (checkOwnModeFirst) {
    // The program has the terminal in its own mode, so there is something to undo.
    ASSERT_EQ(std::system(("stty -a -F " + tmux_test::TmuxPaneTty(s) + " > during").c_str()), 0);
    EXPECT_NE(Read("during"), Read("before"));
  }
  ASSERT_EQ(kill(pid, sig), 0);

  testwait::ForFile("after");
  std::string before = Read("before");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Read("after"), before);
  EXPECT_EQ(Read("status"), std::to_string(128 + sig) + "\n");
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
            "1 0\n")
      << "cursor visible, normal screen";
}

TEST(SignalsInTmux, TheTerminalComesBackAfterAFatalSignal) {
  for (const Program& program : Programs) {
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
      SCOPED_TRACE(std::string(program.name) + " signal " + std::to_string(sig));
      ExpectTerminalBackAfter(program, sig, true);
    }
  }
}

// A file that ends the program with the run-time error report: the terminal
// is put back before the report, which stays readable on it.
TEST(SignalsInTmux, TheTerminalComesBackBeforeTheRunTimeErrorReport) {
  testdir::Scope dir;
  std::filesystem::create_directory("Pimo.Dat");
  tmux_test::TmuxSession s;
  ASSERT_TRUE(
      tmux_test::TmuxStartIn(s, dir.path,
                             "stty -a > before; " PIMO_BINARY_DIR
                             "/pimo; echo $? > status; stty -a > after.part; mv after.part after; exec sleep 3600"));
  testwait::ForFile("after");
  EXPECT_EQ(Read("after"), Read("before"));
  EXPECT_EQ(Read("status"), "5\n");
  EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Runtime error 5 at open Pimo.Dat")) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
            "1 0\n");
}

// The signals whose default action ends the process and that were not handled
// before, real-time ones included: each leaves the terminal as it was found.
TEST(SignalsInTmux, EveryTerminatingSignalPutsTheTerminalBack) {
  struct Case {
    const Program& program;
    int sig;
  };
  std::vector<Case> cases;
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT,
                  SIGIO, SIGRTMIN, SIGRTMAX})
    cases.push_back({Programs[0], sig});
  for (int sig : {SIGUSR1, SIGALRM, SIGRTMIN + 1}) cases.push_back({Programs[1], sig});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " signal " + std::to_string(c.sig));
    ExpectTerminalBackAfter(c.program, c.sig, false);
  }
}

// Under a shell with job control, Ctrl-Z stops the program with the terminal
// as the shell had it, fg brings the page back whole, and Ctrl-C stays a key.
TEST(SignalsInTmux, CtrlZSuspendsUnderJobControlAndFgRedraws) {
  struct Journey {
    const Program& program;
    const char* shown;  // a text the page shows while it waits
    const char* keysToEnd;
  };
  const Journey journeys[] = {{Programs[0], "E.  Exit PIMO Program", "e"}, {Programs[1], "Press Any Key", "x"}};
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.program.name);
    testdir::Scope dir;
    clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 7)});
    testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome."}));
    tmux_test::TmuxSession s;
    tmux_test::TmuxOptions options;
    options.directory = dir.path;
    ASSERT_TRUE(tmux_test::TmuxStartShell(s, options)) << tmux_test::TmuxScreen(s);
    tmux_test::TmuxRun(s, "stty -a > before");
    tmux_test::TmuxRun(s, j.program.command);
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, j.program.waitingFor)) << tmux_test::TmuxScreen(s);

    tmux_test::TmuxKeys(s, {"C-z"});
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Stopped")) << tmux_test::TmuxScreen(s);
    tmux_test::TmuxRun(s, "stty -a > suspended.part; mv suspended.part suspended");
    testwait::ForFile("suspended");
    EXPECT_EQ(Read("suspended"), Read("before"));
    EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
              "1 0\n");

    tmux_test::TmuxRun(s, "clear; fg");
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, j.shown)) << tmux_test::TmuxScreen(s);
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, j.program.waitingFor)) << tmux_test::TmuxScreen(s);
    if (j.program.name == std::string("pimo")) {
      EXPECT_TRUE(tmux_test::TmuxShows(s, "(P)ersonal (I)nner (M)otivational (O)bjectives"))
          << tmux_test::TmuxScreen(s);
      tmux_test::TmuxKeys(s, {"C-c"});
      // The next key shows only once Ctrl-C has been read.
      tmux_test::TmuxText(s, j.keysToEnd);
      EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice : E")) << tmux_test::TmuxScreen(s);
      EXPECT_GT(ProgramPid(s, j.program.name), 0) << "Ctrl-C is a key in PIMO";
      tmux_test::TmuxKeys(s, {"Enter"});
    } else {
      tmux_test::TmuxText(s, j.keysToEnd);
      ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Welcome.")) << tmux_test::TmuxScreen(s);
    }
    testwait::Until([&] { return ProgramPid(s, j.program.name) <= 0; });
    tmux_test::TmuxRun(s, "echo $? > status; stty -a > after.part; mv after.part after");
    testwait::ForFile("after");
    EXPECT_EQ(Read("status"), "0\n") << tmux_test::TmuxScreen(s);
    EXPECT_EQ(Read("after"), Read("before"));
  }
}

// Without job control (the program as a tmux pane's command) nobody could
// continue a stopped program: Ctrl-Z and SIGTSTP leave it running, raw, and
// its keys still work.
TEST(SignalsInTmux, WithoutJobControlAStopIsIgnoredAndRawModeStays) {
  testdir::Scope dir;
  clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 7)});
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path,
                                     "stty -a > before; " PIMO_BINARY_DIR "/pimo; echo $? > status; stty -a > after"));
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice")) << tmux_test::TmuxScreen(s);
  int pid = ProgramPid(s, "pimo");
  ASSERT_GT(pid, 0);
  std::string stty = "stty -a -F " + tmux_test::TmuxPaneTty(s);
  ASSERT_EQ(std::system((stty + " > during").c_str()), 0);
  ASSERT_NE(Read("during"), Read("before"));

  tmux_test::TmuxKeys(s, {"C-z"});
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  // A key typed after both shows only once the program has dealt with them.
  tmux_test::TmuxText(s, "e");
  ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice : E")) << "not stopped\n" << tmux_test::TmuxScreen(s);
  ASSERT_EQ(std::system((stty + " > later").c_str()), 0);
  EXPECT_EQ(Read("later"), Read("during")) << "still raw";
  EXPECT_EQ(Read("/proc/" + std::to_string(pid) + "/stat").find(") T "), std::string::npos) << "not stopped";

  tmux_test::TmuxKeys(s, {"Enter"});
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(Read("status"), "0\n");
  EXPECT_EQ(Read("after"), Read("before"));
}

}  // namespace

namespace {

std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Ended by a signal under a shell, the program leaves the cursor on a line of
// its own below the page: the shell's "Terminated" covers none of the page's
// last row, whether the page fills the terminal or not.
TEST(SignalsInTmux, TheShellsSignalReportGetsAFreshLineBelowThePage) {
  struct Size {
    int rows;
    int pageTop;    // 0-based row of the page's first: the page sits centred
    int reportRow;  // 0-based, where "Terminated" shows
  };
  // With no row below the page the page scrolls up for the report; below a centred
  // page there is a free row, and the shell's prompt after the report may scroll on.
  const Size sizes[] = {{25, 0, 23}, {27, 1, 25}, {28, 1, 26}};
  const Program& program = Programs[0];  // its main menu has a note on row 25
  for (const Size& size : sizes) {
    SCOPED_TRACE("rows " + std::to_string(size.rows));
    testdir::Scope dir;
    clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 7)});
    testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome."}));
    tmux_test::TmuxSession s;
    tmux_test::TmuxOptions options;
    options.directory = dir.path;
    options.rows = size.rows;
    ASSERT_TRUE(tmux_test::TmuxStartShell(s, options)) << tmux_test::TmuxScreen(s);
    tmux_test::TmuxRun(s, std::string("clear; ") + program.command);
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "This Software Is Only Configured For Ann Lee!")) << tmux_test::TmuxScreen(s);
    int pid = ProgramPid(s, program.name);
    ASSERT_GT(pid, 0);
    std::vector<std::string> page = tmux_test::TmuxLines(s);
    const int last = size.pageTop + 24;
    ASSERT_GT(page.size(), static_cast<std::size_t>(last));
    ASSERT_NE(page[last].find("Configured For Ann Lee!"), std::string::npos) << "the page's last row shows text";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Terminated")) << tmux_test::TmuxScreen(s);
    std::vector<std::string> lines = tmux_test::TmuxLines(s);
    ASSERT_GT(lines.size(), static_cast<std::size_t>(size.reportRow));
    EXPECT_EQ(Trimmed(lines[size.reportRow]), "Terminated") << tmux_test::TmuxScreen(s);
    int shift = last - (size.reportRow - 1);
    for (int row = std::max(shift, size.pageTop); row <= last; ++row)
      EXPECT_EQ(lines[row - shift], page[row]) << "page row " << row - size.pageTop + 1 << "\n"
                                               << tmux_test::TmuxScreen(s);
  }
}

}  // namespace
