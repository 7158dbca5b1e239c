// BILLBOARD on a pseudo-terminal that answers the probe as a given terminal
// would: which protocol and mode it picks, what it sends, how it ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

const std::string Vt340 = "\x1b[?1;0;1024S\x1b[?2;0;660;520S\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string PlainXterm = "\x1b[?1;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string Kitty = "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

struct Terminal {
  std::string reply;  // empty: the terminal stays silent
  int xpixel = 664, ypixel = 524;
};

struct Outcome {
  std::string output;  // everything the program wrote, stderr included
  int status = -1;
};

// Runs build/billboard in dir; answers the probe, waits until the output has
// been quiet for a while (the program waits for its key), presses a key, and
// collects everything up to the end. Bounded: about 6 seconds at most.
Outcome RunBillboard(const Terminal& terminal, const std::string& dir) {
  winsize ws{};
  ws.ws_row = 40;
  ws.ws_col = 110;
  ws.ws_xpixel = static_cast<unsigned short>(terminal.xpixel);
  ws.ws_ypixel = static_cast<unsigned short>(terminal.ypixel);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    execl(PIMO_BINARY_DIR "/billboard", "billboard", static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome run;
  if (pid < 0) return run;
  auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  std::size_t answered = 0;
  bool keySent = false;
  long lastOutputMs = 0;
  while (elapsedMs() < 6000) {
    pollfd p{master, POLLIN, 0};
    int ready = poll(&p, 1, 50);
    if (ready > 0) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the program has ended
      run.output.append(buf, static_cast<std::size_t>(n));
      lastOutputMs = elapsedMs();
      std::size_t q = run.output.find("\x1b[c", answered);
      if (q != std::string::npos) {
        answered = q + 3;
        if (!terminal.reply.empty() && write(master, terminal.reply.data(), terminal.reply.size()) < 0) break;
      }
    } else if (!keySent && answered > 0 && elapsedMs() - lastOutputMs > 600) {
      keySent = write(master, "x", 1) == 1;
    }
  }
  for (int i = 0; i < 100 && waitpid(pid, &run.status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &run.status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
  }
  close(master);
  run.status = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128 + WTERMSIG(run.status);
  return run;
}

class FakeTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::WriteFile("Screen.Dat", testdir::CrLf({"TITLE", "SECOND", "A LINE"}));
    testdir::WriteFile("Inform.Dat", testdir::CrLf({"Information text"}));
  }
  testdir::Scope dir;
};

struct Case {
  const char* name;
  Terminal terminal;
  const char* expected;  // in the output
  const char* absent;
};

TEST_F(FakeTerminal, ProtocolAndModeFollowTheReplies) {
  const Case cases[] = {
      {"xterm vt340", {Vt340}, "\x1bPq\"1;1;640;480", "Graphics Error"},
      {"xterm vt340 in a short window", {Vt340, 664, 300}, "\x1bPq\"1;1;640;200", "Graphics Error"},
      {"kitty", {Kitty, 693, 540}, "\x1b_Ga=T,f=24,o=z,i=1,q=2,C=1,s=640,v=480", "Graphics Error"},
      {"plain xterm", {PlainXterm}, "A Graphics Error Has Occured!", "\x1bPq"},
      {"silent terminal", {""}, "A Graphics Error Has Occured!", "\x1bPq"},
      {"window too small", {Vt340, 600, 400}, "A Graphics Error Has Occured!", "\x1bPq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = RunBillboard(c.terminal, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(c.expected), std::string::npos);
    EXPECT_EQ(run.output.find(c.absent), std::string::npos);
    EXPECT_NE(run.output.find("Information text"), std::string::npos);
  }
}

TEST_F(FakeTerminal, ImageShowsWithoutCursorAndGoesBeforeTheTextPage) {
  Outcome run = RunBillboard({Vt340}, dir.path);
  std::size_t hide = run.output.find("\x1b[?25l");
  std::size_t image = run.output.rfind("\x1bPq");
  std::size_t cleared = run.output.find("\x1b[2J", image);
  std::size_t text = run.output.find("Information text");
  ASSERT_NE(image, std::string::npos);
  EXPECT_LT(hide, image);
  EXPECT_LT(cleared, text);
  EXPECT_NE(text, std::string::npos);
}

TEST_F(FakeTerminal, MissingScreenDatReportsAfterTheImageIsGone) {
  unlink((dir.path + "/Screen.Dat").c_str());
  Outcome run = RunBillboard({Vt340}, dir.path);
  EXPECT_EQ(run.status, 2);
  std::size_t report = run.output.find("Runtime error 2 at open Screen.Dat");
  ASSERT_NE(report, std::string::npos) << run.output;
  std::size_t image = run.output.rfind("\x1bPq", report);
  ASSERT_NE(image, std::string::npos);
  std::size_t cleared = run.output.find("\x1b[2J", image);
  EXPECT_LT(cleared, report);
  EXPECT_EQ(run.output.find("Information text"), std::string::npos);
}

}  // namespace
