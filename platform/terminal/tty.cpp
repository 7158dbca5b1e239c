// tty layer: raw mode on /dev/tty, terminfo, and restoring the terminal on
// every way out (normal end, fatal signals, suspend) with async-signal-safe calls.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/locale_charset.h"
#include "platform/terminal/terminfo.h"

namespace terminal {
namespace {

// Modes we set on entry, each saved first (XTSAVE) so that the restore bytes
// put back what the user had: a terminal that cannot restore gets it reset.
constexpr char EnterModes[] = "\x1b[?1036s\x1b[?1036h";  // Alt sends Esc

// Without a controlling terminal, how often the size is looked at.
constexpr int SizeCheckMs = 200;

// Every signal whose default action ends the process, besides the real-time
// ones (SIGRTMIN to SIGRTMAX, taken at run time): each puts the terminal back first.
constexpr int FatalSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGSEGV, SIGABRT,   SIGBUS,
                                SIGFPE,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGPWR,  SIGIO,     SIGSTKFLT};
constexpr int OtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// The terminal's live state. The signal handlers read it too, hence the
// sig_atomic_t members and the fixed restore buffers.
struct TtyState {
  int fd = -1;                        // the terminal: input, settings, size
  int outFd = -1;                     // where output goes: fd, or standard output beside standard input
  bool ownFd = false;                 // fd was opened here (/dev/tty), so it is closed here
  winsize watchedSize{};              // the size last seen, where no SIGWINCH tells of changes
  termios saved;                      // the settings found on entry, put back on leaving
  termios raw;                        // the settings the program runs under
  int wakePipe[2] = {-1, -1};         // written by the handlers to wake a waiting read
  volatile sig_atomic_t resized = 0;  // the size changed since it was last taken
  volatile sig_atomic_t resumed = 0;  // SIGCONT came since it was last taken
  // Restore bytes, kept in fixed buffers so a signal handler can write them.
  char restore[256];
  volatile sig_atomic_t restoreLength = 0;
  char afterSignal[8];  // written after the restore bytes when a signal ends the program
  volatile sig_atomic_t afterSignalLength = 0;
  struct sigaction oldFatal[NSIG];                                // the handlers replaced, by signal
  bool installedFatal[NSIG];                                      // which of oldFatal were replaced
  struct sigaction oldOther[sizeof(OtherSignals) / sizeof(int)];  // as oldFatal, for OtherSignals
  // Whether the terminal takes xterm's "Alt sends Esc" mode: terminfo gives it
  // xterm's meta mode (smm \E[?1034h), which xterm's entries have and others
  // (kitty, VTE, tmux, the console) do not; they send Esc before Alt keys anyway,
  // and some log every mode they do not know.
  bool altModeKnown = false;
  bool takesAltMode = false;
};
TtyState tty;

void WriteAll(const char* bytes, std::size_t length) {
  if (tty.outFd >= 0) fd_io::WriteAll(tty.outFd, std::string_view(bytes, length), fd_io::WhenBusy::Retry);
}

void Wake() {
  int saved = errno;
  if (tty.wakePipe[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(tty.wakePipe[1], &b, 1);
    (void)ignored;
  }
  errno = saved;
}

// Async-signal-safe: only write() and tcsetattr().
void RestoreTerminal(bool endingBySignal = false) {
  if (tty.fd < 0) return;
  WriteAll(tty.restore, static_cast<std::size_t>(tty.restoreLength));
  if (endingBySignal) WriteAll(tty.afterSignal, static_cast<std::size_t>(tty.afterSignalLength));
  tcsetattr(tty.fd, TCSADRAIN, &tty.saved);
}

void EnterRaw() {
  tcsetattr(tty.fd, TCSANOW, &tty.raw);
  if (tty.takesAltMode) WriteAll(EnterModes, sizeof(EnterModes) - 1);
}

void OnFatal(int sig) {
  int saved = errno;
  RestoreTerminal(true);
  // SA_RESETHAND put the default action back; it runs once this handler returns.
  raise(sig);
  errno = saved;
}

void OnStop(int) {
  int saved = errno;
  // Nobody could continue a stopped program here (the kernel drops the stop
  // anyway): the program goes on, in raw mode.
  if (!ShellCanResume()) return;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued: OnContinue has put raw mode back; catch the next stop again.
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  if (tty.fd >= 0) EnterRaw();
  tty.resumed = 1;
  Wake();
  errno = saved;
}

void OnResize(int) {
  tty.resized = 1;
  Wake();
}

void CatchFatal(int sig) {
  sigaction(sig, nullptr, &tty.oldFatal[sig]);
  tty.installedFatal[sig] = tty.oldFatal[sig].sa_handler != SIG_IGN;  // leave ignored signals ignored
  if (!tty.installedFatal[sig]) return;
  struct sigaction sa {};
  sa.sa_handler = OnFatal;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void InstallSignals() {
  for (int sig : FatalSignals) CatchFatal(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) CatchFatal(sig);
  void (*handlers[])(int) = {OnStop, OnContinue, OnResize};
  for (std::size_t i = 0; i < sizeof(OtherSignals) / sizeof(int); ++i) {
    struct sigaction sa {};
    sa.sa_handler = handlers[i];
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(OtherSignals[i], &sa, &tty.oldOther[i]);
  }
}

void RemoveSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (tty.installedFatal[sig]) sigaction(sig, &tty.oldFatal[sig], nullptr);
    tty.installedFatal[sig] = false;
  }
  for (std::size_t i = 0; i < sizeof(OtherSignals) / sizeof(int); ++i)
    sigaction(OtherSignals[i], &tty.oldOther[i], nullptr);
}

bool SizeChanged() {
  winsize ws{};
  if (ioctl(tty.fd, TIOCGWINSZ, &ws) != 0) return false;
  bool changed = ws.ws_row != tty.watchedSize.ws_row || ws.ws_col != tty.watchedSize.ws_col;
  tty.watchedSize = ws;
  return changed;
}

bool LoadTerminfo() { return TerminfoLoad(tty.fd >= 0 ? tty.fd : STDOUT_FILENO); }

bool HasString(const char* name) { return TerminfoString(name) != nullptr; }

bool TakesAltMode() {
  if (!tty.altModeKnown) {
    tty.altModeKnown = true;
    const char* metaMode = LoadTerminfo() ? TerminfoString("smm") : nullptr;
    tty.takesAltMode = metaMode != nullptr && std::string_view(metaMode) == "\x1b[?1034h";
  }
  return tty.takesAltMode;
}

// The terminal's line-drawing set from terminfo: acsc pairs a VT100 name with
// the character the terminal draws it with, inside smacs ... rmacs.
void ReadLineDrawing(TerminalFacts& facts) {
  const char* on = TerminfoString("smacs");
  const char* off = TerminfoString("rmacs");
  const char* pairs = TerminfoString("acsc");
  if (on == nullptr || off == nullptr || pairs == nullptr) return;
  for (const char* c = pairs; c[0] != '\0' && c[1] != '\0'; c += 2) {
    unsigned char name = static_cast<unsigned char>(c[0]), drawn = static_cast<unsigned char>(c[1]);
    // Only printable characters: a byte of the table never acts as a control.
    if (name < 0x80 && drawn > 0x20 && drawn < 0x7F) facts.lineDrawing[name] = static_cast<char>(drawn);
  }
  facts.lineDrawingOn = on;
  facts.lineDrawingOff = off;
  if (const char* setUp = TerminfoString("enacs")) facts.lineDrawingSetUp = setUp;
}

bool EnvironmentSays(const char* name, std::initializer_list<std::string_view> values) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  for (std::string_view want : values)
    if (want == v) return true;
  return false;
}

