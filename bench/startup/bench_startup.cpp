// Start-up and memory of PIMO against a small ncurses menu program (menu_peer)
// over the same 500-client "Pimo.Dat": the time from start until the first
// screen (the main menu) is complete, and the peak RSS of a session (the menu,
// a client's report in the viewer, printing it to a file). Both run on a pty as
// xterm-256color that answers device attribute requests; libvterm reads what
// each draws, which also proves that both first screens are the same cell for cell.
// Then PIMO alone: its start on a terminal that answers nothing (within 1.2x
// of one that answers), and the CPU time that 1 MB of typed-ahead keys costs.
//   build/bench/bench_startup build/pimo build/bench/menu_peer build/data
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 31;
constexpr int TimeoutMs = 10000;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The 500 clients and the owner, in the file's sorted order.
void WriteClientFile(const fs::path& path) {
  static const char* const Last[] = {"Abbott", "Baker",  "Carter", "Dawson", "Ellis",  "Foster", "Garcia",
                                     "Hughes", "Irving", "Jensen", "Keller", "Lawson", "Morgan", "Nolan",
                                     "Owens",  "Parker", "Quinn",  "Reyes",  "Sutton", "Turner"};
  static const int Codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 41, 42, 43, 44};
  std::ofstream out(path, std::ios::binary);
  auto record = [&](const std::string& first, const std::string& last, char sex, int code) {
    std::string r(36, ' ');
    r[0] = 15;
    r.replace(1, first.size(), first);
    r[16] = 15;
    r.replace(17, last.size(), last);
    r[32] = 1;
    r[33] = sex;
    r[34] = static_cast<char>(code);
    r[35] = 0;
    out << r;
  };
  record("Owen", "Owner", 'M', 23);
  for (int i = 0; i < 500; ++i) {
    std::string first = "Client" + std::to_string(1000 + i % 25);
    record(first, Last[i / 25], i % 2 ? 'F' : 'M', Codes[i % 16]);
  }
}

struct Terminal {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  Terminal() {
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Terminal() { vterm_free(vt); }
  void Feed(const char* bytes, std::size_t n) { vterm_input_write(vt, bytes, n); }
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
    return cell;
  }
  std::string Text() const {
    std::string text;
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        uint32_t ch = Cell(r, c).chars[0];
        text += ch > 0 && ch < 128 ? static_cast<char>(ch) : ch == 0 ? ' ' : '?';
      }
      text += '\n';
    }
    return text;
  }
  bool Shows(const std::string& text) const { return Text().find(text) != std::string::npos; }
};

// The first screen is complete once the owner's note is on row 25 and the
// block cursor of the choice prompt sits behind "Your Choice : ".
bool FirstScreenShown(const Terminal& t) {
  return t.Shows("NOTE:  This Software Is Only Configured For Owen Owner!") && t.Cell(21, 46).chars[0] == 0x2588;
}

std::string Describe(const VTermScreenCell& cell) {
  auto colour = [](const VTermColor& c) {
    if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(c.indexed.idx);
    return "rgb " + std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," + std::to_string(c.rgb.blue);
  };
  return "U+" + std::to_string(cell.chars[0]) + " on " + colour(cell.bg) + " in " + colour(cell.fg);
}

// Where the cells of two screens differ: character, background, or the foreground of a glyph.
std::string CompareScreens(const Terminal& a, const Terminal& b) {
  std::string report;
  int differences = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      VTermScreenCell x = a.Cell(r, c), y = b.Cell(r, c);
      uint32_t gx = x.chars[0] ? x.chars[0] : ' ', gy = y.chars[0] ? y.chars[0] : ' ';
      // On a blank only the background shows.
      bool sameInk = gx == ' ' || vterm_color_is_equal(&x.fg, &y.fg);
      if (gx == gy && sameInk && vterm_color_is_equal(&x.bg, &y.bg)) continue;
      if (++differences <= 5)
        report += "  row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " + Describe(x) + " / " +
                  Describe(y) + "\n";
    }
  }
  if (differences > 5) report += "  ... " + std::to_string(differences) + " cells in all\n";
  return report;
}

struct Run {
  pid_t pid = -1;
  int master = -1;
  Clock::time_point start;
  Terminal terminal;
  std::string output;        // everything the program wrote
  std::size_t answered = 0;  // how far its device attribute requests are answered
  bool silent = false;       // the terminal answers nothing (a serial line, a slow link)
};

