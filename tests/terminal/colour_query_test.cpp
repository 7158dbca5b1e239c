// The direct-colour question at start-up: real replies parsed as a table, and
// the key-echo program on a pseudo-terminal that answers as xterm, as a
// terminal that says nothing, and as one that answers too late.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/replies.h"
#include "tests/support/temp_dir.h"

namespace {

using terminal::DirectColour;

const std::string XtermReply = "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

TEST(DirectColourReplies, ParsedFromWhatTerminalsAnswer) {
  struct {
    const char* name;
    std::string input;
    DirectColour answer;
  } cases[] = {
      {"xterm", XtermReply, DirectColour::Confirmed},
      {"semicolon form", "\x1bP1$r0;48;2;1;2;3m\x1b\\\x1b[?62;c", DirectColour::Confirmed},
      {"colon form without colour space", "\x1bP1$r48:2:1:2:3m\x1b\\", DirectColour::Confirmed},
      {"nearest palette entry instead", "\x1bP1$r0;48;5;16m\x1b\\\x1b[?62;c", DirectColour::Refused},
      {"request refused", "\x1bP0$r\x1b\\\x1b[?62;c", DirectColour::Refused},
      {"another colour", "\x1bP1$r0;48;2;1;2;4m\x1b\\\x1b[?62;c", DirectColour::Refused},
      {"tmux 3.3a: DA1 only", "\x1b[?1;2c", DirectColour::Refused},
      {"silent", "", DirectColour::Pending},
      {"cut short", "\x1bP1$r0;48:2::1:2", DirectColour::Pending},
      {"a key before the reply", "x\x1b[A" + XtermReply, DirectColour::Confirmed},
  };
  for (const auto& c : cases) EXPECT_EQ(terminal::ReadDirectColourReplies(c.input), c.answer) << c.name;

  std::string input = "a" + XtermReply + "\x1b[Ab";
  terminal::RemoveQueryReplies(input);
  EXPECT_EQ(input, "a\x1b[Ab");
}

TEST(DirectColourReplies, ALateReplyIsNoKey) {
  terminal::KeyDecoder decoder;
  std::string late = XtermReply + "x";
  terminal::DecoderFeed(decoder, reinterpret_cast<const std::uint8_t*>(late.data()), late.size(), 0);
  terminal::DecoderExpire(decoder, 1000);
  int code = 0;
  ASSERT_TRUE(terminal::DecoderTake(decoder, code));
  EXPECT_EQ(code, 'x');
  EXPECT_FALSE(terminal::DecoderTake(decoder, code));
}

struct EchoRun {
  std::string output;
  long msToPage = -1;  // from the start to the first drawing of the page
  std::string codes;
};

// keyecho with TERM=xterm (16 colours in terminfo). The terminal answers the
// colour query with `reply` after `delayMs` (never when empty), answers the
// cursor-position query, and types q once the page has shown.
EchoRun RunKeyEcho(const std::string& reply, int delayMs) {
  testdir::Scope dir;
  winsize ws{};
  ws.ws_row = 26;
  ws.ws_col = 80;
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    unsetenv("TMUX");
    execl(PIMO_BINARY_DIR "/tests/keyecho", "keyecho", "--codes-file", (dir.path + "/codes").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  EchoRun run;
  long queriedAt = -1;
  bool replied = false, typed = false;
  std::size_t positionAnswered = 0;
  while (elapsed() < 4000) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5) > 0) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      run.output.append(buf, static_cast<std::size_t>(n));
    }
    if (queriedAt < 0 && run.output.find("\x1b[c") != std::string::npos) queriedAt = elapsed();
    if (!replied && queriedAt >= 0 && !reply.empty() && elapsed() - queriedAt >= delayMs)
      replied = write(master, reply.data(), reply.size()) > 0;
    std::size_t q = run.output.find("\x1b[6n", positionAnswered);
    if (q != std::string::npos) {
      positionAnswered = q + 4;
      if (write(master, "\x1b[1;1R", 6) < 0) break;
    }
    if (run.msToPage < 0 && run.output.find("Key echo") != std::string::npos) run.msToPage = elapsed();
    // The late reply goes first, then q ends the program.
    if (!typed && run.msToPage >= 0 && (replied || reply.empty()) && elapsed() - run.msToPage > 100)
      typed = write(master, "q", 1) == 1;
  }
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  run.codes = testdir::ReadFile("codes");
  return run;
}

TEST(DirectColourQuery, XtermsAnswerGivesTheExactVgaColours) {
  EchoRun run = RunKeyEcho(XtermReply, 0);
  EXPECT_NE(run.output.find("48;2;0;0;170"), std::string::npos);  // the blue title bar
  EXPECT_EQ(run.codes, "113\n");
  EchoRun tmux = RunKeyEcho("\x1b[?1;2c", 0);  // no answer to the request: 16 colours as terminfo says
  EXPECT_EQ(tmux.output.find("48;2;0;0;170"), std::string::npos);
  EXPECT_NE(tmux.output.find(";44"), std::string::npos);
  EXPECT_EQ(tmux.codes, "113\n");
}

TEST(DirectColourQuery, ASilentTerminalDelaysTheStartLittleAndALateReplyIsNoKey) {
  EchoRun answered = RunKeyEcho(XtermReply, 0);
  EchoRun late = RunKeyEcho(XtermReply, 300);  // well after the wait has given up
  ASSERT_GE(answered.msToPage, 0);
  ASSERT_GE(late.msToPage, 0);
  EXPECT_LT(late.msToPage - answered.msToPage, 100);
  EXPECT_EQ(late.output.find("48;2;0;0;170"), std::string::npos);
  EXPECT_EQ(late.codes, "113\n");  // q alone: nothing of the reply became a key
}

}  // namespace
