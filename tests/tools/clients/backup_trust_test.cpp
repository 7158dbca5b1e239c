// The backups folder is trusted only when it is a real folder of the user's
// own that nobody else may write to, and only its regular files are backups:
// pimo-clients and PIMO's own changes both say what is wrong with it. And a
// change whose folder flush fails after the rename says that it is in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/test_seam.h"
#include "records/client_backups.h"
#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/run_tool.h"

namespace {

using records::MakeRecord;
using tooltest::RunTool;

// Saves "Pimo.Dat" twice to get a real backup, spoils the folder or plants something in it, and
// then tries to use it. The tool is run through RunTool, while a change by PIMO's own code goes
// through ChangeAsPimo in a forked child, since a run-time error there ends the process. Messages
// are compared whole, so a change of wording in the program has to be made here as well. The lists
// Owner and WithAnn differ by one client, which lets the file size or content show whether a
// change took place.
const std::vector<records::SubjectRecord> Owner = {MakeRecord("Olga", "Owner", "F", 23)};
// Copies the owner's record from the list above and so has to stay below it: globals of one file
// are initialised in the order they are written.
const std::vector<records::SubjectRecord> WithAnn = {Owner[0], MakeRecord("Ann", "Lee", "F", 31)};

// The status is the child's exit code, or -1 when a signal ended it, a value no exit code can
// have.
struct ChildRun {
  int status = -1;
  std::string err;
};

// A change as PIMO makes it, in a child whose standard error is kept: the
// run-time error report ends the process.
ChildRun ChangeAsPimo(const std::vector<records::SubjectRecord>& people, bool failFolderFlush = false) {
  const std::string errPath = std::filesystem::current_path() / ".child-err";
  pid_t child = fork();
  if (child == 0) {
    // Only the child's standard error is redirected; the test's own messages still go where they
    // went.
    int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    // Set after the fork, so the fault exists only in the child's memory and the parent needs no
    // reset.
    files::test_seam::Faults.failDirectoryFlush = failFolderFlush;
    clientfile::Write(people);
    // Reached only if the save returned, so status 0 means no run-time error was reported. _exit
    // skips the exit handlers and the buffered output inherited from the test process, which would
    // otherwise run or appear twice.
    _exit(0);
  }
  ChildRun run;
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after waitpid, when the child can write no more.
  run.err = testdir::ReadFile(errPath);
  std::filesystem::remove(errPath);
  return run;
}

// The report's reason line names the program and the file's full path.
std::string Program() { return program_invocation_short_name; }
// Resolves symbolic links, so the expected path is right even if the temporary directory is
// reached through one.
std::string Here() { return std::filesystem::canonical(".").string(); }

// Gives the permission bits without the file type. A path that cannot be read gives 0, which never
// passes for the expected 0600.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(BackupFolderTrust, AFolderThatMayNotBeUsedIsNamedAndNothingChanges) {
  // spoil works on the current directory and expects the backups folder to exist already; problem
  // is the middle part shared by all four messages.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string problem;
    int code;  // of PIMO's run-time error report
  };
  const Case cases[] = {
      {"a link to a folder elsewhere",
       [] {
         // The link leads to the genuine folder with its genuine backup, so the link itself is the
         // only thing to object to.
         std::filesystem::rename("Pimo.Dat.backups", "elsewhere");
         std::filesystem::create_directory_symlink("elsewhere", "Pimo.Dat.backups");
       },
       "is a symbolic link, not a folder", 5},
      {"writable by others", [] { ::chmod("Pimo.Dat.backups", 0777); }, "may be written by others (mode 0777)", 5},
      {"writable by the group", [] { ::chmod("Pimo.Dat.backups", 0770); }, "may be written by others (mode 0770)", 5},
      {"a file",
       [] {
         // The folder has to go first, as a file cannot take its name while it stands.
         std::filesystem::remove_all("Pimo.Dat.backups");
         testdir::WriteFile("Pimo.Dat.backups", "");
       },
       "is not a folder", 5},
      {"another user's", [] { (void)!::chown("Pimo.Dat.backups", 65534, 65534); }, "belongs to another user", 5},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "another user's" && ::geteuid() != 0) continue;  // only root can give a folder away
    testdir::Scope dir;
    // The second save turns the first list into a backup: the backup holds Ann, the current file
    // only the owner.
    clientfile::Write(WithAnn);
    clientfile::Write(Owner);
    // Read before the folder is spoiled, while it can still be listed.
    const std::string backup = records::ListClientBackups().at(0).name;
    const std::string current = testdir::ReadFile("Pimo.Dat");
    c.spoil();

    tooltest::ToolRun listed = RunTool({".", "backups"});
    EXPECT_EQ(listed.status, 1) << c.name;
    EXPECT_EQ(listed.out, "") << c.name;
    EXPECT_EQ(listed.err, "pimo-clients: Pimo.Dat.backups " + c.problem + "; its files are not used as backups\n")
        << c.name;
    tooltest::ToolRun restored = RunTool({".", "restore", backup});
    EXPECT_EQ(restored.status, 1) << c.name;
    EXPECT_EQ(restored.err, "pimo-clients: Pimo.Dat.backups " + c.problem + "; nothing was restored\n") << c.name;
    tooltest::ToolRun forgot = RunTool({".", "forget", "Ann Lee"});
    EXPECT_EQ(forgot.err, "pimo-clients: Pimo.Dat.backups " + c.problem + "; nothing was forgotten\n") << c.name;

    // Would add Ann again. The old list cannot be backed up, so the save has to stop before it
    // touches the file.
    ChildRun pimo = ChangeAsPimo(WithAnn);
    EXPECT_EQ(pimo.status, c.code) << c.name;
    EXPECT_EQ(pimo.err, "Runtime error " + std::to_string(c.code) + " at backup Pimo.Dat\n" + Program() + ": " +
                            Here() + "/Pimo.Dat.backups " + c.problem + "; no change is made without a backup\n")
        << c.name;
    // One comparison covers all the attempts above: restore, forget and PIMO's save.
    EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current) << c.name;
  }
}

