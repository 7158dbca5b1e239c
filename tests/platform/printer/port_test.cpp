// Choosing the printer from PIMO_PRINTER, and the file, FIFO, device and
// no-printer back ends as the printing code meets them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "platform/printer/printer_port.h"
#include "platform/printer/test_seam.h"
#include "tests/support/env_guard.h"
#include "tests/support/printer_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace printer_test;
namespace pp = printer_port;

// Opens the port on whatever printer a test names and closes it again after the test. TearDown
// runs before the members are destroyed, so a job finished by Close still finds the test's folder
// and environment.
class Port : public testing::Test {
 protected:
  testdir::Folder dir;
  testenv::Guard env;
  void TearDown() override { pp::Close(); }
  // The variable has to be set before Open, which chooses the back end from it; nullopt leaves it
  // unset. Loops call this again without a Close in between.
  void OpenWith(const std::optional<std::string>& value) {
    env.Set("PIMO_PRINTER", value);
    pp::Open();
  }
  // Writes every byte; the number that went out.
  int Send(const std::string& bytes) {
    int sent = 0;
    // Each success adds 1 and each failure 0, and a failed byte does not stop the rest.
    for (char c : bytes) sent += pp::Write(static_cast<std::uint8_t>(c));
    return sent;
  }
};

// The length 10 keeps the zero byte and the form feed after it; without it the string would end
// after 8 bytes. With the 80 times x the stream has 90 bytes.
const std::string Stream = std::string("Line\r\n\xB1\xDB\0\x0c", 10) + std::string(80, 'x');

TEST_F(Port, NewPathBecomesAFileWithTheBytesExactly) {
  OpenWith(dir / "out.prn");
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::File);
  // Opening alone creates the file, before any byte is written.
  EXPECT_TRUE(std::filesystem::exists(dir / "out.prn"));
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_EQ(Send(Stream), static_cast<int>(Stream.size()));
  EXPECT_EQ(pp::TakeIoResult(), 0);
  EXPECT_TRUE(pp::EndJob(false));
  EXPECT_EQ(ReadFile(dir / "out.prn"), Stream);
}

TEST_F(Port, ExistingFileIsAppendedTo) {
  WriteFile(dir / "out.prn", "earlier\r\n");
  OpenWith(dir / "out.prn");
  Send("more");
  // Read with neither EndJob nor Close before it, so a written byte must reach the file at once.
  EXPECT_EQ(ReadFile(dir / "out.prn"), "earlier\r\nmore");
}

TEST_F(Port, FifoWithAReaderGetsTheBytes) {
  std::string fifo = dir / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, and the writer is opened later on the
  // same thread.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OpenWith(fifo);
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::File);
  EXPECT_EQ(Send(Stream), static_cast<int>(Stream.size()));
  // Ten bytes longer than the stream, so that surplus output would show up in the comparison.
  std::string got(Stream.size() + 10, '\0');
  ssize_t n = read(reader, got.data(), got.size());
  // A failed read returns -1 and leaves an empty string, which then fails the comparison.
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(got, Stream);
  close(reader);
}

TEST_F(Port, FifoWithoutAReaderFailsWritesAndRecovers) {
  std::string fifo = dir / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  OpenWith(fifo);
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_FALSE(pp::Write('A'));  // returns at once instead of waiting for a reader
  EXPECT_NE(pp::TakeIoResult(), 0);
  EXPECT_EQ(pp::TakeIoResult(), 0);  // read and cleared

  // The port is not opened again: a reader that turns up later is enough for the next write to
  // succeed.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(pp::Write('B'));
  EXPECT_EQ(pp::TakeIoResult(), 0);
  char got = 0;
  EXPECT_EQ(read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'B');
  close(reader);
  // The reader went away: a failed write, and no signal ends the program.
  EXPECT_FALSE(pp::Write('C'));
  EXPECT_NE(pp::TakeIoResult(), 0);
}

TEST_F(Port, OtherCharacterDeviceTakesTheBytes) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw;
  tcgetattr(slave, &raw);
  // Raw mode turns off the terminal's output processing, which could otherwise change line ends on
  // their way to the master side.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  OpenWith(ttyname(slave));
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::Device);
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_EQ(Send(Stream), static_cast<int>(Stream.size()));
  std::string got;
  char buffer[256];
  // The bytes may arrive in several pieces, so reading goes on until all are there; a second
  // without data or a failed read ends the loop.
  for (int tries = 0; got.size() < Stream.size() && tries < 100; ++tries) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 1000) != 1) break;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, Stream);
  // Closes the port while the terminal still exists. TearDown calls Close again, so a second call
  // has to be harmless.
  pp::Close();
  close(slave);
  close(master);
}

TEST_F(Port, MissingDeviceIsSwitchedOff) {
  OpenWith("/dev/pimo-no-such-printer");
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::Device);
  // A missing path under /dev is not created as a file, unlike a new path in an ordinary folder.
  EXPECT_FALSE(std::filesystem::exists("/dev/pimo-no-such-printer"));
  EXPECT_EQ(pp::Status(), 200);
  EXPECT_FALSE(pp::Write('A'));
  EXPECT_EQ(pp::TakeIoResult(), pp::IoWriteFault);
}

