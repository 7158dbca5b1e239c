// PIMO in a real terminal: cairo and libcups come with the print module, which
// is loaded by the first job that prints to PDF or CUPS. Until then the process
// maps neither library and no print server hears from it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/missing_part.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_on_path.h"

namespace {

namespace tmux = tmux_test;
using pimotmux::Answer;
using pimotmux::WaitFor;

// A socket standing in for the print server: it only counts who calls.
struct FakePrintServer {
  int fd = -1;
  explicit FakePrintServer(const std::string& path) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~FakePrintServer() {
    if (fd >= 0) close(fd);
  }
  int Callers() {
    int count = 0;
    for (int client; (client = accept(fd, nullptr, nullptr)) >= 0; ++count) close(client);
    return count;
  }
};

// The memory map of the program: the pane's shell starts it, perhaps through a shell of its own.
std::string ProgramMaps(tmux::TmuxSession& s) {
  std::vector<int> pending{tmux::TmuxPanePid(s)};
  while (!pending.empty()) {
    const std::string proc = "/proc/" + std::to_string(pending.back());
    pending.pop_back();
    std::error_code error;
    if (std::filesystem::read_symlink(proc + "/exe", error).filename() == "pimo") {
      std::ifstream maps(proc + "/maps");
      std::ostringstream text;
      text << maps.rdbuf();
      return text.str();
    }
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
      std::ifstream children(task.path() / "children");
      for (int child; children >> child;) pending.push_back(child);
    }
  }
  return "";
}

bool Maps(const std::string& maps, const std::string& library) { return maps.find("/" + library) != std::string::npos; }

class PrintModuleJourney : public testing::Test {
 protected:
  void SetUp() override {
    if (!testtools::OnPath("tmux")) SKIP_FOR_MISSING_PART("tmux is not installed");
    clientfile::Write({records::MakeRecord("Ann", "Lee", "F", 23), records::MakeRecord("Hij", "Abc", "M", 41)});
  }
  testdir::Scope dir;
};

TEST_F(PrintModuleJourney, UntilAJobPrintsThereNoLibraryIsMappedAndNoServerAsked) {
  if (access("/dev/usb/lp0", F_OK) == 0 || access("/dev/lp0", F_OK) == 0)
    GTEST_SKIP() << "this machine has a line printer device, which comes first";
  const std::string socket = dir.path + "/cups.sock";
  FakePrintServer server(socket);
  ASSERT_GE(server.fd, 0);
  // Unset (the default printer) and a named queue alike.
  for (const char* printer : {"", "cups", "cups:office"}) {
    tmux::TmuxSession s;
    tmux::TmuxOptions options;
    options.directory = dir.path;
    options.environment = {{"CUPS_SERVER", socket}};
    if (*printer) options.environment.emplace_back("PIMO_PRINTER", printer);
    ASSERT_TRUE(
        tmux::TmuxStart(s, std::string(*printer ? "" : "unset PIMO_PRINTER; ") + PIMO_BINARY_DIR "/pimo", options));
    WaitFor(s, "Your Choice :");
    Answer(s, "5");  // the chooser and back: a session that never prints
    WaitFor(s, "Abc, Hij");
    tmux::TmuxKeys(s, {"Escape"});
    WaitFor(s, "Your Choice :");
    const std::string maps = ProgramMaps(s);
    ASSERT_FALSE(maps.empty()) << printer;
    EXPECT_FALSE(Maps(maps, "libcairo")) << printer;
    EXPECT_FALSE(Maps(maps, "libcups")) << printer;
    EXPECT_FALSE(Maps(maps, "pimo-print.so")) << printer;
    EXPECT_EQ(server.Callers(), 0) << printer;
    pimotmux::LeavePimo(s);
    EXPECT_EQ(server.Callers(), 0) << printer << ": leaving must not ask the server either";
  }
}

TEST_F(PrintModuleJourney, FirstPdfJobLoadsTheModuleBesideTheProgram) {
  tmux::TmuxSession s;
  ASSERT_TRUE(tmux::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo", {{"PIMO_PRINTER", dir.path + "/list.pdf"}}));
  WaitFor(s, "Your Choice :");
  EXPECT_FALSE(Maps(ProgramMaps(s), "libcairo"));
  Answer(s, "4");
  WaitFor(s, "Send Report To Printer ( Y / N ) :");
  Answer(s, "y");
  WaitFor(s, "Print Job Complete!  When Ready To Proceed...");
  const std::string maps = ProgramMaps(s);
  EXPECT_TRUE(Maps(maps, "pimo-print.so"));
  EXPECT_TRUE(Maps(maps, "libcairo"));
  EXPECT_TRUE(testdir::ReadFile(dir.path + "/list.pdf").starts_with("%PDF"));
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
  pimotmux::LeavePimo(s);
}

}  // namespace
