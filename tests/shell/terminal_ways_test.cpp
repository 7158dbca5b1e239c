// The real PIMO started the ways people start it and used the way people type:
// without a controlling terminal (setsid, as su -c leaves it), with a TERM
// that cannot place the cursor, extended keys at the "any key" pauses, Alt
// keys that begin like function keys, and pastes.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/client_record.h"
#include "tests/support/missing_part.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

using pimotmux::WaitFor;

using clientrecord::Record;

// The screen row that holds the text, or an empty string.
std::string LineWith(tmux_test::TmuxSession& s, const std::string& text) {
  for (const std::string& line : tmux_test::TmuxLines(s))
    if (line.find(text) != std::string::npos) return line;
  return "";
}

// The owner's greeting; a resize to the notice and back (no SIGWINCH reaches a
// program without a controlling terminal: resizes are still seen); out by E.
void GreetsFollowsResizesAndLeaves(tmux_test::TmuxSession& s) {
  WaitFor(s, "NOTE:  This Software Is Only Configured For Ann Lee!");
  tmux_test::TmuxResize(s, 70, 20);
  WaitFor(s, "The terminal is too small.");
  tmux_test::TmuxResize(s, 80, 25);
  WaitFor(s, "NOTE:  This Software Is Only Configured For Ann Lee!");
  pimotmux::LeavePimo(s);
}

TEST(PimoStartedWithoutControllingTerminal, RunsOnStandardInputAndOutput) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  tmux_test::TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir.path;
  // setsid leaves no controlling terminal, as su -c does: /dev/tty cannot be opened.
  ASSERT_TRUE(tmux_test::TmuxStart(s, "setsid -w " PIMO_BINARY_DIR "/pimo", options));
  GreetsFollowsResizesAndLeaves(s);
}

// The real su: root starts PIMO as another user with "su USER -c", which gives
// the command a session of its own and no controlling terminal, and keeps
// root's XDG_RUNTIME_DIR, which that user may not write.
TEST(PimoStartedWithoutControllingTerminal, RunsUnderSuAsAnotherUser) {
  if (geteuid() != 0) SKIP_FOR_MISSING_PART("only root changes user with su without a password");
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) SKIP_FOR_MISSING_PART("no user nobody to run as");
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  for (const char* owned : {".", "Pimo.Dat"}) ASSERT_EQ(chown(owned, nobody->pw_uid, nobody->pw_gid), 0);
  tmux_test::TmuxSession s;
  tmux_test::TmuxOptions options;
  options.directory = dir.path;
  options.environment = {{"XDG_RUNTIME_DIR", dir.path + "/root-only"}};
  ASSERT_EQ(mkdir((dir.path + "/root-only").c_str(), 0700), 0);
  ASSERT_TRUE(tmux_test::TmuxStart(s, "su nobody -s /bin/sh -c 'exec " PIMO_BINARY_DIR "/pimo'", options));
  GreetsFollowsResizesAndLeaves(s);
}

struct PtyRun {
  std::string output;  // everything written, standard error included
  int status = -1;
};

