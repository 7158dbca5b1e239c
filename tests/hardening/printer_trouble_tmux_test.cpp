// The real PIMO in tmux printing to targets that take no bytes: a FIFO without
// a reader, a full disk, /dev/full, no printer at all, a FIFO or a pty whose
// reader stops part-way. The monitor says what is wrong with the usual error
// box, a cancel always goes back to the program, and once the target takes
// bytes again the job goes on with nothing lost or doubled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "platform/terminal/colours.h"
#include "tests/support/missing_part.h"
#include "tests/support/pause.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/print_fixture.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace {

namespace tmux = tmux_test;
using pimotmux::Answer;
using pimotmux::WaitFor;

using testpause::Pause;

// The row's text from a column on (both 1-based), as the terminal shows it.
std::string TextAt(tmux::TmuxSession& s, int column, int row, std::size_t length) {
  std::vector<std::string> lines = tmux::TmuxLines(s);
  if (row > static_cast<int>(lines.size())) return "";
  const std::string& line = lines[row - 1];
  return line.size() < static_cast<std::size_t>(column - 1) ? "" : line.substr(column - 1, length);
}

// A cell in PC attribute form as the 256-colour terminal shows it.
void ExpectAttribute(tmux::TmuxSession& s, int column, int row, int attribute) {
  auto cells = tmux::TmuxCells(s);
  const tmux::TmuxCell& cell = cells[row - 1][column - 1];
  EXPECT_EQ(cell.fg, terminal::Nearest256(attribute & 15)) << "column " << column << " row " << row;
  EXPECT_EQ(cell.bg, terminal::Nearest256(attribute >> 4)) << "column " << column << " row " << row;
}

using Pimo = pimotmux::PrintingPimo;

const std::string ClientList =
    printtest::ListPage(1, {printtest::ListEntry("Abc", "Hij", "M"), printtest::ListEntry("Klm", "Defg", "F")});

