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
#include <vector>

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
}

TEST(DirectColourReplies, AReplyAmongKeysIsSetAsideWhole) {
  terminal::KeyDecoder decoder;
  std::string late = "a" + XtermReply + "\x1b[Ab";
  terminal::DecoderFeed(decoder, reinterpret_cast<const std::uint8_t*>(late.data()), late.size(), 0);
  terminal::DecoderExpire(decoder, 10000);
  std::vector<int> codes;
  for (int code = 0; terminal::DecoderTake(decoder, code);) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 72, 'b'}));
  EXPECT_EQ(decoder.replies, XtermReply);
  EXPECT_EQ(terminal::ReadDirectColourReplies(decoder.replies), DirectColour::Confirmed);
}

struct EchoRun {
  std::string output;
  long msToPage = -1;  // from the start to the first drawing of the page
  std::string codes;
};

// keyecho with TERM=xterm (16 colours in terminfo), on a pseudo-terminal that
// answers the cursor-position question. The colour question gets `reply`
// either at once (replyAtOnce) or only once the page has been drawn, in
// pieces gapMs apart (a slow link); then q is typed, after the answer.
EchoRun RunKeyEcho(const std::vector<std::string>& reply, bool replyAtOnce, int gapMs = 0) {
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
  bool queried = false, typed = false;
  std::size_t piecesSent = 0;
  long lastPieceMs = 0;
  std::size_t positionAnswered = 0;
  auto send = [&](const std::string& bytes) { return write(master, bytes.data(), bytes.size()) > 0; };
  // Until the program ends; the bound only stops one that never does.
  while (elapsed() < testwait::BoundMs) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5) > 0) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      run.output.append(buf, static_cast<std::size_t>(n));
    }
    if (!queried && run.output.find("\x1b[c") != std::string::npos) queried = true;
    std::size_t q = run.output.find("\x1b[6n", positionAnswered);
    if (q != std::string::npos) {
      positionAnswered = q + 4;
      if (!send("\x1b[1;1R")) break;
    }
    if (run.msToPage < 0 && run.output.find("Key echo") != std::string::npos) run.msToPage = elapsed();
    bool mayAnswer = queried && (replyAtOnce || run.msToPage >= 0);
    if (mayAnswer && piecesSent < reply.size() && (piecesSent == 0 || elapsed() - lastPieceMs >= gapMs)) {
      if (!send(reply[piecesSent++])) break;
      lastPieceMs = elapsed();
    }
    if (!typed && run.msToPage >= 0 && piecesSent == reply.size()) typed = send("q");
  }
  testwait::ExitCode(pid);
  close(master);
  run.codes = testdir::ReadFile("codes");
  return run;
}

bool ShowsExactColours(const EchoRun& run) { return run.output.find("48;2;0;0;170") != std::string::npos; }

TEST(DirectColourQuery, XtermsAnswerGivesTheExactVgaColours) {
  EchoRun run = RunKeyEcho({XtermReply}, true);
  EXPECT_TRUE(ShowsExactColours(run));  // the blue title bar
  EXPECT_EQ(run.codes, "113\n");
  EchoRun tmux = RunKeyEcho({"\x1b[?1;2c"}, true);  // no answer to the request: 16 colours as terminfo says
  EXPECT_FALSE(ShowsExactColours(tmux));
  EXPECT_NE(tmux.output.find(";44"), std::string::npos);
  EXPECT_EQ(tmux.codes, "113\n");
}

// Nothing waits for the answer: the page is drawn in what terminfo says, and
// an answer that comes later, whole or split by a slow link, redraws it in the
// exact colours; none of its bytes is a key.
TEST(DirectColourQuery, ALateOrSplitAnswerBringsTheExactColoursAndIsNoKey) {
  struct {
    const char* what;
    std::vector<std::string> pieces;
    bool exact;
  } cases[] = {
      {"late, whole", {XtermReply}, true},
      {"late, split inside the rendition",
       {"\x1bP1$r0;48:2::1:2", ":3m\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
       true},
      {"split after its Esc", {"\x1b", "P1$r0;48;2;1;2;3m\x1b\\\x1b[?62;c"}, true},
      {"split after Esc P", {"\x1bP", "1$r0;48;2;1;2;3m\x1b\\\x1b[?62;c"}, true},
      {"refused, DA1 split", {"\x1bP0$r\x1b\\\x1b[?6", "2;4c"}, false},
      {"DA1 only, split after Esc [", {"\x1b[", "?1;2c"}, false},
  };
  for (const auto& c : cases) {
    EchoRun run = RunKeyEcho(c.pieces, false, 300);
    EXPECT_EQ(ShowsExactColours(run), c.exact) << c.what;
    EXPECT_EQ(run.codes, "113\n") << c.what;  // q alone: nothing of the answer became a key
  }
}

}  // namespace