// Runs a program on a pseudo-terminal with the environment changed as given
// (a null value unsets) and collects all it writes until it ends.
PtyRun RunOnPty(const std::string& program, const std::vector<std::pair<std::string, const char*>>& environment) {
  PtyRun run;
  winsize ws{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    for (const auto& [name, value] : environment) {
      if (value) setenv(name.c_str(), value, 1);
      else unsetenv(name.c_str());
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const long long start = testwait::NowMs();
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (testwait::NowMs() - start > testwait::BoundMs) break;
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  run.status = testwait::ExitCode(pid);
  close(master);
  return run;
}

// TERM unset, "dumb", or a type whose terminfo entry has no cursor addressing:
// one line naming the type and what is needed, exit code 1, and not one escape
// sequence sent; for both programs, and once for the product's launcher (the
// main program is not started after the title program said it).
TEST(TerminalTypeWithoutCursorAddressing, OneLineAndExitOne) {
  testdir::Scope dir;
  testdir::WriteFile("nocup.src", "nocup|a printing terminal,\n\tcols#80, lines#24,\n\tbel=^G, cr=\\r, cud1=\\n,\n");
  ASSERT_EQ(std::system(("tic -o " + dir.path + "/terminfo " + dir.path + "/nocup.src").c_str()), 0);
  const std::string terminfo = dir.path + "/terminfo";
  struct {
    const char* term;
    const char* named;
  } cases[] = {{nullptr, "TERM is not set"}, {"dumb", "\"dumb\""}, {"nocup", "\"nocup\""}};
  const std::string dataHome = dir.path + "/data-home";
  for (const char* program : {PIMO_BINARY_DIR "/pimo", PIMO_BINARY_DIR "/billboard", PIMO_BINARY_DIR "/pimo-launch"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + " TERM=" + (c.term ? c.term : "(unset)"));
      PtyRun run =
          RunOnPty(program, {{"TERM", c.term}, {"TERMINFO", terminfo.c_str()}, {"XDG_DATA_HOME", dataHome.c_str()}});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("cursor"), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    }
  }
}

// An arrow at the start pause is one key: its second code ("P") never types
// into the first name field, and Alt+Shift+O (Esc O) types no "O" there.
TEST(PimoKeys, AnArrowAtThePauseAndAltShiftOTypeNothing) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  tmux_test::TmuxSession s;
  ASSERT_TRUE(tmux_test::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo 1"));
  WaitFor(s, "Press Any Key To Continue");
  tmux_test::TmuxKeys(s, {"Down"});
  WaitFor(s, "First Name : ");
  tmux_test::TmuxBytes(s, "\x1bO");  // Alt+Shift+O
  tmux_test::TmuxText(s, "eve");
  WaitFor(s, "Eve");
  std::string line = LineWith(s, "First Name : ");
  EXPECT_NE(line.find(": Eve\xe2\x96\x88"), std::string::npos) << line;  // the block cursor right behind
}

// Alt+[ (Esc [) at the chooser is an Alt key, which the chooser ignores: it
// stays, where the Esc key would leave it.
TEST(PimoKeys, AltBracketLeavesNothing) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7) + Record("Bob", "Ray", "M", 9));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path));
  pimotmux::OpenRemovalChooser(s);
  tmux_test::TmuxBytes(s, "\x1b[");
  tmux_test::TmuxKeys(s, {"Enter"});  // chooses Bob: the chooser was still there
  WaitFor(s, "Remove Bob Ray From Database (Y/N)?");
}

// A terminal's answer that a slow link splits, its pieces further apart than
// any key's time, is no key at the menu: no "1" from "Esc P 1 $ r ...".
TEST(PimoKeys, ASplitAnswerIsNoKey) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path));
  tmux_test::TmuxBytes(s, "\x1bP1$r0;48;2;1");
  // The gap is what is tested, not an order: a slower machine only makes it smaller.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux_test::TmuxBytes(s, ";2;3m\x1b\\");
  tmux_test::TmuxText(s, "e");
  WaitFor(s, "Your Choice : E");
}

// Pasted text never answers a question or a menu; in a name field it is typed
// as letters under the field's rules (no Enter from the paste's line ends).
TEST(PimoKeys, PastesAreDroppedInChoicesAndTypedInNameFields) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Record("Ann", "Lee", "F", 7));
  tmux_test::TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path));
  auto paste = [&s](const std::string& text) {
    tmux_test::TmuxCommand(s, {"set-buffer", "--", text});
    tmux_test::TmuxCommand(s, {"paste-buffer", "-p", "-t", "app"});
  };
  paste("e\r");  // at the menu: not key E, PIMO goes on
  tmux_test::TmuxText(s, "2");
  tmux_test::TmuxKeys(s, {"Enter"});
  WaitFor(s, "First Name : ");
  paste("mary jo\r\n");
  WaitFor(s, "Maryjo");
  tmux_test::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Last Name");
  for (const char* field : {"smith", "f", "y"}) pimotmux::Answer(s, field);
  WaitFor(s, "Is Maryjo quick?");
  paste("\r\r\r");  // three line ends: no question answered
  tmux_test::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Is she loud?");
  EXPECT_EQ(LineWith(s, "calm?"), "");
}

}  // namespace
