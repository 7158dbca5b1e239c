// tmux harness: one private server per session, commands run with fork/exec
// and bounded waits, captured screens parsed into cells.
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/wait_until.h"

namespace tmux_test {
namespace {

// How long one tmux command may take before it is killed: only a hung one.
constexpr int CommandTimeoutMs = 60000;

using testwait::NextPauseMs;
using testwait::NowMs;
using testwait::SleepMs;

// Runs argv, returns its standard output; status gets the exit status (-1 on failure).
std::string Run(const std::vector<std::string>& argv, int* status = nullptr) {
  int out[2];
  if (status) *status = -1;
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copy dup2 puts on
  // standard output lacks the flag and stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return "";
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDERR_FILENO);
    }
    unsetenv("TMUX");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit leaves the stdio buffers and exit handlers copied from the test process alone; 127 is
    // the shell's code for a command not found.
    _exit(127);
  }
  close(out[1]);
  // Reads must not block, because the loop takes turns between emptying the pipe and asking
  // whether the child has ended. Emptying it as it fills also keeps a child with much output from
  // stalling on a full pipe.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  long long deadline = NowMs() + CommandTimeoutMs;
  int childStatus = 0;
  bool done = false;
  while (!done) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) text.append(buffer, n);
    pid_t r = waitpid(pid, &childStatus, WNOHANG);
    // The child may have written between the last read and its exit, so the pipe is emptied once
    // more. The end is told by the exit and not by end of file, so a descendant holding the pipe
    // open cannot delay it.
    if (r == pid) {
      while ((n = read(out[0], buffer, sizeof(buffer))) > 0) text.append(buffer, n);
      done = true;
    } else if (NowMs() > deadline) {
      // After the kill the child is still waited for, so no zombie stays behind. The caller gets
      // the output so far, and status remains -1.
      kill(pid, SIGKILL);
      waitpid(pid, &childStatus, 0);
      close(out[0]);
      return text;
    } else {
      SleepMs(2);
    }
  }
  close(out[0]);
  if (status && WIFEXITED(childStatus)) *status = WEXITSTATUS(childStatus);
  return text;
}

// Makes one shell word of s. A single quote cannot stand inside single quotes, so it closes them,
// adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// The process id separates test programs running side by side, the counter separates sessions
// within one program, and the clock part helps when a process id comes round again.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "pimo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(NowMs() % 100000);
}

// Applies one SGR parameter list to the cell rendition.
void ApplySgr(const std::string& params, TmuxCell& pen) {
  // The added semicolon closes the last number. "1;31" gives 1 and 31, and an empty list gives a
  // single 0, which is a reset.
  std::vector<int> p;
  std::string number;
  for (char c : params + ";") {
    if (c == ';' || c == ':') {
      p.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      number.clear();
    } else {
      number += c;
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    // Reads the arguments after 38 or 48 and moves i to the last one used, so the loop does not
    // take them for attributes. "38;5;208" sets palette entry 208; "38;2;1;2;3" sets DirectColour
    // | 0x010203.
    auto colour = [&](int& target) {
      if (i + 2 < p.size() && p[i + 1] == 5) {
        target = p[i + 2];
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        target = DirectColour | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
        i += 4;
      }
    };
    // Codes 90 to 97 and 100 to 107 are the bright colours, palette entries 8 to 15, so 91 gives
    // 9. A code not listed here leaves the pen as it is.
    if (v == 0) pen = TmuxCell{};
    else if (v == 1) pen.bold = true;
    else if (v == 4) pen.underline = true;
    else if (v == 5) pen.blink = true;
    else if (v == 7) pen.reverse = true;
    else if (v == 22) pen.bold = false;
    else if (v == 24) pen.underline = false;
    else if (v == 25) pen.blink = false;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.fg = v - 30;
    else if (v == 38) colour(pen.fg);
    else if (v == 39) pen.fg = -1;
    else if (v >= 40 && v <= 47) pen.bg = v - 40;
    else if (v == 48) colour(pen.bg);
    else if (v == 49) pen.bg = -1;
    else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
  }
}

}  // namespace

TmuxSession::~TmuxSession() { TmuxStop(*this); }