// Answers "Esc [ c" as xterm does; other queries (such as DECRQSS) go unanswered,
// which a program takes as "not supported" once the DA1 reply comes.
void AnswerQueries(Run& run) {
  if (run.silent) return;
  for (std::size_t at; (at = run.output.find("\x1b[c", run.answered)) != std::string::npos;) {
    run.answered = at + 3;
    const char reply[] = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
    if (write(run.master, reply, sizeof reply - 1) < 0) return;
  }
}

void Start(Run& run, const std::string& program, const fs::path& dir, bool silent = false) {
  winsize ws{25, 80, 0, 0};
  run.silent = silent;
  run.start = Clock::now();
  run.pid = forkpty(&run.master, nullptr, nullptr, &ws);
  if (run.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (run.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("PIMO_PRINTER", (dir / "printed.prn").c_str(), 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    unsetenv("TMUX");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

double MsSinceStart(const Run& run) {
  return std::chrono::duration<double, std::milli>(Clock::now() - run.start).count();
}

// Reads output until the condition holds; false on timeout or end of output.
bool WaitUntil(Run& run, const std::function<bool(const Terminal&)>& done) {
  char buffer[65536];
  while (!done(run.terminal)) {
    pollfd p{run.master, POLLIN, 0};
    if (MsSinceStart(run) > TimeoutMs || poll(&p, 1, 200) < 0) return false;
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR)) return false;
      continue;
    }
    ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    run.terminal.Feed(buffer, static_cast<std::size_t>(n));
    run.output.append(buffer, static_cast<std::size_t>(n));
    AnswerQueries(run);
  }
  return true;
}

bool WaitFor(Run& run, const std::string& text) {
  return WaitUntil(run, [&](const Terminal& t) { return t.Shows(text); });
}

void Send(Run& run, const std::string& keys) {
  if (write(run.master, keys.data(), keys.size()) < 0) std::perror("write");
}

// Ends the program; its peak RSS in kB when it ended by itself, else -1.
long Finish(Run& run, bool kill) {
  if (kill) ::kill(run.pid, SIGKILL);
  char buffer[4096];
  int status = 0;
  rusage usage{};
  while (wait4(run.pid, &status, WNOHANG, &usage) == 0) {
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0 && read(run.master, buffer, sizeof buffer) <= 0) usleep(1000);
  }
  close(run.master);
  return WIFEXITED(status) ? usage.ru_maxrss : -1;
}

// The session: key 5, the second client, the viewer, P and Y to print, back, E.
long SessionPeakKb(const std::string& program, const fs::path& dir) {
  Run run;
  Start(run, program, dir);
  // Each step: the keys, then what the screen must show before the next.
  const std::pair<std::string, std::string> steps[] = {
      {"5\r", "Client1001"},
      {"\x1bOB", "Client1001"},
      {"\r", "To EXIT"},
      {"p", "Send Report To Printer ( Y / N ) :"},
      {"y\r", "Print Job Complete!  When Ready To Proceed..."},
      {"x", "To EXIT"},
      {"\r", "Your Choice :"},
  };
  bool ok = WaitUntil(run, FirstScreenShown);
  for (const auto& [keys, shown] : steps) {
    if (!ok) break;
    Send(run, keys);
    usleep(20000);  // a lone Esc must not run into the next key
    ok = WaitFor(run, shown);
    if (!ok)
      std::fprintf(stderr, "%s: no \"%s\" after %zu bytes of keys:\n%s", program.c_str(), shown.c_str(), keys.size(),
                   run.terminal.Text().c_str());
  }
  if (ok) Send(run, "e\r");
  long peak = Finish(run, !ok);
  return ok ? peak : -1;
}

