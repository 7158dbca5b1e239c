// CUPS queues as the printer, against a print server of the test's own whose
// backend copies each job into a folder and can report the paper out.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/printer/page_layout.h"
#include "platform/printer/printer_port.h"
#include "platform/printer/test_seam.h"
#include "tests/support/env_guard.h"
#include "tests/support/missing_part.h"
#include "tests/support/pdf_text.h"
#include "tests/support/printer_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using namespace printer_test;
namespace pp = printer_port;
using Clock = std::chrono::steady_clock;

class Cups : public testing::Test {
 protected:
  testdir::Folder dir{std::filesystem::perms(0755)};  // the print server reads it
  testenv::Guard env;
  int serverPid = -1;

  void SetUp() override {
    std::string script = std::string(PIMO_SOURCE_DIR) + "/tests/platform/printer/private_cupsd.sh ";
    if (!Run("timeout 120 " + script + "prepare " + dir.path.string()))
      SKIP_FOR_MISSING_PART("no print server here (cupsd, lpadmin)");
    env.Set("CUPS_SERVER", dir / "run/cups.sock");
    serverPid = StartServer();
    if (serverPid < 0) SKIP_FOR_MISSING_PART("cupsd cannot be started here");
    if (!Run("timeout 120 " + script + "queues " + dir.path.string())) {
      StopServer();
      SKIP_FOR_MISSING_PART("the print server did not come up: " << ReadFile(dir / "log/error_log")
                                                                 << ReadFile(dir / "log/cupsd.out")
                                                                 << ReadFile(dir / "log/lpadmin.out"));
    }
    env.Set("HOME", dir.path.string());  // no lpoptions of the user
    env.Set("LPDEST", std::nullopt);
    env.Set("PRINTER", std::nullopt);
    env.Set("PAPERSIZE", "letter");
  }

  void TearDown() override {
    pp::Close();
    StopServer();
  }

  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  // cupsd in the foreground as our child, so that we reap it.
  int StartServer() {
    std::string conf = dir / "etc/cupsd.conf";
    std::string files = dir / "etc/cups-files.conf";
    std::string log = dir / "log/cupsd.out";
    pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    _exit(127);
  }

  // The server and its spool are thrown away, so there is nothing to shut down cleanly.
  void StopServer() {
    if (serverPid <= 0) return;
    kill(serverPid, SIGKILL);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
  }

  void OpenWith(const std::optional<std::string>& value) {
    env.Set("PIMO_PRINTER", value);
    pp::Open();
  }

  void PrintJob(const std::string& bytes, bool canceled = false) {
    for (char c : bytes) ASSERT_TRUE(pp::Write(static_cast<std::uint8_t>(c)));
    EXPECT_TRUE(pp::EndJob(canceled));
  }

  // The job files the backend wrote, in job order.
  std::vector<std::string> JobFiles() {
    std::vector<std::pair<int, std::string>> jobs;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "out")) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("job-") && name.ends_with(".bin"))
        jobs.emplace_back(std::stoi(name.substr(4)), entry.path());
    }
    std::sort(jobs.begin(), jobs.end());
    std::vector<std::string> paths;
    for (auto& job : jobs) paths.push_back(job.second);
    return paths;
  }

  std::vector<std::string> WaitForJobFiles(std::size_t count) {
    testwait::Until([&] { return JobFiles().size() >= count; });
    return JobFiles();
  }

  // Polls the port until it reports the status.
  bool WaitForStatus(std::uint8_t wanted) {
    return testwait::Until([&] { return pp::Status() == wanted; });
  }

  // How many requests of an operation the server has logged.
  int Logged(const std::string& operation) {
    int count = 0;
    for (const std::string& line : SplitLines(ReadFile(dir / "log/access_log")))
      count += line.find(operation) != std::string::npos;
    return count;
  }

  // The server logs a request once it has answered it, so the log may lag
  // behind what a client has seen. A request of our own that the server has
  // logged came after every earlier one was answered and logged: then the log
  // is whole up to here.
  void WaitUntilLogged() {
    int before = Logged("CUPS-Get-Default");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    ippDelete(response);
    ASSERT_TRUE(testwait::Until([&] { return Logged("CUPS-Get-Default") > before; }))
        << ReadFile(dir / "log/access_log");
  }

  int JobsOnServer(const char* queue) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
  }

  void Admin(const std::string& command) { ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0); }
};

std::string ThreePages() { return "first page\r\n\fsecond page\r\n\f\r\n\r\n  third page\r\n"; }

TEST_F(Cups, EachPrintJobArrivesAsOneRenderedJob) {
  OpenWith("cups:cappdf");
  EXPECT_EQ(pp::test_seam::CurrentKind(), pp::Kind::Cups);
  EXPECT_EQ(pp::test_seam::Describe(), "cups:cappdf");
  EXPECT_EQ(pp::Status(), 144);
  PrintJob(ThreePages());
  PrintJob("a list\r\n\f\r\n");
  auto files = WaitForJobFiles(2);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(ReadFile(files[0]).starts_with("%PDF"));
  EXPECT_EQ(PdfPageCount(files[0]), 3);
  EXPECT_EQ(PdfPageSize(files[0]), "612 x 792 pts (letter)");
  EXPECT_EQ(PdfPageTexts(files[0]),
            (std::vector<std::vector<std::string>>{{"first page"}, {"second page"}, {"  third page"}}));
  EXPECT_EQ(PdfPageCount(files[1]), 1);
  EXPECT_EQ(JobsOnServer("cappdf"), 2);
}