TEST_F(Port, UnusablePathMeansNoPrinter) {
  // The three paths are a folder itself, and a plain file and a PDF whose folder does not exist.
  for (const std::string& path : {dir.path.string(), dir / "missing-folder/out.prn", dir / "missing-folder/out.pdf"}) {
    OpenWith(path);
    EXPECT_EQ(pp::Status(), 200) << path;
    EXPECT_FALSE(pp::Write('A')) << path;
    EXPECT_NE(pp::TakeIoResult(), 0) << path;
  }
}

TEST_F(Port, UnsetWithoutDeviceOrPrintServerMeansNoPrinter) {
  if (std::filesystem::exists("/dev/usb/lp0") || std::filesystem::exists("/dev/lp0"))
    GTEST_SKIP() << "this machine has a line printer device";
  // Points CUPS at a socket that does not exist, so a print server running on the machine cannot
  // change the result.
  env.Set("CUPS_SERVER", dir / "no-server.sock");
  OpenWith(std::nullopt);
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::None);
  EXPECT_EQ(pp::test_seam::Describe(), "none");
  EXPECT_EQ(pp::Status(), 200);
  EXPECT_FALSE(pp::Write('A'));
  EXPECT_EQ(pp::TakeIoResult(), pp::IoWriteFault);
  // With no bytes accepted there is nothing to deliver, so ending the job succeeds.
  EXPECT_TRUE(pp::EndJob(false));
}

TEST_F(Port, CupsWithoutAServerIsSwitchedOff) {
  env.Set("CUPS_SERVER", dir / "no-server.sock");
  for (const char* value : {"cups", "cups:somequeue"}) {
    OpenWith(value);
    EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::Cups) << value;
    EXPECT_EQ(pp::Status(), 200) << value;
    // The byte is accepted although the status is 200: this back end reports the failure at
    // EndJob, where the missing device already refuses the byte.
    EXPECT_TRUE(pp::Write('A'));
    EXPECT_FALSE(pp::EndJob(false)) << value;  // the job could not be delivered
  }
}

// What the error box reports at the end: the cause the back end met, one line
// per distinct cause, whichever of the ways to it came first.
TEST_F(Port, TroubleShownKeepsItsCauseOnce) {
  // The report outlasts a change of printer, so it is emptied before and after this test to keep
  // other causes out.
  pp::test_seam::ForgetTroubleReport();
  env.Set("CUPS_SERVER", dir / "no-server.sock");
  const std::string gone = dir / "gone";  // there at the start, gone by the job
  struct Case {
    std::optional<std::string> printer;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"/dev/pimo-no-such-printer", "the device /dev/pimo-no-such-printer is not there"},
      {"cups:office", "the CUPS scheduler at " + (dir / "no-server.sock") + " does not answer"},
      {gone + "/lpt1.prn", "the file " + gone + "/lpt1.prn cannot be written: No such file or directory"},
      {"/dev/full", "the printer on /dev/full is out of paper"},
      {dir / "missing-folder/out.prn", "no printer is configured: PIMO_PRINTER names " +
                                           (dir / "missing-folder/out.prn") + ", a file that cannot be created"},
  };
  for (const Case& c : cases) {
    // The folder exists only while the port opens. That matters to the lpt1.prn case, which opens
    // normally and then loses its path before the first write.
    std::filesystem::create_directory(gone);
    OpenWith(c.printer);
    std::filesystem::remove_all(gone);
    // Two rounds for each of the five cases note trouble ten times, yet the report must hold five
    // lines, in the order of the cases.
    for (int twice = 0; twice < 2; ++twice) {
      pp::Status();
      pp::Write('A');
      pp::NoteTroubleShown();
    }
  }
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.cause);
  EXPECT_EQ(pp::TroubleReport(), expected);
  pp::test_seam::ForgetTroubleReport();
}

// A PDF that cannot be written at the end of its job reads as off-line (out
// of paper for a full disk) until the user has put it right; then the same job
// is written under the name it would have had.
TEST_F(Port, AnUndeliveredPdfIsTroubleUntilItIsWritten) {
  const std::string folder = dir / "reports";
  std::filesystem::create_directory(folder);
  OpenWith(folder + "/list.pdf");
  // This removes only an empty folder, which works because opening a PDF printer creates no file
  // yet.
  std::filesystem::remove(folder);
  Send("kept for the next try\r\n\f");
  EXPECT_FALSE(pp::EndJob(false));
  EXPECT_EQ(pp::Status(), pp::StatusOffLine);
  // Read twice because reading the status must not clear the trouble.
  EXPECT_EQ(pp::Status(), pp::StatusOffLine);
  pp::TroubleCorrected();
  EXPECT_EQ(pp::Status(), 144);
  // The correction cleared the status but the folder is still missing, so the kept job is tried
  // again and fails again.
  EXPECT_FALSE(pp::EndJob(false));
  std::filesystem::create_directory(folder);
  pp::TroubleCorrected();
  EXPECT_TRUE(pp::EndJob(false));
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_TRUE(ReadFile(folder + "/list.pdf").starts_with("%PDF"));
  // The failed tries must not use up a number, or the job would land in list-2.pdf.
  EXPECT_FALSE(std::filesystem::exists(folder + "/list-2.pdf"));
}

}  // namespace
