// `pimo --check-printer` through the real launcher: the printer that would be
// used, why, and whether it takes bytes now, with exit code 0 or 1; nothing is
// created or printed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Runs the launcher through the shell in a temporary folder, with an emptied environment and its
// output sent to a file there, then compares the exit code and the first and last lines with what
// each kind of printer should give. The targets, such as files, FIFOs and a terminal line, are set
// up before the launcher starts and kept in that state until it has ended. A status of -1 means it
// did not exit normally, which matches neither expected code.
struct Outcome {
  int status = -1;
  std::string out;
};

// Both strings are pasted into the shell command as they stand, so callers quote values
// themselves; `environment` holds NAME=value words for env. The cd makes relative printer names
// resolve inside the folder, and CUPS_SERVER names a socket there so that a scheduler on the
// machine cannot change the answers.
Outcome CheckPrinter(const std::string& dir, const std::string& arguments, const std::string& environment = "") {
  const std::string command = "cd '" + dir + "' && env -i PATH=/usr/bin:/bin 'HOME=" + dir + "' 'CUPS_SERVER=" + dir +
                              "/no-server.sock' " + environment + " " PIMO_BINARY_DIR "/pimo-launch " + arguments +
                              " >'" + dir + "/.out' 2>&1";
  const int status = std::system(command.c_str());
  // system() returns a wait status, not the exit code: an exit with 1 arrives as 256 on Linux
  // until WEXITSTATUS unpacks it.
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testdir::ReadFile(dir + "/.out")};
  std::filesystem::remove(dir + "/.out");
  return outcome;
}

struct CheckCase {
  std::string printer;  // the --printer value, relative to the folder
  int status;
  std::string shown;  // the printer line
  std::string takes;  // the last line's answer
};

TEST(CheckPrinter, SaysWhichPrinterWhyAndWhetherItTakesBytes) {
  testdir::Folder dir;
  const std::string d = dir.path.string();
  testdir::WriteFile(d + "/there.prn", "kept");
  ASSERT_EQ(mkfifo((d + "/lonely.fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((d + "/read.fifo").c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer that never comes. The descriptor stays
  // open through the loop, since closing it would turn read.fifo into a second FIFO with no
  // reader.
  int reader = open((d + "/read.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const CheckCase cases[] = {
      {"new.prn", 0, d + "/new.prn", "yes: the file is created by the first print job"},
      {"there.prn", 0, d + "/there.prn", "yes: the file can be written"},
      {"lonely.fifo", 1, d + "/lonely.fifo", "no: the FIFO has no reader"},
      {"read.fifo", 0, d + "/read.fifo", "yes: the FIFO has a reader"},
      {"out.pdf", 0, d + "/out.pdf", "yes: each print job writes a PDF file there"},
      {"no-folder/out.pdf", 1, "none", "no: no printer is configured"},
      {"/dev/null", 0, "/dev/null", "yes: the device can be written to"},
      {"/dev/pimo-no-such-printer", 1, "/dev/pimo-no-such-printer", "no: the device is not there"},
      {"cups:office", 1, "cups:office", "no: the CUPS scheduler at " + d + "/no-server.sock does not answer"},
  };
  for (const CheckCase& c : cases) {
    Outcome run = CheckPrinter(d, "--printer '" + c.printer + "' --check-printer");
    EXPECT_EQ(run.status, c.status) << c.printer << "\n" << run.out;
    // Only the start and the end of the output are compared, so the rest of the reason in brackets
    // may be reworded freely.
    EXPECT_TRUE(run.out.starts_with("Printer: " + c.shown + "\n  (--printer names ")) << c.printer << "\n" << run.out;
    EXPECT_TRUE(run.out.ends_with(")\nTakes bytes now: " + c.takes + "\n")) << c.printer << "\n" << run.out;
  }
  close(reader);
  // Both names were answered with yes, yet the check must leave no file behind, nor truncate the
  // one that was there.
  EXPECT_FALSE(std::filesystem::exists(d + "/new.prn"));
  EXPECT_FALSE(std::filesystem::exists(d + "/out.pdf"));
  EXPECT_EQ(testdir::ReadFile(d + "/there.prn"), "kept");

  // PIMO_PRINTER is named as the source when no option is given.
  Outcome variable = CheckPrinter(d, "--check-printer", "PIMO_PRINTER=there.prn");
  EXPECT_EQ(variable.status, 0) << variable.out;
  EXPECT_TRUE(variable.out.starts_with("Printer: " + d + "/there.prn\n  (PIMO_PRINTER names ")) << variable.out;
  EXPECT_NE(CheckPrinter(d, "--help").out.find("\n  --check-printer  say which printer"), std::string::npos);
}

// A device another program holds open alone: a terminal line in exclusive
// mode, which refuses every other open but root's, so root checks as nobody.
TEST(CheckPrinter, ADeviceHeldByAnotherProgramIsBusy) {
  testdir::Folder dir;
  const std::string d = dir.path.string();
  int master = -1, line = -1;
  char name[64] = {};
  ASSERT_EQ(openpty(&master, &line, name, nullptr, nullptr), 0);
  ASSERT_EQ(ioctl(line, TIOCEXCL), 0);
  std::string asUser;
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody to check as";
    // The launcher will run as nobody with this folder as its working directory and HOME.
    ASSERT_EQ(chown(d.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(name, 0666), 0);  // only the exclusive mode keeps nobody out
    asUser = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
             " --clear-groups";
  }
  // With `asUser` empty the command starts at env. The outer shell opens .out before setpriv
  // changes the user, so the redirection uses the test's own rights.
  const std::string command = "cd '" + d + "' && " + asUser + " env -i PATH=/usr/bin:/bin 'HOME=" + d +
                              "' " PIMO_BINARY_DIR "/pimo-launch --printer " + name + " --check-printer >'" + d +
                              "/.out' 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = testdir::ReadFile(d + "/.out");
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << out;
  EXPECT_TRUE(out.starts_with("Printer: " + std::string(name) + "\n")) << out;
  EXPECT_TRUE(out.ends_with("\nTakes bytes now: no: the device is busy: another program has it open\n")) << out;
  // The line is held open until the launcher has ended, because that open, exclusive terminal is
  // what makes the device busy.
  close(line);
  close(master);
}

}  // namespace