TEST(PrinterTroubleInTmux, AFifoWithoutAReaderIsOffLineUntilOneComes) {
  testdir::Scope fifoDir;
  std::string fifo = fifoDir.path + "/lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Pimo pimo(fifo);
  pimo.PrintClientList();
  WaitFor(pimo.s, "PRINTER ERROR:");
  EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Printer Off-Line   ");
  EXPECT_EQ(TextAt(pimo.s, 26, 17, 42), "2.  Your Printer Is Not Currently On-Line.");
  ExpectAttribute(pimo.s, 26, 17, 62);
  ExpectAttribute(pimo.s, 26, 16, 63);

  std::string reader = "cat '" + fifo + "' > '" + fifoDir.path + "/got.part' && mv '" + fifoDir.path + "/got.part' '" +
                       fifoDir.path + "/got' &";
  ASSERT_EQ(std::system(reader.c_str()), 0);
  // The retry must find the reader there. A writer end of our own opens only
  // once it is, and held open it keeps the reader from seeing the end of the
  // data before the program has written.
  int held = -1;
  testwait::Until([&] { return (held = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
  ASSERT_GE(held, 0) << "the reader never opened the FIFO";
  tmux::TmuxText(pimo.s, "x");
  WaitFor(pimo.s, "Print Job Complete!  When Ready To Proceed...");
  close(held);
  tmux::TmuxText(pimo.s, "x");
  pimo.Leave();
  testwait::ForFile(fifoDir.path + "/got");
  EXPECT_EQ(testdir::ReadFile(fifoDir.path + "/got"), ClientList);
}

TEST(PrinterTroubleInTmux, DevFullIsOutOfPaperAndACancelGoesBackToTheMenu) {
  Pimo pimo("/dev/full");
  pimo.PrintClientList();
  WaitFor(pimo.s, "PRINTER ERROR:");
  EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Out Of Paper       ");
  ExpectAttribute(pimo.s, 26, 16, 62);
  ExpectAttribute(pimo.s, 26, 17, 63);
  pimo.Cancel();
  EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Out Of Paper       ");
  tmux::TmuxText(pimo.s, "x");
  pimo.Leave();
}

TEST(PrinterTroubleInTmux, WithoutAPrinterTheCanceledJobKeepsItsTroubleInTheStatusField) {
  testdir::Scope notAPrinter;  // a directory is never printed to
  Pimo pimo(notAPrinter.path);
  pimo.PrintClientList();
  WaitFor(pimo.s, "PRINTER ERROR:");
  pimo.Cancel();
  EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Printer Power OFF! ") << tmux::TmuxScreen(pimo.s);
  tmux::TmuxText(pimo.s, "x");
  pimo.Leave();
}

// A full disk under a file: out of paper, and the job goes on once there is room.
TEST(PrinterTroubleInTmux, AFullDiskIsOutOfPaperUntilThereIsRoom) {
  testdir::Scope disk;
  if (mount("tmpfs", disk.path.c_str(), "tmpfs", 0, "size=64k") != 0)
    SKIP_FOR_MISSING_PART("cannot mount a small tmpfs");
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk.path};
  std::string target = disk.path + "/lpt1.prn";
  {
    Pimo pimo(target);
    ASSERT_NE(std::system(("head -c 1M /dev/zero > '" + disk.path + "/filler' 2>/dev/null").c_str()), 0);
    pimo.PrintClientList();
    WaitFor(pimo.s, "PRINTER ERROR:");
    EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Out Of Paper       ");
    ASSERT_EQ(unlink((disk.path + "/filler").c_str()), 0);
    tmux::TmuxText(pimo.s, "x");
    WaitFor(pimo.s, "Print Job Complete!  When Ready To Proceed...");
    tmux::TmuxText(pimo.s, "x");
    pimo.Leave();
  }
  EXPECT_EQ(testdir::ReadFile(target), ClientList);
}

// The viewer is back from its help screen and reads keys again.
bool HelpGone(tmux::TmuxSession& s) {
  return testwait::Until([&] {
    std::string screen = tmux::TmuxScreen(s);
    return screen.find("Report Viewer Help Screen") == std::string::npos && screen.find("To EXIT") != std::string::npos;
  });
}

// Dismissing the viewer's help with an arrow takes the whole key: Down's second
// code is not "P".
TEST(PrinterTroubleInTmux, AnArrowDismissesTheViewersHelpAndNothingElse) {
  testdir::Scope scratch;
  Pimo pimo(scratch.path + "/lpt1.prn");
  reportdata::WriteEmptyFragments();
  testdir::WriteFile("23-1.Typ", testdir::CrLf({"Dear $F1,", "", "this is what we know."}));
  Answer(pimo.s, "5");
  WaitFor(pimo.s, "Klm, Defg");
  tmux::TmuxKeys(pimo.s, {"Down"});
  tmux::TmuxKeys(pimo.s, {"Enter"});
  WaitFor(pimo.s, "To EXIT");
  tmux::TmuxKeys(pimo.s, {"BSpace"});
  WaitFor(pimo.s, "Report Viewer Help Screen");
  WaitFor(pimo.s, "Press Any Key To Continue");
  tmux::TmuxKeys(pimo.s, {"Down"});
  // The help rolls back from the bottom; its title goes last.
  ASSERT_TRUE(HelpGone(pimo.s)) << tmux::TmuxScreen(pimo.s);
  // The viewer takes keys in order: once the help key after Down has opened the
  // help again, whatever Down left behind has been read, and it asked nothing.
  tmux::TmuxKeys(pimo.s, {"BSpace"});
  WaitFor(pimo.s, "Report Viewer Help Screen");
  EXPECT_EQ(tmux::TmuxScreen(pimo.s).find("Send Report To Printer"), std::string::npos) << tmux::TmuxScreen(pimo.s);
  tmux::TmuxText(pimo.s, "x");
  ASSERT_TRUE(HelpGone(pimo.s)) << tmux::TmuxScreen(pimo.s);
  tmux::TmuxKeys(pimo.s, {"Enter"});
  pimo.Leave();
}

// A report of about 47 KB, more than a pipe or a pty holds: one paragraph of
// numbered words, so a lost, doubled or misplaced byte shows.
void WriteLongReport() {
  reportdata::WriteEmptyFragments();
  std::vector<std::string> lines;
  for (int i = 0; i < 700; ++i) {
    std::string line;
    for (int w = 0; w < 10; ++w) {
      char word[8];
      std::snprintf(word, sizeof word, "w%04d", i * 10 + w);
      if (w > 0) line += ' ';
      line += word;
    }
    lines.push_back(line);
  }
  testdir::WriteFile("23-1.Typ", testdir::CrLf(lines));
  testdir::WriteFile("Header.Dat", testdir::CrLf({"PIMO report on $F2 $L2", "for $F1 $L1"}));
}

const std::string JobComplete = "Print Job Complete!  When Ready To Proceed...";
constexpr int JobTimeoutMs = tmux::WaitBoundMs;

// The long report as a plain file receives it.
std::string LongReportPrintedIntoAFile() {
  testdir::Scope scratch;
  const std::string path = scratch.path + "/lpt1.prn";
  {
    Pimo pimo(path);
    WriteLongReport();
    pimo.OpenReport();
    pimo.PrintReport();
    EXPECT_TRUE(tmux::TmuxWaitFor(pimo.s, JobComplete, JobTimeoutMs)) << tmux::TmuxScreen(pimo.s);
    tmux::TmuxText(pimo.s, "x");
    WaitFor(pimo.s, "To EXIT");
    tmux::TmuxKeys(pimo.s, {"Enter"});
    pimo.Leave();
  }
  return testdir::ReadFile(path);
}

// Where two streams first differ, for a readable failure; npos when equal.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
  auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return ia == a.end() && ib == b.end() ? std::string::npos : static_cast<std::size_t>(ia - a.begin());
}

// The far end of the printer on a thread of its own: it reads what PIMO
// sends until it holds pauseAt bytes, then takes nothing more until it is
// told to go on, as a printer does that stops part-way.
struct StallingReader {
  static constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();
  int fd;
  std::atomic<std::size_t> pauseAt;
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::string got;
  std::atomic<bool> drainWanted{false};
  std::atomic<bool> drained{false};
  std::thread thread;

  StallingReader(int readFd, std::size_t firstPause) : fd(readFd), pauseAt(firstPause), thread([this] { Run(); }) {}
  ~StallingReader() {
    done = true;
    thread.join();
  }
  std::size_t Size() {
    std::lock_guard<std::mutex> lock(mutex);
    return got.size();
  }
  std::string Got() {
    std::lock_guard<std::mutex> lock(mutex);
    return got;
  }
  void Run() {
    char buffer[4096];
    while (!done) {
      std::size_t held = Size();
      std::size_t limit = pauseAt;
      pollfd p{fd, POLLIN, 0};
      if (held >= limit || poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) {
        // Here no byte read is still to be kept: with the line empty, all that
        // was sent has been taken.
        int waiting = -1;
        if (drainWanted && ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0) drained = true;
        Pause(5);  // also a FIFO that has no writer yet, which polls as hung up
        continue;
      }
      ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - held));
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex);
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void GoOn() { pauseAt = Never; }
  void PauseAfter(std::size_t total) { pauseAt = total; }
  // Reading again until the line is empty: what was held up is taken.
  bool Drain() {
    GoOn();
    drained = false;
    drainWanted = true;
    testwait::Until([&] { return drained.load(); });
    drainWanted = false;
    return drained;
  }
  bool WaitForBytes(std::size_t count) {
    return testwait::Until([&] { return Size() >= count; });
  }
};

