// The direct-colour question at start-up: real replies parsed as a table, and
// the key-echo program on a pseudo-terminal that answers as xterm, as a
// terminal that says nothing, and as one that answers too late.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/replies.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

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
  bool pageShown = false;
  std::string codes;
};

// When the terminal's reply to the colour query comes.
enum class Reply { Waiting, AfterThePage };

// keyecho with TERM=xterm (16 colours in terminfo) on a raw pty. The terminal
// answers the cursor-position query, answers the colour query with `reply`
// (never when empty), and types q once the page has shown. A reply already
// waiting when the program asks is the quickest terminal there can be, however
// slow the machine; one sent after the page is too late whatever it is.
EchoRun RunKeyEcho(const std::string& reply, Reply when) {
  testdir::Scope dir;
  winsize ws{};
  ws.ws_row = 26;
  ws.ws_col = 80;
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &raw, &ws);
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
  bool replied = reply.empty(), typed = false;
  if (!replied && when == Reply::Waiting) replied = write(master, reply.data(), reply.size()) > 0;
  std::size_t positionAnswered = 0;
  // Until the program ends and its side of the pty closes.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, testwait::BoundMs) <= 0) break;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.output.append(buf, static_cast<std::size_t>(n));
    run.pageShown = run.pageShown || run.output.find("Key echo") != std::string::npos;
    std::size_t q = run.output.find("\x1b[6n", positionAnswered);
    if (q != std::string::npos) {
      positionAnswered = q + 4;
      if (write(master, "\x1b[1;1R", 6) < 0) break;
    }
    if (!replied && run.pageShown) replied = write(master, reply.data(), reply.size()) > 0;
    // The late reply goes first, then q ends the program.
    if (!typed && replied && run.pageShown) typed = write(master, "q", 1) == 1;
  }
  int status = 0;
  if (!testwait::Until([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  run.codes = testdir::ReadFile("codes");
  return run;
}

TEST(DirectColourQuery, XtermsAnswerGivesTheExactVgaColours) {
  EchoRun run = RunKeyEcho(XtermReply, Reply::Waiting);
  EXPECT_NE(run.output.find("48;2;0;0;170"), std::string::npos);  // the blue title bar
  EXPECT_EQ(run.codes, "113\n");
  EchoRun tmux = RunKeyEcho("\x1b[?1;2c", Reply::Waiting);  // no answer to the request: 16 colours as terminfo says
  EXPECT_EQ(tmux.output.find("48;2;0;0;170"), std::string::npos);
  EXPECT_NE(tmux.output.find(";44"), std::string::npos);
  EXPECT_EQ(tmux.codes, "113\n");
}

// A terminal that never answers does not hold the start up: the page comes
// without any reply. The reply that comes after it changes nothing and is no
// key. (How long the start waits for a reply is a figure of bench_startup.)
TEST(DirectColourQuery, ASilentTerminalDoesNotHoldTheStartAndALateReplyIsNoKey) {
  EchoRun late = RunKeyEcho(XtermReply, Reply::AfterThePage);
  ASSERT_TRUE(late.pageShown) << late.output;
  EXPECT_EQ(late.output.find("48;2;0;0;170"), std::string::npos);
  EXPECT_EQ(late.codes, "113\n");  // q alone: nothing of the reply became a key
}

}  // namespace
