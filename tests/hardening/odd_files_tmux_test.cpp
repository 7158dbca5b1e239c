// The real PIMO in tmux on data files that are not what they seem: a FIFO, a
// device, a directory or a dangling link is refused at once with the run-time
// error report for that file; a read-only file is respected even by root; a
// "Pimo.Dat" that is a symbolic link is changed where it points and stays a
// link; a hard-linked one is replaced, its other name keeps the old version.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/client_record.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using tmux_test::TmuxSession;

using clientrecord::Record;

const std::string Stored = Record("Olga", "Owner", "F", 7) + Record("Ray", "Bo", "M", 1);

struct OddFile {
  const char* what;
  const char* file;
  std::function<void(const char*)> make;
  bool throughForm;  // the file is first opened by the questionnaire
  int code;
  const char* reason;  // what the line after the report says of the file
};

void Fifo(const char* name) { ASSERT_EQ(mkfifo(name, 0600), 0); }
void Directory(const char* name) { ASSERT_EQ(mkdir(name, 0700), 0); }
void ZeroDevice(const char* name) { ASSERT_EQ(symlink("/dev/zero", name), 0); }
void Dangling(const char* name) { ASSERT_EQ(symlink("gone/away.dat", name), 0); }
void ReadOnly(const char* name) {
  testdir::WriteFile(name, Stored);
  ASSERT_EQ(chmod(name, 0444), 0);
}

const char* const NotRegular = "not a regular file (a FIFO or a device)";
const OddFile OddFiles[] = {
    {"FIFO", "Pimo.Dat", Fifo, false, 5, NotRegular},
    {"directory", "Pimo.Dat", Directory, false, 5, "Is a directory"},
    {"link to /dev/zero", "Pimo.Dat", ZeroDevice, false, 5, NotRegular},
    {"dangling link", "Pimo.Dat", Dangling, false, 2,
     "No such file or directory (a symbolic link to gone/away.dat, which does not exist)"},
    {"read-only file", "Pimo.Dat", ReadOnly, false, 5, "Permission denied (make it writable: chmod u+w DIR/Pimo.Dat)"},
    {"FIFO", "Questions.Dat", Fifo, true, 5, NotRegular},
    {"link to /dev/zero", "Questions.Dat", ZeroDevice, true, 5, NotRegular},
    {"directory", "Questions.Dat", Directory, true, 5, "Is a directory"},
};

// The screen's rows from the one that starts with text, blanks at the ends cut.
std::vector<std::string> RowsFrom(TmuxSession& s, const std::string& text) {
  std::vector<std::string> rows;
  for (std::string row : tmux_test::TmuxLines(s)) {
    row.erase(row.find_last_not_of(' ') + 1);
    if (!rows.empty() || row.starts_with(text)) rows.push_back(row);
  }
  return rows;
}

TEST(OddFilesInTmux, ARefusedFileEndsPimoAtOnceWithTheReportForIt) {
  for (const OddFile& odd : OddFiles) {
    SCOPED_TRACE(std::string(odd.file) + " as a " + odd.what);
    testdir::Scope dir;
    pimotmux::WriteDataSet();
    if (odd.throughForm) {
      testdir::WriteFile("Pimo.Dat", Stored);
      ASSERT_EQ(unlink(odd.file), 0);
    }
    odd.make(odd.file);
    TmuxSession s;
    tmux_test::TmuxOptions options;
    options.directory = dir.path;
    options.columns = 200;  // the line after the report names the whole path
    ASSERT_TRUE(tmux_test::TmuxStart(s, PIMO_BINARY_DIR "/pimo", options));
    if (odd.throughForm) {
      ASSERT_TRUE(tmux_test::TmuxWaitFor(s, "Your Choice")) << tmux_test::TmuxScreen(s);
      pimotmux::TypeForm(s, "zoe", "marsh", "f");
    }
    // A file that blocked the open or the read would never bring the report.
    std::string report = "Runtime error " + std::to_string(odd.code) + " at open " + odd.file;
    EXPECT_TRUE(tmux_test::TmuxWaitFor(s, report)) << tmux_test::TmuxScreen(s);
    int status = -1;
    ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
    EXPECT_EQ(status, odd.code);
    // Then, in the shell's own screen, the file's full path and what is wrong with it.
    std::string reason = odd.reason;
    if (std::size_t at = reason.find("DIR"); at != std::string::npos) reason.replace(at, 3, dir.path);
    const std::vector<std::string> rows = RowsFrom(s, report);
    ASSERT_GE(rows.size(), 2u) << tmux_test::TmuxScreen(s);
    EXPECT_EQ(rows[0], report);
    EXPECT_EQ(rows[1], "pimo: " + dir.path + "/" + odd.file + ": " + reason);
    struct stat st {};
    if (lstat("Pimo.Dat", &st) == 0 && S_ISREG(st.st_mode)) {
      EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Stored);
    }
  }
}

// Saves a client through the real program in the current directory.
void SaveClientInPimo(const std::string& directory) {
  TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, directory)) << tmux_test::TmuxScreen(s);
  pimotmux::EvaluateClient(s, "zoe", "marsh", "f");
}

TEST(OddFilesInTmux, ALinkedPimoDatIsChangedWhereItPointsAndStaysALink) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  ASSERT_EQ(mkdir("elsewhere", 0700), 0);
  testdir::WriteFile("elsewhere/clients.dat", Stored);
  ASSERT_EQ(symlink("elsewhere/clients.dat", "Pimo.Dat"), 0);
  SaveClientInPimo(dir.path);

  struct stat st {};
  ASSERT_EQ(lstat("Pimo.Dat", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testdir::ReadFile("elsewhere/clients.dat"),
            Stored + Record("Zoe", "Marsh", "F", pimotmux::CodeAfterEnters()));
}

// An atomic replacement makes a new file, so other hard links keep the
// version they had: the README says so, and this is what it describes.
TEST(OddFilesInTmux, AHardLinkedPimoDatIsReplacedAndItsOtherNameKeepsTheOldVersion) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Stored);
  ASSERT_EQ(link("Pimo.Dat", "Other.Dat"), 0);
  SaveClientInPimo(dir.path);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Stored + Record("Zoe", "Marsh", "F", pimotmux::CodeAfterEnters()));
  EXPECT_EQ(testdir::ReadFile("Other.Dat"), Stored);
}

// Made read-only while PIMO runs: the save is refused, even for root, and the
// file keeps every byte.
TEST(OddFilesInTmux, AFileMadeReadOnlyMeanwhileIsNotChanged) {
  testdir::Scope dir;
  pimotmux::WriteDataSet();
  testdir::WriteFile("Pimo.Dat", Stored);
  TmuxSession s;
  ASSERT_TRUE(pimotmux::StartPimo(s, dir.path)) << tmux_test::TmuxScreen(s);
  pimotmux::BeginEvaluation(s, "zoe", "marsh", "f");
  ASSERT_EQ(chmod("Pimo.Dat", 0444), 0);
  tmux_test::TmuxKeys(s, {"Enter"});
  EXPECT_TRUE(tmux_test::TmuxWaitFor(s, "Runtime error 5 at open Pimo.Dat")) << tmux_test::TmuxScreen(s);
  int status = -1;
  ASSERT_TRUE(tmux_test::TmuxWaitExit(s, status)) << tmux_test::TmuxScreen(s);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), Stored);
}

}  // namespace
