// pimo-clients never says done when it was not: an output it cannot write, a
// PDF cut short by a kill, a restore whose folder could not be flushed; and
// CSV that a spreadsheet cannot take for formulas.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_seam.h"
#include "records/client_backups.h"
#include "records/subject_record.h"
#include "tests/support/client_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/run_tool.h"
#include "tools/clients/clients_tool.h"

namespace {

using records::MakeRecord;
using tooltest::Quote;
using tooltest::RunTool;

void CopyDeliveredData() {
  for (const auto& entry : std::filesystem::directory_iterator(PIMO_BINARY_DIR "/data"))
    std::filesystem::copy_file(entry.path(), entry.path().filename());
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The real program with its standard output on /dev/full: exit status and messages.
tooltest::ToolRun RunIntoFullDisk(const std::vector<std::string>& args) {
  // Built by appending: GCC 12 warns falsely on "literal" + std::string&&.
  std::string command = "cd ";
  command.append(Quote(std::filesystem::current_path().string()))
      .append(" && ")
      .append(Quote(PIMO_BINARY_DIR "/pimo-clients"));
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
  tooltest::ToolRun run;
  run.err = tooltest::CommandOutput(command + " 2>&1 >/dev/full; echo \"exit $?\"");
  return run;
}

// The tool's own code in this process, with the file fault plan in force.
tooltest::ToolRun RunInProcess(std::vector<std::string> args) {
  args.insert(args.begin(), "pimo-clients");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  std::ostringstream out, err;
  const std::string here = std::filesystem::current_path();
  tooltest::ToolRun run;
  run.status = clienttool::RunClientTool(static_cast<int>(argv.size()), argv.data(), false, out, err);
  std::filesystem::current_path(here);  // the tool moves into the data directory
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(ClientToolOutput, AnOutputThatCannotBeWrittenIsAFailure) {
  testdir::Scope dir;
  CopyDeliveredData();
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23)});
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23), MakeRecord("Ann", "Lee", "F", 31)});
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{".", "list"},
                                             {".", "list", "--format", "json"},
                                             {".", "report", "Ann Lee", "--text"},
                                             {".", "report", "Ann Lee"},
                                             {".", "backups"},
                                             {"--help"}}) {
    EXPECT_EQ(RunIntoFullDisk(args).err,
              "pimo-clients: cannot write to standard output: No space left on device\n"
              "exit 1\n")
        << args[1];
  }
}

TEST(ClientToolOutput, CsvQuotesWhatASpreadsheetWouldRunAndJsonStaysExact) {
  testdir::Scope dir;
  // Only a hand-made file holds such names; the order is the stored one.
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23), MakeRecord("=1+2", "+Plus", "F", 31),
                     MakeRecord("Ann", "-Minus", "M", 12), MakeRecord("=HYPERLINK(\"x\",", "=Eq", "F", 13),
                     MakeRecord("Bo", "@At", "M", 14), MakeRecord("a=b", "Tail-", "F", 11)});
  tooltest::ToolRun csv = RunTool({".", "list", "--format", "csv"});
  EXPECT_EQ(csv.out,
            "record,role,first_name,last_name,sex,profile_code,style\r\n"
            "0,owner,Olga,Owner,F,23,Expressive\r\n"
            "1,client,\"'=1+2\",\"'+Plus\",F,31,Steady\r\n"
            "2,client,Ann,\"'-Minus\",M,12,Analytical\r\n"
            "3,client,\"'=HYPERLINK(\"\"x\"\",\",\"'=Eq\",F,13,Expressive\r\n"
            "4,client,Bo,\"'@At\",M,14,Driving\r\n"
            "5,client,a=b,Tail-,F,11,Steady\r\n");
  tooltest::ToolRun json = RunTool({".", "list", "--format", "json"});
  EXPECT_NE(json.out.find("\"first_name\": \"=1+2\", \"last_name\": \"+Plus\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"last_name\": \"@At\""), std::string::npos) << json.out;
  EXPECT_NE(RunTool({".", "list"}).out.find("3  client  =HYPERLINK(\"x\",  =Eq"), std::string::npos);
}

