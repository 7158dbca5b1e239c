// The real PIMO in tmux: a print job is done only when its bytes went
// somewhere. A file is opened for each job, a reader that takes bytes slowly is
// never off-line, one key after the printer is back goes on, a PDF that cannot
// be written is printer trouble, and the causes are told on stderr at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

const std::string JobComplete = "Print Job Complete!  When Ready To Proceed...";
const std::string ClientList =
    printtest::ListPage(1, {printtest::ListEntry("Abc", "Hij", "M"), printtest::ListEntry("Klm", "Defg", "F")});

using Pimo = pimotmux::PrintingPimo;

TEST(PrinterTargetsInTmux, AFileIsOpenedForEachJob) {
  testdir::Scope out;
  const std::string target = out.path + "/lpt1.prn", moved = out.path + "/moved.prn";
  Pimo pimo(target);
  pimo.PrintClientList();
  pimo.FinishJob();
  ASSERT_EQ(std::rename(target.c_str(), moved.c_str()), 0);
  pimo.PrintClientList();
  pimo.FinishJob();
  EXPECT_EQ(testdir::ReadFile(moved), ClientList) << "a moved file gets no more bytes";
  EXPECT_EQ(testdir::ReadFile(target), ClientList) << "the next job makes the file anew";
  ASSERT_EQ(unlink(target.c_str()), 0);
  pimo.PrintClientList();
  pimo.FinishJob();
  EXPECT_EQ(testdir::ReadFile(target), ClientList) << "a deleted file is made again";
  EXPECT_EQ(pimo.Leave(), "");
}

// A report of about 11 KB, more than the one-page pipe below holds.
void WriteReportOfElevenKilobytes() {
  reportdata::WriteEmptyFragments();
  std::vector<std::string> lines;
  for (int i = 0; i < 160; ++i)
    lines.push_back("Line " + std::to_string(i) + " of the report, long enough to fill most of a row.");
  testdir::WriteFile("23-1.Typ", testdir::CrLf(lines));
  testdir::WriteFile("Header.Dat", testdir::CrLf({"PIMO report on $F2 $L2"}));
}

// Waits until the text is no longer on the page; false when it stays.
bool WaitUntilGone(tmux::TmuxSession& s, const std::string& text) {
  return testwait::Until([&] { return tmux::TmuxScreen(s).find(text) == std::string::npos; });
}

