// Bytes and CPU time of the presenter against ncursesw drawing the same frames
// into a pty. Run by hand: build/bench/bench_terminal
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "bench/terminal/session.h"
#include "platform/terminal/colours.h"
#include "platform/cp437.h"
#include "platform/terminal/presenter.h"

namespace {

using bench_terminal::Frame;
using bench_terminal::kPhases;

double CpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Result {
  long bytes[5] = {};
  std::vector<double> micros;
};

terminal::PageView ViewOf(const Frame& f) {
  terminal::PageView view;
  view.cells = f.cells.data();
  view.cursorColumn = f.cursorColumn;
  view.cursorRow = f.cursorRow;
  view.border = 1;
  return view;
}

Result RunPresenter(const std::vector<Frame>& frames, terminal::ColourMode mode) {
  Result result;
  terminal::Presenter p;
  terminal::TerminalFacts facts;  // xterm-256color: bce, scroll region, SU/SD
  facts.mode = mode;
  facts.backColourErase = true;
  terminal::PresenterSetFacts(p, facts);
  std::string out;
  for (const Frame& f : frames) {
    out.clear();
    double start = CpuMicros();
    terminal::PresenterRender(p, ViewOf(f), out);
    result.micros.push_back(CpuMicros() - start);
    result.bytes[f.phase] += static_cast<long>(out.size());
  }
  return result;
}

// The same frames through ncursesw on a pty; a thread counts what arrives on the master side.
Result RunNcurses(const std::vector<Frame>& frames, const char* term) {
  Result result;
  int master = -1, slave = -1;
  winsize ws{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  termios mode{};
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  std::atomic<long> received{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    char buffer[65536];
    while (!stop) {
      pollfd pfd{master, POLLIN, 0};
      if (poll(&pfd, 1, 10) > 0) {
        ssize_t n = read(master, buffer, sizeof(buffer));
        if (n > 0) received += n;
      }
    }
  });
  auto settle = [&] {  // wait until the pty is drained
    long last = -1;
    while (last != received) {
      last = received;
      usleep(20000);
    }
  };
  FILE* out = fdopen(dup(slave), "w");
  FILE* in = fdopen(dup(slave), "r");
  SCREEN* screen = newterm(term, out, in);
  set_term(screen);
  raw();
  noecho();
  nonl();
  idlok(stdscr, TRUE);
  start_color();
  for (int a = 0; a < 128; ++a) {
    int fg = a & 15, bg = (a >> 4) & 7;
    init_pair(static_cast<short>(a + 1), static_cast<short>((fg & 8) + terminal::AnsiOf(fg & 7)),
              static_cast<short>(terminal::AnsiOf(bg)));
  }
  fflush(out);
  settle();
  long before = received;
  for (const Frame& f : frames) {
    double start = CpuMicros();
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        std::uint8_t code = f.cells[(r * 80 + c) * 2], attribute = f.cells[(r * 80 + c) * 2 + 1];
        wchar_t text[2] = {static_cast<wchar_t>(cp437::ToUnicode(code)), 0};
        cchar_t cell;
        setcchar(&cell, text, A_NORMAL, static_cast<short>((attribute & 0x7F) + 1), nullptr);
        mvwadd_wch(stdscr, r, c, &cell);
      }
    }
    bool visible = f.cursorRow < 25;
    curs_set(visible ? 1 : 0);
    if (visible) wmove(stdscr, f.cursorRow, f.cursorColumn);
    wnoutrefresh(stdscr);
    doupdate();
    fflush(out);
    result.micros.push_back(CpuMicros() - start);
    settle();
    result.bytes[f.phase] += received - before;
    before = received;
  }
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
  stop = true;
  reader.join();
  close(master);
  close(slave);
  return result;
}

// CPU time of presenting a one-line change: a status row that alternates.
double OneLineChangeMicros() {
  std::vector<Frame> frames = bench_terminal::MakeSession();
  Frame a = frames[0], b = frames[0];
  const char* texts[2] = {" Saving the client file ...             ", " Client saved.                          "};
  terminal::Presenter p;
  terminal::TerminalFacts facts;
  facts.backColourErase = true;
  terminal::PresenterSetFacts(p, facts);
  std::string out;
  terminal::PresenterRender(p, ViewOf(a), out);
  std::vector<double> times;
  for (int i = 0; i < 20000; ++i) {
    Frame& f = i % 2 ? a : b;
    for (int k = 0; k < 40; ++k) f.cells[(24 * 80 + k) * 2] = static_cast<std::uint8_t>(texts[i % 2][k]);
    out.clear();
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    terminal::PresenterRender(p, ViewOf(f), out);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    times.push_back((t1.tv_sec - t0.tv_sec) * 1e6 + (t1.tv_nsec - t0.tv_nsec) / 1e3);
  }
  return Median(times);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::vector<Frame> frames = bench_terminal::MakeSession();
  Result ours16 = RunPresenter(frames, terminal::ColourMode::Ansi16);
  Result ours24 = RunPresenter(frames, terminal::ColourMode::TrueColour);
  Result curses = RunNcurses(frames, "xterm-256color");
  long total16 = 0, total24 = 0, totalCurses = 0;
  std::printf("%d frames of an 80x25 page, terminal xterm-256color\n\n", static_cast<int>(frames.size()));
  std::printf("%-14s %12s %12s %12s\n", "phase", "ours 16", "ours 24-bit", "ncursesw");
  for (int i = 0; i < 5; ++i) {
    std::printf("%-14s %12ld %12ld %12ld\n", kPhases[i], ours16.bytes[i], ours24.bytes[i], curses.bytes[i]);
    total16 += ours16.bytes[i];
    total24 += ours24.bytes[i];
    totalCurses += curses.bytes[i];
  }
  std::printf("%-14s %12ld %12ld %12ld\n", "total", total16, total24, totalCurses);
  double ratio = static_cast<double>(total16) / static_cast<double>(totalCurses);
  std::printf("\nours (16 colours) / ncursesw: %.3f (bar: at most 0.85) %s\n", ratio, ratio <= 0.85 ? "met" : "MISSED");
  std::printf("median CPU per flush: ours %.1f us, ncursesw %.1f us (drawing and update)\n", Median(ours16.micros),
              Median(curses.micros));
  double oneLine = OneLineChangeMicros();
  std::printf("median CPU to present a one-line change: %.2f us (bar: under 20 us) %s\n", oneLine,
              oneLine < 20 ? "met" : "MISSED");
  return 0;
}
