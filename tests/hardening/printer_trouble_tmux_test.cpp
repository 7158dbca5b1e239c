// The real PIMO in tmux printing to targets that take no bytes: a FIFO without
// a reader, a full disk, /dev/full, no printer at all. The monitor says what is
// wrong with the usual error box, a cancel always goes back to the program, and
// once the target takes bytes again the job goes on with nothing lost or doubled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/terminal/colours.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

namespace tmux = tmux_test;

void WaitFor(tmux::TmuxSession& s, const std::string& text) {
  ASSERT_TRUE(tmux::TmuxWaitFor(s, text)) << tmux::TmuxScreen(s);
}

void Answer(tmux::TmuxSession& s, const std::string& key) {
  tmux::TmuxText(s, key);
  tmux::TmuxKeys(s, {"Enter"});
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

struct Pimo {
  testdir::Scope dir;
  tmux::TmuxSession s;
  explicit Pimo(const std::string& printer) {
    reportdata::WriteOwnerAndTwoClients();
    tmux::TmuxOptions options;
    options.directory = dir.path;
    options.environment = {{"PIMO_PRINTER", printer}};
    EXPECT_TRUE(tmux::TmuxStart(s, PIMO_BINARY_DIR "/pimo; echo $? > status", options));
    WaitFor(s, "Your Choice :");
  }
  void PrintClientList() {
    Answer(s, "4");
    WaitFor(s, "Send Report To Printer ( Y / N ) :");
    Answer(s, "y");
  }
  void Cancel() {
    tmux::TmuxKeys(s, {"Escape"});
    WaitFor(s, "Cancel Print Job ( Y/N )?");
    Answer(s, "y");
    WaitFor(s, "PRINT JOB Canceled At User's Request!");
  }
  // Back in the main menu, and out with exit code 0.
  void Leave() {
    WaitFor(s, "Exit PIMO Program");
    Answer(s, "e");
    int status = -1;
    ASSERT_TRUE(tmux::TmuxWaitExit(s, status)) << tmux::TmuxScreen(s);
    EXPECT_EQ(testdir::ReadFile(dir.path + "/status"), "0\n");
  }
};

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

  std::string reader = "cat '" + fifo + "' > '" + fifoDir.path + "/got.part' && mv '" + fifoDir.path +
                       "/got.part' '" + fifoDir.path + "/got' &";
  ASSERT_EQ(std::system(reader.c_str()), 0);
  // The retry must find the reader there. A writer end of our own opens only
  // once it is, and held open it keeps the reader from seeing the end of the
  // data before the program has written.
  int held = -1;
  for (int i = 0; i < 1000 && (held = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0; ++i) Pause(20);
  ASSERT_GE(held, 0) << "the reader never opened the FIFO";
  tmux::TmuxText(pimo.s, "x");
  WaitFor(pimo.s, "Print Job Complete!  When Ready To Proceed...");
  close(held);
  tmux::TmuxText(pimo.s, "x");
  pimo.Leave();
  for (int i = 0; i < 1000 && access((fifoDir.path + "/got").c_str(), F_OK) != 0; ++i) Pause(20);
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
  if (mount("tmpfs", disk.path.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs";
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
  WaitFor(pimo.s, "To EXIT");
  Pause(300);
  EXPECT_EQ(tmux::TmuxScreen(pimo.s).find("Send Report To Printer"), std::string::npos) << tmux::TmuxScreen(pimo.s);
  tmux::TmuxKeys(pimo.s, {"Enter"});
  pimo.Leave();
}

}  // namespace