// Reads a FIFO with a one-page pipe slowly: 64 bytes, then a pause of 20 ms
// (about 3 KB/s). The pipe is then always full when the program writes, and
// the page is only freed once wholly read, so the program's writes are refused
// for more than a second at a time while the reader takes bytes all along.
// Each read that took bytes is stamped before and after, so that the test can
// tell whether the reader itself went a second without taking any (a loaded
// machine may leave its thread unscheduled that long).
struct SlowReader {
  int fd = -1;
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::string got;
  std::vector<std::pair<long long, long long>> reads;  // when each read that took bytes began and ended
  std::thread thread;
  explicit SlowReader(int readFd) : fd(readFd), thread([this] { Run(); }) {}
  ~SlowReader() {
    done = true;
    thread.join();
  }
  void Run() {
    char buffer[64];
    {
      std::lock_guard<std::mutex> lock(mutex);
      long long now = testwait::NowMs();
      reads.emplace_back(now, now);
    }
    while (!done) {
      long long before = testwait::NowMs();
      ssize_t n = read(fd, buffer, sizeof buffer);
      long long after = testwait::NowMs();
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex);
        got.append(buffer, static_cast<std::size_t>(n));
        reads.emplace_back(before, after);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string Got() {
    std::lock_guard<std::mutex> lock(mutex);
    return got;
  }
  // Whether there may have been a second (less a little for the two clocks'
  // rounding) in which the reader took no byte: only then may the program
  // rightly find the printer off-line.
  bool MayHaveStalledForASecond() {
    std::lock_guard<std::mutex> lock(mutex);
    const long long OffLineMs = 950;
    for (std::size_t i = 1; i < reads.size(); ++i)
      if (reads[i].second - reads[i - 1].first >= OffLineMs) return true;
    return testwait::NowMs() - reads.back().first >= OffLineMs;
  }
};

// No key is pressed while the job prints: had an error box come up while the
// reader took bytes, the test fails. A box is allowed only after the reader
// itself stalled for a second (its thread unscheduled on a loaded machine);
// one key then goes on, as for any printer that is back.
TEST(PrinterTargetsInTmux, AReaderThatTakesBytesSlowlyIsNeverOffLine) {
  testdir::Scope fifoDir;
  const std::string fifo = fifoDir.path + "/lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int readFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readFd, 0);
  ASSERT_GE(fcntl(readFd, F_SETPIPE_SZ, 4096), 0);
  // A writer end of the test's own keeps the reader from seeing an end between jobs.
  int keep = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(keep, 0);
  std::string printed;
  {
    SlowReader reader(readFd);
    Pimo pimo(fifo);
    WriteReportOfElevenKilobytes();
    Answer(pimo.s, "5");
    WaitFor(pimo.s, "Klm, Defg");
    tmux::TmuxKeys(pimo.s, {"Down"});
    tmux::TmuxKeys(pimo.s, {"Enter"});
    WaitFor(pimo.s, "To EXIT");
    tmux::TmuxText(pimo.s, "p");
    WaitFor(pimo.s, "Send Report To Printer ( Y / N ) :");
    Answer(pimo.s, "y");
    bool stalled = false;  // the reader's thread went a second unscheduled and a box came
    for (;;) {
      std::string screen;
      ASSERT_TRUE(testwait::Until([&] {
        screen = tmux::TmuxScreen(pimo.s);
        return screen.find(JobComplete) != std::string::npos || screen.find("PRINTER ERROR:") != std::string::npos;
      })) << screen;
      if (screen.find(JobComplete) != std::string::npos) break;
      ASSERT_TRUE(reader.MayHaveStalledForASecond()) << "off-line while the reader took bytes:\n" << screen;
      stalled = true;
      tmux::TmuxText(pimo.s, " ");
      ASSERT_TRUE(WaitUntilGone(pimo.s, "PRINTER ERROR:")) << tmux::TmuxScreen(pimo.s);
    }
    EXPECT_GT(reader.Got().size(), 4096u) << "the job outran the reader: the pipe never held it up";
    tmux::TmuxText(pimo.s, "x");
    WaitFor(pimo.s, "To EXIT");
    tmux::TmuxKeys(pimo.s, {"Enter"});
    std::string causes = pimo.Leave();
    if (!stalled) {
      EXPECT_EQ(causes, "");
    }
    testwait::Until([&] {
      int waiting = -1;
      return ioctl(readFd, FIONREAD, &waiting) != 0 || waiting == 0;
    });
    printed = reader.Got();
  }
  close(keep);
  close(readFd);
  EXPECT_GT(printed.size(), 10000u);
  EXPECT_NE(printed.find("Line 159 of"), std::string::npos);
  EXPECT_TRUE(printed.ends_with("\f\r\n"));
}

// A FIFO in the folder that nobody reads yet: the printer.
std::string LonelyFifo(const testdir::Scope& folder) {
  const std::string fifo = folder.path + "/lpt1";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  return fifo;
}

// The client list sent to a printer that takes nothing: the error box.
void ListIntoTrouble(Pimo& pimo) {
  pimo.PrintClientList();
  WaitFor(pimo.s, "Press Any Key When You Have Corrected The Problem");
}

// The reader comes right after the key: the retry that follows the key finds
// no reader yet, and still the job goes on once it comes, with no second key.
TEST(PrinterTargetsInTmux, OneKeyAfterThePrinterIsBackIsEnough) {
  testdir::Scope fifoDir;
  const std::string fifo = LonelyFifo(fifoDir);
  Pimo pimo(fifo);
  ListIntoTrouble(pimo);
  tmux::TmuxText(pimo.s, "x");
  // The box goes once the key is taken; the program is retrying now.
  ASSERT_TRUE(WaitUntilGone(pimo.s, "PRINTER ERROR:")) << tmux::TmuxScreen(pimo.s);
  int readFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readFd, 0);
  ASSERT_TRUE(tmux::TmuxWaitFor(pimo.s, JobComplete)) << tmux::TmuxScreen(pimo.s);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(readFd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  close(readFd);
  EXPECT_EQ(got, ClientList);
  tmux::TmuxText(pimo.s, "x");
  EXPECT_EQ(pimo.Leave(), "pimo: printer trouble: the FIFO " + fifo + " has no reader\n");
}

// Ended by a run-time error, PIMO still tells the printer trouble it met:
// after the report, once the terminal is back.
TEST(PrinterTargetsInTmux, TheTroubleIsToldAfterARunTimeErrorToo) {
  testdir::Scope fifoDir;
  const std::string fifo = LonelyFifo(fifoDir);
  Pimo pimo(fifo);
  ListIntoTrouble(pimo);
  pimo.Cancel();
  tmux::TmuxText(pimo.s, "x");
  WaitFor(pimo.s, "Exit PIMO Program");
  // The client file turns into a folder: the next list cannot read it.
  const std::string clients = pimo.dir.path + "/Pimo.Dat";
  ASSERT_TRUE(std::filesystem::remove(clients));
  ASSERT_TRUE(std::filesystem::create_directory(clients));
  Answer(pimo.s, "4");
  int status = -1;
  ASSERT_TRUE(tmux::TmuxWaitExit(pimo.s, status)) << tmux::TmuxScreen(pimo.s);
  const std::string said = testdir::ReadFile(pimo.dir.path + "/stderr");
  EXPECT_TRUE(said.starts_with("Runtime error ")) << said;
  EXPECT_TRUE(said.ends_with("\npimo: printer trouble: the FIFO " + fifo + " has no reader\n")) << said;
}

// A PDF whose folder went away while PIMO ran: the error box, and the job is
// written once the folder is back; then the cause on stderr.
TEST(PrinterTargetsInTmux, APdfThatCannotBeWrittenIsPrinterTrouble) {
  testdir::Scope out;
  const std::string folder = out.path + "/reports", pdf = folder + "/list.pdf";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  Pimo pimo(pdf);
  std::filesystem::remove(folder);
  pimo.PrintClientList();
  WaitFor(pimo.s, "Press Any Key When You Have Corrected The Problem");
  EXPECT_NE(tmux::TmuxScreen(pimo.s).find("100 Percent Printed"), std::string::npos);
  EXPECT_EQ(tmux::TmuxScreen(pimo.s).find("Print Job Complete!"), std::string::npos);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  tmux::TmuxText(pimo.s, "x");
  pimo.FinishJob();
  EXPECT_TRUE(testdir::ReadFile(pdf).starts_with("%PDF"));
  EXPECT_EQ(pimo.Leave(),
            "pimo: printer trouble: the PDF file " + pdf + " cannot be written: No such file or directory\n");
}

// A full disk under the PDF: out of paper; ESC and Y cancel the job, which is
// then not reported complete, and nothing is left on the disk.
TEST(PrinterTargetsInTmux, APdfOnAFullDiskIsOutOfPaperAndCanBeCanceled) {
  testdir::Scope disk;
  if (mount("tmpfs", disk.path.c_str(), "tmpfs", 0, "size=64k") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "cannot mount a small tmpfs";
    GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
  }
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk.path};
  Pimo pimo(disk.path + "/list.pdf");
  ASSERT_NE(std::system(("head -c 1M /dev/zero > '" + disk.path + "/filler' 2>/dev/null").c_str()), 0);
  pimo.PrintClientList();
  WaitFor(pimo.s, "Press Any Key When You Have Corrected The Problem");
  EXPECT_NE(tmux::TmuxScreen(pimo.s).find("Out Of Paper"), std::string::npos) << tmux::TmuxScreen(pimo.s);
  tmux::TmuxKeys(pimo.s, {"Escape"});
  WaitFor(pimo.s, "Cancel Print Job ( Y/N )?");
  Answer(pimo.s, "y");
  WaitFor(pimo.s, "PRINT JOB Canceled At User's Request!");
  EXPECT_EQ(tmux::TmuxScreen(pimo.s).find("Print Job Complete!"), std::string::npos);
  tmux::TmuxText(pimo.s, "x");
  std::string err = pimo.Leave();
  EXPECT_EQ(err, "pimo: printer trouble: the PDF file " + disk.path +
                     "/list.pdf cannot be written: No space left on device\n");
  EXPECT_FALSE(std::filesystem::exists(disk.path + "/list.pdf"));
}

}  // namespace
