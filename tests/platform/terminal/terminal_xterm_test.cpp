// Keys typed into a real xterm (under Xvfb, driven by xdotool) arrive as PC codes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pause.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using testdir::ReadFile;

// Starts a program with DISPLAY set; its output goes to the given file.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, const std::string& output) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  int null = open("/dev/null", O_RDONLY);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  if (null >= 0) dup2(null, STDIN_FILENO);
  setsid();
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Runs a short command to its end (killed only when it hangs); returns its output.
std::string RunX(const std::vector<std::string>& argv, const std::string& display, const std::string& dir) {
  std::string output = dir + "/run.out";
  std::remove(output.c_str());
  pid_t pid = Spawn(argv, display, output);
  int status = 0;
  if (!testwait::Until([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return ReadFile(output);
}

void Kill(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  if (!testwait::Until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 2000)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

// Starts Xvfb on a display number it picks itself (-displayfd: no clash with
// servers that others start at the same moment); returns the display once it
// takes clients.
std::string StartDisplay(const std::string& dir, pid_t& xvfb) {
  const std::string numberFile = dir + "/display";
  xvfb = fork();
  if (xvfb == 0) {
    int number = open(numberFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int log = open((dir + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (number < 0 || log < 0 || dup2(number, 3) < 0) _exit(126);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    setsid();
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string number;
  testwait::Until([&] {
    number = ReadFile(numberFile);
    return number.find('\n') != std::string::npos || waitpid(xvfb, nullptr, WNOHANG) == xvfb;
  });
  return ":" + number.substr(0, number.find('\n'));
}

// The xterm window, focused so that xdotool's keys reach it; empty if none came.
std::string FocusXterm(const std::string& display, const std::string& dir) {
  std::string window;
  testwait::Until([&] {
    window = RunX({"xdotool", "search", "--class", "xterm"}, display, dir);
    window = window.substr(0, window.find('\n'));
    return !window.empty();
  });
  if (!window.empty()) RunX({"xdotool", "windowfocus", "--sync", window}, display, dir);
  return window;
}

// How many keys the key-echo program has read so far.
int KeysRead(const std::string& countFile) { return std::atoi(ReadFile(countFile).c_str()); }

TEST(TerminalInXterm, KeysArriveAsPcCodes) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  pid_t xvfb = 0;
  std::string display = StartDisplay(dir, xvfb);
  pid_t xterm =
      Spawn({"xterm", "-geometry", "80x25+0+0", "-tn", "xterm-256color", "-e", PIMO_BINARY_DIR "/tests/keyecho",
             "--pid-file", dir + "/pid", "--codes-file", dir + "/codes", "--count-file", dir + "/count"},
            display, dir + "/xterm.log");
  testwait::ForContent(dir + "/pid");
  std::string window = FocusXterm(display, dir);
  ASSERT_FALSE(window.empty()) << ReadFile(dir + "/xterm.log") << ReadFile(dir + "/xvfb.log");
  RunX({"xdotool", "key",    "--delay", "60",      "Up",       "Home",    "End",   "Prior", "Next",
        "Insert",  "Delete", "F1",      "F10",     "F11",      "F12",     "alt+n", "alt+1", "BackSpace",
        "Return",  "Tab",    "ctrl+c",  "ctrl+Up", "shift+F1", "KP_Home", "Escape"},
       display, dir);
  // Escape is a key of its own only once it has been read alone: the next key waits for that.
  EXPECT_TRUE(testwait::Until([&] { return KeysRead(dir + "/count") >= 37; })) << ReadFile(dir + "/count");
  RunX({"xdotool", "type", "--delay", "60", "a\xc3\xa9"}, display, dir);
  RunX({"xdotool", "key", "q"}, display, dir);
  testwait::ForContent(dir + "/codes");
  Kill(xterm);
  Kill(xvfb);
  EXPECT_EQ(ReadFile(dir + "/codes"),
            "0 72 0 71 0 79 0 73 0 81 0 82 0 83 0 59 0 68 0 133 0 134 0 49 0 120 8 13 9 3 0 141 0 84 0 71 27 97 130 "
            "113\n");
}

// The program makes Alt send Esc while it runs; afterwards Alt+n sends what the
// user's own xterm setting says, whichever it was.
TEST(TerminalInXterm, AltKeysSendWhatTheUserSetOnceTheProgramEnds) {
  testdir::Folder folder;
  const std::string dir = folder.path;
  pid_t xvfb = 0;
  std::string display = StartDisplay(dir, xvfb);
  struct Case {
    const char* metaSendsEscape;
    const char* altN;  // the bytes of Alt+n, as od prints them
  };
  for (const Case& c : {Case{"true", " 1b 6e\n"}, Case{"false", " c3 ae\n"}}) {
    std::string pidFile = dir + "/pid-" + c.metaSendsEscape;
    std::string after = dir + "/after-" + c.metaSendsEscape;
    // Once the program has ended, the shell takes the line raw and asks xterm
    // for its attributes: xterm answers only after all the program wrote,
    // its setting put back included, so after "ready" the next key is the user's.
    std::string ready = dir + "/ready-" + c.metaSendsEscape;
    std::string shell =
        std::string(PIMO_BINARY_DIR "/tests/keyecho --pid-file ") + pidFile +
        "; stty raw -echo; printf '\\033[c'; r=; while [ \"$r\" != c ]; do r=$(dd bs=1 count=1 2>/dev/null); done; "
        ": > " +
        ready + "; head -c 2 | od -An -tx1 > " + after + ".part; mv " + after + ".part " + after;
    pid_t xterm = Spawn({"xterm", "-xrm", std::string("XTerm*metaSendsEscape: ") + c.metaSendsEscape, "-geometry",
                         "80x25+0+0", "-tn", "xterm-256color", "-e", "sh", "-c", shell},
                        display, dir + "/xterm.log");
    testwait::ForContent(pidFile);
    std::string window = FocusXterm(display, dir);
    ASSERT_FALSE(window.empty()) << ReadFile(dir + "/xterm.log");
    RunX({"xdotool", "key", "q"}, display, dir);
    EXPECT_TRUE(testwait::ForFile(ready)) << ReadFile(dir + "/xterm.log");
    RunX({"xdotool", "key", "alt+n"}, display, dir);
    testwait::ForContent(after);
    Kill(xterm);
    EXPECT_EQ(ReadFile(after), c.altN) << "metaSendsEscape " << c.metaSendsEscape;
  }
  Kill(xvfb);
}

}  // namespace
