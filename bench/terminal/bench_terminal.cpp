// Bytes and render CPU of the presenter against ncursesw drawing the same
// frames into a pty, on the made-up session and on the one recorded from PIMO.
// ncursesw's CPU is that of its drawing thread alone (a second thread drains
// the pty); ours is reported cold (caches flushed before every frame, as after
// a key press) and warm (frames back to back). A libvterm replay of every frame
// of both sides proves that both drew the same screens.
// Run by hand: build/bench/bench_terminal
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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plays the same list of frames through the presenter and through ncursesw, and collects for each
// side the bytes sent, the CPU time per frame and the stream of each frame. RunPresenter renders
// into a string; RunNcurses draws into a Pty whose reader thread collects the output. Report
// prints both sides against each other and passes the kept streams to Replay, which checks them
// against the pages. Only a failed replay or an unreadable recording changes the exit code; the
// time bars are just printed.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/cp437.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/presenter.h"
#include "replay/session.h"
#include "replay/vterm_screen.h"

namespace {

using replay::Frame;
using replay::Phases;
using terminal::ColourMode;

// Counts only the calling thread, so neither the pty's reader thread nor time spent blocked enters
// a measurement.
double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Takes a copy because it sorts. With an even count it gives the upper of the two middle values:
// 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Pushes the caches out, so that the next render starts as after an idle wait for a key.
void FlushCaches() {
  // 64 MiB, static so that it is allocated and cleared only once, on the first call.
  static std::vector<unsigned char> sweep(64 << 20);
  static unsigned char round = 0;
  ++round;
  // One write per 64-byte step touches about a million places; the changing value makes each sweep
  // store something new.
  for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = round;
}

// One side's measurements. The streams come from the cold run only, one per frame in frame order,
// and Replay relies on that pairing.
struct Result {
  // Indexed by Frame::phase, in the order of Phases.
  long bytes[5] = {};
  long total = 0;
  std::vector<double> cold, warm;    // CPU per frame, microseconds
  std::vector<std::string> streams;  // what each frame sent
};

terminal::Presenter NewPresenter(ColourMode mode, int rows = 25) {
  terminal::Presenter p;
  terminal::TerminalFacts facts;  // xterm-256color: bce, scroll region, SU/SD
  facts.mode = mode;
  facts.rows = rows;
  facts.backColourErase = true;
  terminal::PresenterSetFacts(p, facts);
  return p;
}

Result RunPresenter(const std::vector<Frame>& frames, ColourMode mode, int rows = 25) {
  Result result;
  terminal::Presenter cold = NewPresenter(mode, rows);
  for (const Frame& f : frames) {
    std::string out;
    // Flushed before the clock starts, so that the sweep itself is not measured.
    FlushCaches();
    double start = ThreadCpuMicros();
    terminal::PresenterRender(cold, replay::ViewOf(f), out);
    result.cold.push_back(ThreadCpuMicros() - start);
    result.bytes[f.phase] += static_cast<long>(out.size());
    result.total += static_cast<long>(out.size());
    result.streams.push_back(std::move(out));
  }
  // Each pass starts with a new presenter, so the warm list holds five samples for each frame, the
  // first page included.
  for (int pass = 0; pass < 5; ++pass) {
    terminal::Presenter warm = NewPresenter(mode, rows);
    // Kept across the frames and only cleared, so that growing the string rarely enters the warm
    // times.
    std::string out;
    for (const Frame& f : frames) {
      out.clear();
      double start = ThreadCpuMicros();
      terminal::PresenterRender(warm, replay::ViewOf(f), out);
      result.warm.push_back(ThreadCpuMicros() - start);
    }
  }
  return result;
}

// A pty whose master side a thread drains into a buffer.
struct Pty {
  int master = -1, slave = -1;
  std::mutex lock;
  std::string received;
  std::atomic<long> count{0};
  // Set by the destructor and read by the reader thread between polls, hence atomic.
  std::atomic<bool> stop{false};
  std::thread reader;

