// PIMO and BILLBOARD in a real terminal (tmux), ended by SIGTERM, SIGHUP and
// SIGSEGV while a screen waits for a key, and PIMO ended by the run-time error
// report: the terminal comes back as it was ("stty -a" the same as before),
// with the cursor visible on the normal screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

TEST(SignalsInTmux, TheTerminalComesBackAfterAFatalSignal) {
  for (const Program& program : Programs) {
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
      SCOPED_TRACE(std::string(program.name) + " signal " + std::to_string(sig));
      testdir::Scope dir;
      records::WriteClientFile({records::MakeRecord("Ann", "Lee", "F", 7)});
      testdir::WriteFile("Inform.Dat", testdir::CrLf({"Welcome."}));
      tmux_test::TmuxSession s;
      tmux_test::TmuxOptions options;
      options.directory = dir.path;
      ASSERT_TRUE(tmux_test::TmuxStart(s,
                                       std::string("ulimit -c 0; stty -a > before; ") + program.command +
                                           "; echo $? > status; stty -a > after.part; mv after.part after; sleep 10",
                                       options));
      ASSERT_TRUE(tmux_test::TmuxWaitFor(s, program.waitingFor)) << tmux_test::TmuxScreen(s);
      int pid = ProgramPid(s, program.name);
      ASSERT_GT(pid, 0);
      // The program has the terminal in its own mode, so there is something to undo.
      ASSERT_EQ(std::system(("stty -a -F " + tmux_test::TmuxPaneTty(s) + " > during").c_str()), 0);
      EXPECT_NE(Read("during"), Read("before"));
      ASSERT_EQ(kill(pid, sig), 0);

      for (int i = 0; i < 250 && access("after", F_OK) != 0; ++i) Pause(20);
      std::string before = Read("before");
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(Read("after"), before);
      EXPECT_EQ(Read("status"), std::to_string(128 + sig) + "\n");
      EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
                "1 0\n")
          << "cursor visible, normal screen";
    }
  }
}

// A file that ends the program with the run-time error report: the terminal
// is put back before the report, which stays readable on it.
TEST(SignalsInTmux, TheTerminalComesBackBeforeTheRunTimeErrorReport) {
  testdir::Scope dir;
  std::filesystem::create_directory("Pimo.Dat");
  tmux_test::TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir.path;
  ASSERT_TRUE(tmux_test::TmuxStart(s,
                                   "stty -a > before; " PIMO_BINARY_DIR
                                   "/pimo; echo $? > status; stty -a > after.part; mv after.part after; sleep 10",
                                   options));
  for (int i = 0; i < 250 && access("after", F_OK) != 0; ++i) Pause(20);
  EXPECT_EQ(Read("after"), Read("before"));
  EXPECT_EQ(Read("status"), "5\n");
  EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Runtime error 5 at open Pimo.Dat")) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(tmux_test::TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{cursor_flag} #{alternate_on}"}),
            "1 0\n");
}

}  // namespace