TEST_F(Cups, DefaultDestinationAndRawQueue) {
  if (std::filesystem::exists("/dev/usb/lp0") || std::filesystem::exists("/dev/lp0"))
    GTEST_SKIP() << "this machine has a line printer device, which comes first";
  OpenWith(std::nullopt);
  EXPECT_EQ(pp::test_seam::Describe(), "cups:cap");
  std::string bytes = std::string("raw \xB1\xDB line\r\n\f", 15);
  PrintJob(bytes);
  auto files = WaitForJobFiles(1);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFile(files[0]), bytes);  // a raw queue gets the bytes unchanged

  env.Set("LPDEST", "cappdf");
  OpenWith("cups");
  EXPECT_EQ(pp::test_seam::Describe(), "cups:cappdf");
}

TEST_F(Cups, PaperOutReportedByTheBackendShowsAndClears) {
  OpenWith("cups:cap");
  WriteFile(dir / "out/fault", "");
  PrintJob("while out of paper\r\n");
  EXPECT_TRUE(WaitForStatus(56));
  std::filesystem::remove(dir / "out/fault");
  EXPECT_TRUE(WaitForStatus(144));
  EXPECT_EQ(WaitForJobFiles(1).size(), 1u);
}

TEST_F(Cups, FaultLeftOnAnIdleQueueDoesNotHoldPrintingUp) {
  OpenWith("cups:cap");
  WriteFile(dir / "out/stale", "");
  PrintJob("first\r\n");
  ASSERT_EQ(WaitForJobFiles(1).size(), 1u);
  bool left = testwait::Until([&] {
    std::string queue = RunCommand("lpoptions -p cap");
    return queue.find("printer-state=3") != std::string::npos &&
           queue.find("printer-state-reasons=media-empty-error") != std::string::npos;
  });
  ASSERT_TRUE(left) << "the backend's report did not stay on the queue";
  EXPECT_TRUE(WaitForStatus(144));
}

TEST_F(Cups, StoppedOrRejectingQueueIsOffLine) {
  OpenWith("cups:cap");
  EXPECT_EQ(pp::Status(), 144);
  Admin("cupsdisable cap");
  EXPECT_TRUE(WaitForStatus(8));
  Admin("cupsenable cap");
  EXPECT_TRUE(WaitForStatus(144));
  Admin("cupsreject cap");
  EXPECT_TRUE(WaitForStatus(8));
  Admin("cupsaccept cap");
  EXPECT_TRUE(WaitForStatus(144));
}

// Each says why once the error box has shown it.
TEST_F(Cups, MissingQueueOrServerIsSwitchedOff) {
  pp::test_seam::ForgetTroubleReport();
  OpenWith("cups:nosuchqueue");
  EXPECT_EQ(pp::Status(), 200);
  pp::NoteTroubleShown();
  OpenWith("cups:cap");
  EXPECT_EQ(pp::Status(), 144);
  StopServer();
  EXPECT_TRUE(WaitForStatus(200));
  pp::NoteTroubleShown();
  for (char c : std::string("lost\r\n")) pp::Write(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(pp::EndJob(false));
  ASSERT_EQ(pp::TroubleReport().size(), 2u);
  EXPECT_EQ(pp::TroubleReport()[0], "the CUPS queue nosuchqueue does not exist");
  EXPECT_EQ(pp::TroubleReport()[1], "the CUPS scheduler at " + (dir / "run/cups.sock") + " does not answer");
}

TEST_F(Cups, CanceledJobSendsNothing) {
  OpenWith("cups:cap");
  PrintJob("canceled half\r\n", true);
  PrintJob("kept\r\n");
  ASSERT_EQ(WaitForJobFiles(1).size(), 1u);
  EXPECT_EQ(ReadFile(JobFiles()[0]), "kept\r\n");
  EXPECT_EQ(JobsOnServer("cap"), 1);
}

// The bound is on the requests, from below on the time between them: a slow
// machine only makes the loop ask fewer times than its time allows.
TEST_F(Cups, QueueIsAskedAtMostEveryTwoHundredMilliseconds) {
  OpenWith("cups:cap");
  ASSERT_NO_FATAL_FAILURE(WaitUntilLogged());
  int before = Logged("Get-Printer-Attributes");
  auto start = Clock::now();
  int calls = 0;
  while (Clock::now() - start < std::chrono::milliseconds(500)) {
    pp::Status();
    ++calls;
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  ASSERT_NO_FATAL_FAILURE(WaitUntilLogged());
  int requests = Logged("Get-Printer-Attributes") - before;
  EXPECT_GE(requests, 1);
  EXPECT_LE(requests, elapsed / 200 + 2) << calls << " status reads";
}

}  // namespace