// The terminal to use: /dev/tty, or, where there is no controlling terminal
// (su -c, setsid) but standard input and output are one, those (as dialog does).
bool OpenTerminal(int& in, int& out, bool& own) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    in = out = fd;
    own = true;
    return true;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  in = STDIN_FILENO;
  out = STDOUT_FILENO;
  own = false;
  return true;
}

}  // namespace

std::string TerminalTypeProblem() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "TERM is not set; this program needs a full-screen terminal with cursor addressing: set TERM "
           "to the terminal's type (for example xterm-256color)";
  // A type terminfo does not know falls back to plain VT100 moves; a known one
  // must be able to place the cursor.
  bool dumb = std::strcmp(term, "dumb") == 0;
  if (dumb || (TerminfoLoad(STDOUT_FILENO) && !HasString("cup")))
    return "the terminal type \"" + std::string(term) +
           "\" cannot place the cursor; this program needs a full-screen terminal with cursor addressing "
           "(for example xterm-256color)";
  return "";
}

bool TtyOpen() {
  if (tty.fd >= 0) return true;
  int fd = -1, out = -1;
  bool own = false;
  if (!OpenTerminal(fd, out, own)) return false;
  auto fail = [&] {
    if (own) close(fd);
    return false;
  };
  if (tcgetattr(fd, &tty.saved) != 0) return fail();
  if (pipe2(tty.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail();
  tty.fd = fd;
  tty.outFd = out;
  tty.ownFd = own;
  SizeChanged();
  tty.raw = tty.saved;
  cfmakeraw(&tty.raw);
  tty.raw.c_cc[VMIN] = 1;
  tty.raw.c_cc[VTIME] = 0;
  InstallSignals();
  TakesAltMode();
  EnterRaw();
  return true;
}

void TtyClose() {
  if (tty.fd < 0) return;
  RestoreTerminal();
  RemoveSignals();
  if (tty.ownFd) close(tty.fd);
  tty.fd = tty.outFd = -1;
  close(tty.wakePipe[0]);
  close(tty.wakePipe[1]);
  tty.wakePipe[0] = tty.wakePipe[1] = -1;
}

int TtyDescriptor() { return tty.fd; }

void TtyWrite(const std::string& bytes) { WriteAll(bytes.data(), bytes.size()); }

void TtySetRestore(const std::string& bytes, const std::string& afterSignal) {
  static constexpr std::string_view LeaveModes = "\x1b[?1036l\x1b[?1036r";
  // CAN first: it ends any escape sequence a signal may have cut short. The
  // modes go before the cursor is placed, so the cursor has the last word.
  std::string all = "\x18";
  if (TakesAltMode()) all += LeaveModes;
  all += bytes;
  if (all.size() > sizeof(tty.restore)) return;
  tty.restoreLength = 0;
  std::memcpy(tty.restore, all.data(), all.size());
  tty.restoreLength = static_cast<sig_atomic_t>(all.size());
  tty.afterSignalLength = 0;
  if (afterSignal.size() > sizeof(tty.afterSignal)) return;
  std::memcpy(tty.afterSignal, afterSignal.data(), afterSignal.size());
  tty.afterSignalLength = static_cast<sig_atomic_t>(afterSignal.size());
}

int TtyRead(std::uint8_t* buffer, std::size_t size, int timeoutMs) {
  if (tty.fd < 0) return -2;
  if (tty.resized || tty.resumed) return -1;
  pollfd fds[2] = {{tty.fd, POLLIN, 0}, {tty.wakePipe[0], POLLIN, 0}};
  int ready = 0;
  for (int left = timeoutMs;;) {
    // A terminal that is not ours to control sends no SIGWINCH: its size is watched instead.
    int slice = !tty.ownFd && (left < 0 || left > SizeCheckMs) ? SizeCheckMs : left;
    ready = poll(fds, 2, slice);
    if (ready != 0 || slice == left) break;
    if (SizeChanged()) {
      tty.resized = 1;
      return -1;
    }
    if (left > 0) left -= slice;
  }
  if (ready < 0) return errno == EINTR ? -1 : -2;
  if (ready == 0) return 0;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(tty.wakePipe[0], drain, sizeof(drain)) > 0) {
    }
    return -1;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    ssize_t n = read(tty.fd, buffer, size);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
    return -2;
  }
  return 0;
}