TEST(BackupFolderTrust, OnlyRegularFilesAreBackups) {
  testdir::Scope dir;
  clientfile::Write(WithAnn);
  clientfile::Write(Owner);
  const std::string current = testdir::ReadFile("Pimo.Dat");
  // A true copy of a backup, so the link made next is refused for being a link and not for what it
  // leads to.
  testdir::WriteFile("elsewhere", testdir::ReadFile("Pimo.Dat.backups/" + records::ListClientBackups().at(0).name));
  // The target is absolute because a relative one would be looked up from inside the backups
  // folder.
  std::filesystem::create_symlink(std::filesystem::absolute("elsewhere"), "Pimo.Dat.backups/29990101T000000Z-0001");
  std::filesystem::create_directory("Pimo.Dat.backups/29990101T000000Z-0002");

  tooltest::ToolRun listed = RunTool({".", "backups"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out.find("2999"), std::string::npos) << listed.out;
  for (const char* name : {"29990101T000000Z-0001", "29990101T000000Z-0002"}) {
    tooltest::ToolRun restored = RunTool({".", "restore", name});
    EXPECT_EQ(restored.status, 1) << name;
    EXPECT_EQ(restored.err, "pimo-clients: Pimo.Dat.backups/" + std::string(name) +
                                " is no regular file, so no backup; it was not restored\n");
  }
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), current);
}

TEST(BackupFolderTrust, PimoSaysAChangeIsInPlaceWhenOnlyTheFolderFlushFailed) {
  testdir::Scope dir;
  clientfile::Write(Owner);
  // The rename has been made when the flush fails, so the child ends with an error although the
  // new list is in place.
  ChildRun pimo = ChangeAsPimo(WithAnn, true);
  EXPECT_EQ(pimo.status, 101);
  EXPECT_EQ(pimo.err, "Runtime error 101 at flush Pimo.Dat\n" + Program() + ": " + Here() +
                          "/Pimo.Dat holds the change, but it may not survive a power cut: its folder could not be "
                          "flushed (Input/output error)\n");
  // Two records, the owner and Ann: the change was not taken back.
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat").size(), 2 * records::RecordSize);
  std::vector<records::ClientBackup> kept = records::ListClientBackups();
  ASSERT_EQ(kept.size(), 1u);
  // The backup is the list from before the change. It holds just the owner, who is not counted as
  // a client.
  EXPECT_EQ(kept[0].clients, 0);
  EXPECT_EQ(ModeOf(kept[0].path), 0600u);
}

}  // namespace