std::string TmuxCommand(TmuxSession& s, const std::vector<std::string>& arguments) {
  // The -L name selects this session's own server, and /dev/null as configuration keeps the user's
  // tmux settings out of the tests.
  std::vector<std::string> argv = {"tmux", "-L", s.server, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

bool TmuxStart(TmuxSession& s, const std::string& command, const TmuxOptions& options) {
  // Ends what the session ran before, so one TmuxSession can be started again. This must come
  // before the new name is set, since TmuxStop needs the old one to reach its server.
  TmuxStop(s);
  s.server = UniqueName();
  // tmux does not always know a dead pane's status, so the shell writes it to a file.
  s.statusFile = "/tmp/" + s.server + ".status";
  // No screen is handed from one test's program to the next unless a test asks for it.
  std::string line = "env -u NO_COLOR -u COLORTERM -u TMUX -u XDG_RUNTIME_DIR TERM=" + Quote(options.term);
  // env applies its assignments after the -u removals, so a variable given here is set even when
  // it is also on the unset list.
  for (const auto& [name, value] : options.environment) line += " " + name + "=" + Quote(value);
  // The status goes to a .part file that is then renamed, so the final name appears only with its
  // content complete. The echo runs in the outer shell and thus still runs when the command itself
  // calls exit.
  line += " sh -c " + Quote(command) + "; echo $? > " + Quote(s.statusFile + ".part") + "; mv " +
          Quote(s.statusFile + ".part") + " " + Quote(s.statusFile);
  std::string directory = options.directory;
  if (directory.empty()) {
    char cwd[4096];
    directory = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  }
  int status = -1;
  // One tmux call carries several commands, separated by the lone ";" arguments. The options come
  // before new-session so that they already hold when the pane starts: a command that ends at once
  // still leaves its pane, and without a status line the pane gets every requested row.
  Run({"tmux",
       "-L",
       s.server,
       "-f",
       "/dev/null",
       "start-server",
       ";",
       "set-option",
       "-g",
       "remain-on-exit",
       "on",
       ";",
       "set-option",
       "-g",
       "default-terminal",
       options.term,
       ";",
       "set-option",
       "-g",
       "status",
       "off",
       ";",
       "new-session",
       "-d",
       "-s",
       "app",
       "-x",
       std::to_string(options.columns),
       "-y",
       std::to_string(options.rows),
       "-c",
       directory,
       line},
      &status);
  s.running = status == 0;
  return s.running;
}

bool TmuxStartIn(TmuxSession& s, const std::string& directory, const std::string& command,
                 const std::vector<std::pair<std::string, std::string>>& environment) {
  TmuxOptions options;
  options.directory = directory;
  options.environment = environment;
  return TmuxStart(s, command, options);
}

bool TmuxStartShell(TmuxSession& s, const TmuxOptions& options) {
  // exec puts bash in place of the sh that TmuxStart wraps round the command. Without start-up
  // files nothing replaces the prompt, which is what the wait below looks for.
  if (!TmuxStart(s, "PS1='$ ' HISTFILE=/dev/null exec bash --norc --noprofile -i", options)) return false;
  return TmuxWaitFor(s, "$ ");
}

void TmuxRun(TmuxSession& s, const std::string& commandLine) {
  TmuxText(s, commandLine);
  TmuxKeys(s, {"Enter"});
}

void TmuxKeys(TmuxSession& s, std::initializer_list<std::string> names) {
  std::vector<std::string> args = {"send-keys", "-t", "app"};
  args.insert(args.end(), names.begin(), names.end());
  TmuxCommand(s, args);
}

// With -l tmux types the text as it stands; otherwise a word such as Enter would be pressed as a
// key.
void TmuxText(TmuxSession& s, const std::string& literal) { TmuxCommand(s, {"send-keys", "-t", "app", "-l", literal}); }

void TmuxBytes(TmuxSession& s, const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "app", "-H"};
  // The bytes are taken as unsigned so that those from 0x80 up keep two digits: 0xC3 becomes "c3"
  // and is not sign-extended.
  for (unsigned char b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof(hex), "%02x", b);
    args.push_back(hex);
  }
  TmuxCommand(s, args);
}