// A printer target the test reads from: PIMO_PRINTER names path, the test
// reads readFd; keepFd is held for as long as the test runs.
struct StallTarget {
  std::string path;
  int readFd = -1;
  int keepFd = -1;
  ~StallTarget() {
    if (readFd >= 0) close(readFd);
    if (keepFd >= 0) close(keepFd);
  }
};

// A FIFO with a one-page pipe, its reading end open before PIMO starts.
void MakeFifoTarget(StallTarget& target, const std::string& folder) {
  target.path = folder + "/lpt1";
  ASSERT_EQ(mkfifo(target.path.c_str(), 0600), 0);
  target.readFd = open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(target.readFd, 0);
  ASSERT_GE(fcntl(target.readFd, F_SETPIPE_SZ, 4096), 0);
}

// A pty: PIMO prints to the slave, the test reads the master. The line is
// raw, as a serial printer's would be set up, so the bytes pass unchanged.
void MakePtyTarget(StallTarget& target) {
  target.readFd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(target.readFd, 0);
  ASSERT_EQ(grantpt(target.readFd), 0);
  ASSERT_EQ(unlockpt(target.readFd), 0);
  target.path = ptsname(target.readFd);
  target.keepFd = open(target.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(target.keepFd, 0);
  termios line;
  ASSERT_EQ(tcgetattr(target.keepFd, &line), 0);
  cfmakeraw(&line);
  ASSERT_EQ(tcsetattr(target.keepFd, TCSANOW, &line), 0);
}

struct StallCase {
  const char* name;
  bool pty;
  std::size_t readFirst;  // bytes of the first job read before the reader stops
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class PrinterStallInTmux : public ::testing::TestWithParam<StallCase> {};

// The first job stalls, shows the off-line state, and goes on once the reader
// does: the reader gets exactly what a plain file gets. The second job stalls
// part-way and is canceled: the program goes back to the viewer, and what the
// reader got is the start of the same stream.
TEST_P(PrinterStallInTmux, ShowsOffLineGoesOnWhenReadAgainAndCancelsCleanly) {
  const StallCase& c = GetParam();
  const std::string whole = LongReportPrintedIntoAFile();
  ASSERT_GT(whole.size(), 40000u);

  testdir::Scope targetDir;
  StallTarget target;
  if (c.pty) {
    ASSERT_NO_FATAL_FAILURE(MakePtyTarget(target));
  } else {
    ASSERT_NO_FATAL_FAILURE(MakeFifoTarget(target, targetDir.path));
  }
  StallingReader reader(target.readFd, c.readFirst);
  Pimo pimo(target.path);
  WriteLongReport();
  pimo.OpenReport();
  pimo.PrintReport();

  // Never stuck in a write: the trouble shows while the reader is away.
  ASSERT_TRUE(tmux::TmuxWaitFor(pimo.s, "PRINTER ERROR:")) << tmux::TmuxScreen(pimo.s);
  EXPECT_EQ(TextAt(pimo.s, 22, 7, 19), "Printer Off-Line   ");
  // The reader may still be on its way to where it stops; never past it.
  EXPECT_TRUE(reader.WaitForBytes(c.readFirst));
  EXPECT_EQ(reader.Size(), c.readFirst);
  ASSERT_TRUE(reader.Drain());
  tmux::TmuxText(pimo.s, "x");
  ASSERT_TRUE(tmux::TmuxWaitFor(pimo.s, JobComplete, JobTimeoutMs)) << tmux::TmuxScreen(pimo.s);
  EXPECT_TRUE(reader.WaitForBytes(whole.size()));
  ASSERT_TRUE(reader.Drain());
  std::string first = reader.Got();
  EXPECT_EQ(first.size(), whole.size());
  EXPECT_EQ(FirstDifference(first, whole), std::string::npos);

  tmux::TmuxText(pimo.s, "x");
  WaitFor(pimo.s, "To EXIT");
  const std::size_t secondStart = first.size();
  reader.PauseAfter(secondStart + 3000);
  pimo.PrintReport();
  ASSERT_TRUE(tmux::TmuxWaitFor(pimo.s, "PRINTER ERROR:")) << tmux::TmuxScreen(pimo.s);
  pimo.Cancel();
  tmux::TmuxText(pimo.s, "x");
  WaitFor(pimo.s, "To EXIT");
  ASSERT_TRUE(reader.Drain());
  std::string second = reader.Got().substr(secondStart);
  EXPECT_GT(second.size(), 3000u);
  EXPECT_LT(second.size(), whole.size());
  EXPECT_EQ(FirstDifference(second, whole.substr(0, second.size())), std::string::npos);
  tmux::TmuxKeys(pimo.s, {"Enter"});
  pimo.Leave();
}

INSTANTIATE_TEST_SUITE_P(Targets, PrinterStallInTmux,
                         ::testing::Values(StallCase{"FifoWhoseReaderStopsPartWay", false, 3000},
                                           StallCase{"PtyWhoseMasterNobodyReads", true, 0},
                                           StallCase{"PtyWhoseMasterStopsPartWay", true, 3000}),
                         [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

}  // namespace