// CPU seconds (user and system) that PIMO spends from its start to its end
// when `typed` bytes of keys that the main menu ignores were typed ahead,
// then E and Enter; -1 when it did not end.
double CpuSecondsWithTypedAhead(const std::string& program, const fs::path& dir, std::size_t typed) {
  Run run;
  Start(run, program, dir);
  std::string keys(typed, 'x');
  keys += "e\r";
  std::size_t sent = 0;
  char buffer[65536];
  int status = 0;
  rusage usage{};
  while (wait4(run.pid, &status, WNOHANG, &usage) == 0) {
    if (MsSinceStart(run) > 60000) {
      kill(run.pid, SIGKILL);
      wait4(run.pid, &status, 0, &usage);
      close(run.master);
      return -1;
    }
    // Typed once the program has the terminal in raw mode (it has written to it):
    // before that the line discipline would make Enter a line feed.
    bool typing = sent < keys.size() && !run.output.empty();
    pollfd p{run.master, static_cast<short>(POLLIN | (typing ? POLLOUT : 0)), 0};
    if (poll(&p, 1, 50) <= 0) continue;
    if (p.revents & POLLIN) {
      ssize_t n = read(run.master, buffer, sizeof buffer);
      if (n > 0) {
        run.output.append(buffer, static_cast<std::size_t>(n));
        AnswerQueries(run);
      }
    }
    if ((p.revents & POLLOUT) && typing) {
      ssize_t n = write(run.master, keys.data() + sent, std::min<std::size_t>(4096, keys.size() - sent));
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
  }
  close(run.master);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return WIFEXITED(status) ? seconds(usage.ru_utime) + seconds(usage.ru_stime) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PIMO PEER DATA_DIR\n", argv[0]);
    return 2;
  }
  const std::string programs[2] = {fs::absolute(argv[1]), fs::absolute(argv[2])};
  fs::path dir = fs::temp_directory_path() / ("bench-startup-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(argv[3])) fs::copy_file(entry.path(), dir / entry.path().filename());
  WriteClientFile(dir / "Pimo.Dat");

  std::vector<double> startMs[2];
  std::string firstScreen[2];
  Terminal* shown[2] = {nullptr, nullptr};
  std::vector<Run*> keep;
  bool ok = true;
  for (int i = 0; i < Runs && ok; ++i) {
    for (int side = 0; side < 2; ++side) {  // interleaved, so both meet the same machine
      Run* run = new Run;
      Start(*run, programs[side], dir);
      ok = WaitUntil(*run, FirstScreenShown);
      startMs[side].push_back(MsSinceStart(*run));
      Finish(*run, true);
      if (!ok) std::fprintf(stderr, "%s: no first screen:\n%s", programs[side].c_str(), run->terminal.Text().c_str());
      if (i == 0) {
        shown[side] = &run->terminal;
        keep.push_back(run);
      } else {
        delete run;
      }
    }
  }
  // PIMO on a terminal that answers nothing against one that answers.
  std::vector<double> silentMs;
  for (int i = 0; i < Runs && ok; ++i) {
    Run run;
    Start(run, programs[0], dir, true);
    ok = WaitUntil(run, FirstScreenShown);
    silentMs.push_back(MsSinceStart(run));
    Finish(run, true);
    if (!ok)
      std::fprintf(stderr, "%s: no first screen on a silent terminal:\n%s", programs[0].c_str(),
                   run.terminal.Text().c_str());
  }
  if (!ok) return 1;
  std::string differences = CompareScreens(*shown[0], *shown[1]);
  double cpuBase = CpuSecondsWithTypedAhead(programs[0], dir, 0);
  double cpuTyped = CpuSecondsWithTypedAhead(programs[0], dir, 1 << 20);
  long peakKb[2] = {SessionPeakKb(programs[0], dir), SessionPeakKb(programs[1], dir)};
  fs::remove_all(dir);
  for (Run* run : keep) delete run;

  double ours = Median(startMs[0]), theirs = Median(startMs[1]);
  std::printf("500 clients, 80x25 xterm-256color; medians of %d starts\n\n", Runs);
  std::printf("%-34s %12s %12s %8s\n", "", "PIMO", "ncurses menu", "ratio");
  std::printf("%-34s %12.2f %12.2f %8.2f\n", "ms to the first screen", ours, theirs, ours / theirs);
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "peak RSS of a session, MB", peakKb[0] / 1024.0, peakKb[1] / 1024.0,
              static_cast<double>(peakKb[0]) / static_cast<double>(peakKb[1]));
  double silent = Median(silentMs);
  std::printf("%-34s %12.2f %12s %8.2f\n", "ms to it, terminal answers nothing", silent, "", silent / ours);
  std::printf("%-34s %12.2f %12s\n", "CPU s, 1 MB typed ahead, then E", cpuTyped, "");
  std::printf("%-34s %12.2f %12s\n", "CPU s, nothing typed ahead, E", cpuBase, "");
  std::printf("\nfirst screens: %s\n", differences.empty() ? "the same, cell for cell" : "DIFFERENT");
  std::fputs(differences.c_str(), stdout);
  bool silentFast = silent <= 1.2 * ours;
  return differences.empty() && peakKb[0] > 0 && peakKb[1] > 0 && silentFast && cpuTyped >= 0 ? 0 : 1;
}