int TtySuspendByte() {
  if (tty.fd < 0 || !(tty.saved.c_lflag & ISIG) || tty.saved.c_cc[VSUSP] == _POSIX_VDISABLE) return -1;
  return tty.saved.c_cc[VSUSP];
}

bool TtySuspend() {
  if (!ShellCanResume()) return false;
  kill(0, SIGTSTP);  // the whole job, as the terminal would stop it
  return true;
}

void TtyTakeEvents(bool& resized, bool& resumed) {
  resized = tty.resized != 0;
  resumed = tty.resumed != 0;
  tty.resized = 0;
  tty.resumed = 0;
}

void TtySize(int& columns, int& rows) {
  columns = 80;
  rows = 25;
  winsize ws{};
  if (tty.fd >= 0 && ioctl(tty.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  }
}

std::string TtyDevice() {
  struct stat st {};
  if (tty.fd < 0 || fstat(tty.fd, &st) != 0 || !S_ISCHR(st.st_mode)) return "";
  return std::to_string(major(st.st_rdev)) + "-" + std::to_string(minor(st.st_rdev));
}

TerminalFacts ReadFacts(int columns, int rows) {
  TerminalFacts facts;
  facts.columns = columns;
  facts.rows = rows;
  const char* noColour = std::getenv("NO_COLOR");
  bool colourWanted = noColour == nullptr || *noColour == '\0';
  int colours = 8;
  bool known = LoadTerminfo();
  if (known) {
    colours = TerminfoNumber("colors");
    facts.backColourErase = TerminfoFlag("bce");
    facts.scrollRegion = HasString("csr");
    facts.scrollCommands = HasString("indn") && HasString("rin");
    facts.eraseCharacters = HasString("ech");
  } else {
    facts.scrollCommands = false;  // plain VT100 moves only
  }
  const LocaleCharset& charset = UserCharset();
  facts.utf8 = charset.kind == CharsetKind::Utf8;
  if (charset.kind == CharsetKind::SingleByte) facts.localeBytes = charset.byteOfCode;
  if (!facts.utf8 && known) ReadLineDrawing(facts);
  const char* term = std::getenv("TERM");
  facts.cursorShapes = term == nullptr || std::strncmp(term, "linux", 5) != 0;
  if (!colourWanted || colours < 8) {
    facts.mode = ColourMode::Monochrome;
  } else if (EnvironmentSays("COLORTERM", {"truecolor", "24bit"})) {
    facts.mode = ColourMode::TrueColour;
  } else if (colours >= 256) {
    facts.mode = ColourMode::Palette256;
  } else if (colours < 16 && known) {
    facts.mode = ColourMode::Ansi8;
  } else {
    facts.mode = ColourMode::Ansi16;
  }
  return facts;
}

std::vector<KeyString> TerminfoKeys() {
  std::vector<KeyString> keys;
  if (!LoadTerminfo()) return keys;
  for (std::size_t i = 0; i < KeyCapabilityCount; ++i) {
    const KeyCapability& k = KeyCapabilities[i];
    const char* s = TerminfoString(k.name);
    if (s == nullptr || s[0] != '\x1b') continue;
    keys.push_back({s, {0, k.scanCode}});
  }
  return keys;
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace terminal