  Pty() {
    winsize ws{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    termios mode{};
    tcgetattr(slave, &mode);
    // Raw mode stops the pty from rewriting output, such as newline into carriage return and
    // newline, which would falsify the byte counts.
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    reader = std::thread([this] {
      char buffer[65536];
      while (!stop) {
        pollfd pfd{master, POLLIN, 0};
        // The 10 ms limit lets the thread notice stop even when no output arrives.
        if (poll(&pfd, 1, 10) <= 0) continue;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> guard(lock);
        received.append(buffer, static_cast<std::size_t>(n));
        count += n;
      }
    });
  }
  ~Pty() {
    stop = true;
    // The thread must have ended before the descriptors it polls are closed.
    reader.join();
    close(master);
    close(slave);
  }
  // Waits until nothing more arrives, then hands over what came.
  std::string Settle() {
    // No count equals -1, so at least one wait of 20 ms takes place. The loop ends once a whole
    // wait brings no new bytes; count runs on over the Pty's life, while the buffer is emptied at
    // each call.
    long last = -1;
    while (last != count) {
      last = count;
      usleep(20000);
    }
    std::lock_guard<std::mutex> guard(lock);
    std::string taken;
    taken.swap(received);
    return taken;
  }
};

void DrawWithCurses(const Frame& f) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      // Two bytes per cell, the character first: row 1, column 0 starts at byte 160.
      std::uint8_t code = f.cells[(r * 80 + c) * 2], attribute = f.cells[(r * 80 + c) * 2 + 1];
      wchar_t text[2] = {static_cast<wchar_t>(cp437::ToUnicode(code)), 0};
      cchar_t cell;
      // Bit 7 is blink; the other seven bits plus 1 give the pair that StartCurses set up for
      // them.
      setcchar(&cell, text, attribute & 0x80 ? A_BLINK : A_NORMAL, static_cast<short>((attribute & 0x7F) + 1), nullptr);
      mvwadd_wch(stdscr, r, c, &cell);
    }
  }
  // Row 25 or beyond means a parked cursor; the value 0x20 in bits 5 and 6 of the shape's high
  // byte hides it too.
  bool visible = f.cursorRow < 25 && ((f.cursorShape >> 8) & 0x60) != 0x20;
  curs_set(visible ? 1 : 0);
  // Comes after the cell writes, since each of them moves the curses cursor.
  if (visible) wmove(stdscr, f.cursorRow, f.cursorColumn);
  wnoutrefresh(stdscr);
  // Every cell was written again, but curses compares with what it last sent and puts out only the
  // changes.
  doupdate();
}

SCREEN* StartCurses(Pty& pty, const char* term, FILE*& out, FILE*& in) {
  // Each stream gets its own duplicate, so that StopCurses can close both and leave pty.slave for
  // the Pty to close.
  out = fdopen(dup(pty.slave), "w");
  in = fdopen(dup(pty.slave), "r");
  SCREEN* screen = newterm(term, out, in);
  set_term(screen);
  raw();
  noecho();
  nonl();
  // Allows line insertion and deletion, so that curses may scroll where that is cheaper than
  // redrawing.
  idlok(stdscr, TRUE);
  start_color();
  for (int a = 0; a < 128; ++a) {
    int fg = a & 15, bg = (a >> 4) & 7;
    // Attribute 30 (0x1E) becomes pair 31, with foreground 8 + AnsiNumber(6) on background
    // AnsiNumber(1). The shift by 1 keeps clear of the reserved pair 0.
    init_pair(static_cast<short>(a + 1), static_cast<short>((fg & 8) + terminal_test::AnsiNumber(fg & 7)),
              static_cast<short>(terminal_test::AnsiNumber(bg)));
  }
  fflush(out);
  return screen;
}

void StopCurses(SCREEN* screen, FILE* out, FILE* in) {
  // endwin still writes to the terminal, so the streams are closed last.
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
}