TEST(ClientToolOutput, AKilledPdfExportLeavesNoFileUnderItsName) {
  testdir::Scope dir;
  CopyDeliveredData();
  clientfile::Write({MakeRecord("Olga", "Owner", "F", 23), MakeRecord("Ann", "Lee", "F", 31)});
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed once the whole PDF is written and flushed, before it has its name.
    files::test_seam::Faults.killAfter = files::test_seam::ReplaceStep::TemporaryWritten;
    RunInProcess({".", "report", "Ann Lee", "--pdf", "ann.pdf"});
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_FALSE(std::filesystem::exists("ann.pdf"));

  // The rerun takes the name the killed one never got; under any umask the file is the owner's alone.
  tooltest::ToolRun again = RunTool({".", "report", "Ann Lee", "--pdf", "ann.pdf"}, ".", "umask 000;");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, dir.path + "/ann.pdf\n");
  EXPECT_EQ(ModeOf("ann.pdf"), 0600u);
  EXPECT_TRUE(testdir::ReadFile("ann.pdf").starts_with("%PDF-"));
  tooltest::ToolRun second = RunTool({".", "report", "Ann Lee", "--pdf", "ann.pdf"});
  EXPECT_EQ(second.out, dir.path + "/ann-2.pdf\n");
  ASSERT_EQ(RunTool({".", "reports", "--pdf", "all"}, ".", "umask 022;").status, 0);
  EXPECT_EQ(ModeOf("all/Lee_Ann.pdf"), 0600u);
  // No temporary is left beside the PDFs.
  for (const auto& entry : std::filesystem::directory_iterator("all"))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST(ClientToolOutput, ARestoreWhoseFolderFlushFailsSaysTheChangeIsInPlace) {
  testdir::Scope dir;
  const std::vector<records::SubjectRecord> before = {MakeRecord("Olga", "Owner", "F", 23),
                                                      MakeRecord("Ann", "Lee", "F", 31)};
  clientfile::Write(before);
  clientfile::Write({before[0]});  // the list deleted by mistake
  const std::string backup = records::ListClientBackups().at(0).name;

  files::test_seam::Faults.failDirectoryFlush = true;
  tooltest::ToolRun run = RunInProcess({".", "restore", backup});
  files::test_seam::Faults = {};
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Pimo.Dat restored from " + backup + ": Olga Owner and 1 client");
  EXPECT_EQ(run.err,
            "pimo-clients: Pimo.Dat holds the restored list, but it may not survive a power cut: its folder could "
            "not be flushed (error 101)\n");
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), testdir::ReadFile("Pimo.Dat.backups/" + backup));
  // The file it replaced is kept, and kept private, as after any restore.
  std::vector<records::ClientBackup> kept = records::ListClientBackups();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].clients, 0);
  EXPECT_EQ(ModeOf("Pimo.Dat.backups/" + kept[0].name), 0600u);

  // A client added the same way is added, and said to be.
  CopyDeliveredData();
  files::test_seam::Faults.failDirectoryFlush = true;
  tooltest::ToolRun added = RunInProcess(
      {".", "add", "Bea Cole", "--sex", "F", "--answers", "1,2,3,4,1,2,3,4,1,2,3,4,1,2,3,4,1,2,3,4,1,2,3,4"});
  files::test_seam::Faults = {};
  EXPECT_EQ(added.status, 1);
  EXPECT_TRUE(added.out.starts_with("Bea Cole (F): ")) << added.out;
  EXPECT_EQ(added.err,
            "pimo-clients: Pimo.Dat holds the change, but it may not survive a power cut: its folder could not be "
            "flushed (error 101)\n");
  EXPECT_EQ(records::ListClientBackups().size(), 3u);
}

}  // namespace