namespace {

// Until tmux has read every byte the program has written to the pane (its
// terminal's output queue is empty), for at most a moment: a program that
// writes on and on is looked at as it is.
void WaitUntilPaneRead(TmuxSession& s) {
  // The name is asked for once per started session, as each question runs a tmux process. The flag
  // remembers an empty answer too, and TmuxStop resets both.
  if (!s.paneTtyAsked) {
    s.paneTty = TmuxPaneTty(s);
    s.paneTtyAsked = true;
  }
  if (s.paneTty.empty()) return;
  // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal.
  int fd = open(s.paneTty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // the pane's program has ended and its terminal is gone
  long long deadline = NowMs() + 2000;
  for (int pause = 1;; pause = NextPauseMs(pause)) {
    int unread = 0;
    if (ioctl(fd, TIOCOUTQ, &unread) != 0 || unread == 0 || NowMs() > deadline) break;
    SleepMs(pause);
  }
  close(fd);
}

}  // namespace

std::string TmuxScreen(TmuxSession& s) {
  WaitUntilPaneRead(s);
  // -N keeps trailing blanks. Only the one newline that ends the output is dropped, so blank rows
  // at the bottom still count as rows.
  std::string text = TmuxCommand(s, {"capture-pane", "-t", "app", "-p", "-N"});
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::vector<std::string> TmuxLines(TmuxSession& s) {
  std::vector<std::string> lines;
  std::string text = TmuxScreen(s);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // For the last row end is npos, and the oversized length is cut to what remains. An empty
    // capture yields one empty line.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool TmuxShows(TmuxSession& s, const std::string& text) { return TmuxScreen(s).find(text) != std::string::npos; }

bool TmuxWaitFor(TmuxSession& s, const std::string& text, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (int pause = 10;; pause = NextPauseMs(pause)) {
    // The screen is looked at before the clock, so even a timeout of 0 gets one look.
    if (TmuxScreen(s).find(text) != std::string::npos) return true;
    if (NowMs() > deadline) return false;
    SleepMs(pause);
  }
}

std::vector<std::vector<TmuxCell>> ParseCapture(const std::string& captured, int columns, int rows) {
  // The result has rows by columns cells whatever the capture holds; cells it does not reach
  // remain default blanks. The pen lives outside the rows because a rendition carries on over a
  // line break.
  std::vector<std::vector<TmuxCell>> screen(rows, std::vector<TmuxCell>(columns));
  TmuxCell pen;
  int row = 0, col = 0;
  for (std::size_t i = 0; i < captured.size() && row < rows;) {
    unsigned char c = captured[i];
    if (c == '\n') {
      ++row;
      col = 0;
      ++i;
    } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      // Searches for the byte that ends the sequence, 0x40 to 0x7e. Only those ending in m change
      // the pen and the others are skipped; one cut off at the end of the capture finishes the
      // loop.
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7e)) ++end;
      if (end < captured.size() && captured[end] == 'm') ApplySgr(captured.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      // The first byte of a UTF-8 character tells its length: 0xE2 starts one of 3 bytes, which go
      // into the cell together.
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (col < columns) {
        screen[row][col] = pen;
        screen[row][col].glyph = captured.substr(i, length);
      }
      ++col;
      i += length;
    }
  }
  return screen;
}

std::vector<std::vector<TmuxCell>> TmuxCells(TmuxSession& s) {
  std::string size = TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{pane_width} #{pane_height}"});
  // These sizes remain in use if tmux's answer cannot be read as numbers.
  int columns = 80, rows = 25;
  std::sscanf(size.c_str(), "%d %d", &columns, &rows);
  WaitUntilPaneRead(s);
  return ParseCapture(TmuxCommand(s, {"capture-pane", "-t", "app", "-p", "-e", "-N"}), columns, rows);
}

bool TmuxWaitExit(TmuxSession& s, int& status, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (int pause = 10;; pause = NextPauseMs(pause)) {
    // The file appears only after the command has ended, so failing to open it means keep waiting.
    if (FILE* f = std::fopen(s.statusFile.c_str(), "r")) {
      int code = -1;
      bool read = std::fscanf(f, "%d", &code) == 1;
      std::fclose(f);
      if (read) {
        status = code;
        return true;
      }
    }
    if (NowMs() > deadline) return false;
    SleepMs(pause);
  }
}

void TmuxResize(TmuxSession& s, int columns, int rows) {
  TmuxCommand(s, {"resize-window", "-t", "app", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxPaneTty(TmuxSession& s) {
  std::string tty = TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{pane_tty}"});
  while (!tty.empty() && (tty.back() == '\n' || tty.back() == '\r')) tty.pop_back();
  return tty;
}

int TmuxPanePid(TmuxSession& s) {
  // Gives 0 when tmux prints no number.
  return std::atoi(TmuxCommand(s, {"display-message", "-p", "-t", "app", "#{pane_pid}"}).c_str());
}

void TmuxStop(TmuxSession& s) {
  // An empty name means never started or already stopped, so the destructor and TmuxStart can both
  // call this without asking first.
  if (s.server.empty()) return;
  TmuxCommand(s, {"kill-server"});
  std::remove(s.statusFile.c_str());
  s.server.clear();
  s.paneTty.clear();
  s.paneTtyAsked = false;
  s.running = false;
}

}  // namespace tmux_test