// Cold: caches flushed before each frame, the pty drained after it (the bytes
// of each frame kept). Warm: the frames again, back to back, on a new screen.
Result RunNcurses(const std::vector<Frame>& frames, const char* term) {
  Result result;
  {
    Pty pty;
    FILE *out, *in;
    SCREEN* screen = StartCurses(pty, term, out, in);
    // Takes and drops what the set-up sent, so that it does not count towards the first frame.
    pty.Settle();
    for (const Frame& f : frames) {
      FlushCaches();
      double start = ThreadCpuMicros();
      DrawWithCurses(f);
      // Inside the timed part, so the cost of writing to the pty is measured as well.
      fflush(out);
      result.cold.push_back(ThreadCpuMicros() - start);
      // Outside the timed part: the waiting only serves to assign the bytes to this frame.
      std::string sent = pty.Settle();
      result.bytes[f.phase] += static_cast<long>(sent.size());
      result.total += static_cast<long>(sent.size());
      result.streams.push_back(std::move(sent));
    }
    StopCurses(screen, out, in);
  }
  for (int pass = 0; pass < 5; ++pass) {
    Pty pty;
    FILE *out, *in;
    SCREEN* screen = StartCurses(pty, term, out, in);
    pty.Settle();
    for (const Frame& f : frames) {
      double start = ThreadCpuMicros();
      DrawWithCurses(f);
      fflush(out);
      result.warm.push_back(ThreadCpuMicros() - start);
    }
    // Lets the reader catch up before the screen is closed; these bytes are not counted.
    pty.Settle();
    StopCurses(screen, out, in);
  }
  return result;
}

// Every frame's stream fed to libvterm must show that frame's page.
std::string Replay(const std::vector<Frame>& frames, const Result& side, ColourMode mode) {
  // One screen serves all frames, because a frame's stream builds on what the earlier ones left.
  terminal_test::VtScreen vt;
  terminal_test::VtOpen(vt, 80, 25);
  std::string problem;
  // Stops at the first frame that differs and reports it counted from 1; an empty result means
  // that all matched.
  for (std::size_t i = 0; i < frames.size() && problem.empty(); ++i) {
    terminal_test::VtFeed(vt, side.streams[i]);
    std::string differences = terminal_test::VtCompare(vt, replay::ViewOf(frames[i]), mode);
    if (!differences.empty()) problem = "frame " + std::to_string(i + 1) + ":\n" + differences;
  }
  terminal_test::VtClose(vt);
  return problem;
}

// A zero divisor, such as a phase in which nothing was sent, gives 0 rather than a division by
// zero.
double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// CPU time of presenting a one-line change: a status row that alternates.
double OneLineChangeMicros() {
  std::vector<Frame> frames = replay::MakeSession();
  Frame a = frames[0], b = frames[0];
  const char* texts[2] = {" Saving the client file ...             ", " Client saved.                          "};
  terminal::Presenter p = NewPresenter(ColourMode::Ansi16);
  std::string out;
  // The first full page is rendered untimed, so that the loop measures just the change of text.
  terminal::PresenterRender(p, replay::ViewOf(a), out);
  std::vector<double> times;
  for (int i = 0; i < 20000; ++i) {
    Frame& f = i % 2 ? a : b;
    // Changes the characters of the first 40 cells of the bottom row and leaves the attributes;
    // both texts must therefore be at least 40 long.
    for (int k = 0; k < 40; ++k) f.cells[(24 * 80 + k) * 2] = static_cast<std::uint8_t>(texts[i % 2][k]);
    out.clear();
    double start = ThreadCpuMicros();
    terminal::PresenterRender(p, replay::ViewOf(f), out);
    times.push_back(ThreadCpuMicros() - start);
  }
  return Median(times);
}

bool Report(const char* name, const std::vector<Frame>& frames, bool byPhase) {
  const ColourMode modes[3] = {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour};
  const char* modeNames[3] = {"ours 16", "ours 256", "ours direct"};
  Result ours[3];
  for (int m = 0; m < 3; ++m) ours[m] = RunPresenter(frames, modes[m]);
  Result curses = RunNcurses(frames, "xterm-256color");

  std::printf("== %s session: %zu frames of an 80x25 page, terminal xterm-256color\n\n", name, frames.size());
  std::printf("%-16s %11s %11s %11s %11s %8s %8s %8s\n", "bytes", modeNames[0], modeNames[1], modeNames[2], "ncursesw",
              "16/nc", "256/nc", "dir/nc");
  auto row = [&](const char* label, long a, long b, long c, long n) {
    std::printf("%-16s %11ld %11ld %11ld %11ld %8.3f %8.3f %8.3f\n", label, a, b, c, n, Ratio(a, n), Ratio(b, n),
                Ratio(c, n));
  };
  if (byPhase)
    for (int i = 0; i < 5; ++i) row(Phases[i], ours[0].bytes[i], ours[1].bytes[i], ours[2].bytes[i], curses.bytes[i]);
  row("total", ours[0].total, ours[1].total, ours[2].total, curses.total);

  std::printf("\n%-16s %11s %11s %11s %11s %8s %8s %8s\n", "CPU/frame, us", modeNames[0], modeNames[1], modeNames[2],
              "ncursesw", "16/nc", "256/nc", "dir/nc");
  auto cpu = [&](const char* label, double a, double b, double c, double n) {
    std::printf("%-16s %11.2f %11.2f %11.2f %11.2f %8.3f %8.3f %8.3f\n", label, a, b, c, n, Ratio(a, n), Ratio(b, n),
                Ratio(c, n));
  };
  double cold[3], warm[3];
  // Cold and warm times share one index with modes, so entry 0 is the 16-colour time that the bar
  // divides by.
  for (int m = 0; m < 3; ++m) cold[m] = Median(ours[m].cold), warm[m] = Median(ours[m].warm);
  cpu("cold (median)", cold[0], cold[1], cold[2], Median(curses.cold));
  cpu("warm (median)", warm[0], warm[1], warm[2], Median(curses.warm));
  std::printf("(ncursesw: the CPU of its drawing thread: cell writes and update)\n");
  for (const char* kind : {"cold", "warm"}) {
    const double* t = kind[0] == 'c' ? cold : warm;
    double r256 = Ratio(t[1], t[0]), rDirect = Ratio(t[2], t[0]);
    std::printf("%s: 256 / 16 colours %.2f, direct / 16 colours %.2f (bar: at most 1.2) %s\n", kind, r256, rDirect,
                r256 <= 1.2 && rDirect <= 1.2 ? "met" : "MISSED");
  }

  bool same = true;
  std::printf("\nlibvterm replay, every frame against its page:\n");
  for (int m = 0; m < 3; ++m) {
    std::string problem = Replay(frames, ours[m], modes[m]);
    std::printf("  %-12s %s\n%s", modeNames[m], problem.empty() ? "all frames shown exactly" : "DIFFERS at",
                problem.c_str());
    same = same && problem.empty();
  }
  // Compared as 16 colours, since StartCurses builds its pairs from those.
  std::string problem = Replay(frames, curses, ColourMode::Ansi16);
  std::printf("  %-12s %s\n%s\n", "ncursesw", problem.empty() ? "all frames shown exactly" : "DIFFERS at",
              problem.c_str());
  return same && problem.empty();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::vector<Frame> recorded = replay::LoadSession(PIMO_SOURCE_DIR "/replay/pimo-session.frames.gz");
  if (recorded.empty()) {
    std::fprintf(stderr, "the recorded session cannot be read\n");
    return 1;
  }
  bool same = Report("made-up", replay::MakeSession(), true);
  // The call stands before "&& same" so that the second report runs even if the first found a
  // difference.
  same = Report("recorded", recorded, false) && same;
  // An 80 x 24 window shows the page without one row: what choosing the row costs.
  Result full = RunPresenter(recorded, ColourMode::Palette256),
         shortWindow = RunPresenter(recorded, ColourMode::Palette256, 24);
  double fullWarm = Median(full.warm), shortWarm = Median(shortWindow.warm);
  std::printf(
      "80x24 window, recorded session, 256 colours: %ld bytes (80x25: %ld), warm CPU/frame %.2f us (80x25: %.2f): "
      "%.2f times\n\n",
      shortWindow.total, full.total, shortWarm, fullWarm, Ratio(shortWarm, fullWarm));
  double oneLine = OneLineChangeMicros();
  std::printf("median CPU to present a one-line change (warm): %.2f us (bar: under 20 us) %s\n", oneLine,
              oneLine < 20 ? "met" : "MISSED");
  return same ? 0 : 1;
}
