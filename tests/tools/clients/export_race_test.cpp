// pimo-clients exporting every report while another program keeps changing
// "Pimo.Dat": from the first report on, a writer replaces the file again and
// again, with a client inserted in front of all the others or taken out
// again, as saves in PIMO would. Every PDF still holds the report of the
// client its name gives, and the tool counts the reports it wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/run_tool.h"

namespace {

constexpr int Clients = 300;

std::string Numbered(const char* stem, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", stem, n);
  return text;
}

std::string FileOf(const std::vector<records::SubjectRecord>& people) {
  std::vector<std::uint8_t> bytes = records::EncodeAll(people);
  return std::string(bytes.begin(), bytes.end());
}

std::size_t PdfsIn(const std::string& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".pdf") ++count;
  return count;
}

// Replaces the file in one rename, as every change PIMO makes does.
void Replace(const std::string& content) {
  int fd = ::open("Pimo.Dat.writer", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) _exit(1);
  if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) _exit(1);
  ::close(fd);
  if (::rename("Pimo.Dat.writer", "Pimo.Dat") != 0) _exit(1);
}

// The writer: once the first report is there (the tool has read the file by
// then), it replaces the file, inserting and removing the client in turn,
// until it is killed; replacements counts them.
pid_t StartWriter(const std::string& folder, const std::string& plain, const std::string& inserted,
                  long* replacements) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  while (PdfsIn(folder) == 0) usleep(200);  // a poll for the first report
  for (bool insert = true;; insert = !insert) {
    Replace(insert ? inserted : plain);
    __atomic_add_fetch(replacements, 1, __ATOMIC_RELAXED);
    usleep(1000);  // paces the writer; every report is made while one version or the other stands
  }
}

TEST(ExportRace, EveryReportIsTheClientsItsFileNames) {
  testdir::Scope dir;
  reportdata::WriteEmptyFragments(reportdata::OwnerCode, reportdata::ClientCode);
  testdir::WriteFile("23-1.Typ", testdir::CrLf({"A report on $F2 $L2."}));
  testdir::WriteFile("Header.Dat", testdir::CrLf({"Client: $F2 $L2"}));

  std::vector<records::SubjectRecord> people = {records::MakeRecord("Olga", "Owner", "F", reportdata::OwnerCode)};
  for (int n = 1; n <= Clients; ++n)
    people.push_back(records::MakeRecord(Numbered("C", n), Numbered("Client", n), "F", reportdata::ClientCode));
  const std::string plain = FileOf(people);
  people.insert(people.begin() + 1, records::MakeRecord("Al", "Aaa", "M", reportdata::ClientCode));
  const std::string inserted = FileOf(people);
  testdir::WriteFile("Pimo.Dat", plain);

  const std::string out = dir.path + "/out";
  std::filesystem::create_directory(out);
  auto* replacements =
      static_cast<long*>(mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(replacements, MAP_FAILED);
  *replacements = 0;
  const pid_t writer = StartWriter(out, plain, inserted, replacements);
  ASSERT_GT(writer, 0);
  const tooltest::ToolRun run = tooltest::RunTool({".", "reports", "--pdf", out});
  kill(writer, SIGKILL);
  int writerStatus = 0;
  waitpid(writer, &writerStatus, 0);
  EXPECT_TRUE(WIFSIGNALED(writerStatus)) << "the writer failed to replace the file";
  const std::string during = " (the file was replaced " + std::to_string(*replacements) + " times meanwhile)";
  munmap(replacements, sizeof(long));

  // The tool read the file before the first report, so it wrote the 300 of that file.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("300 reports written to " + out + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(PdfsIn(out), static_cast<std::size_t>(Clients)) << during;

  // Each file's text, by its name; pdftotext once over the whole folder.
  const std::string texts = tooltest::CommandOutput("cd " + tooltest::Quote(out) +
                                                    " && for f in *.pdf; do echo \"== $f\"; pdftotext \"$f\" -; done");
  std::map<std::string, std::string> textOf;
  std::string* current = nullptr;
  for (std::size_t at = 0; at < texts.size();) {
    std::size_t end = texts.find('\n', at);
    if (end == std::string::npos) end = texts.size();
    std::string line = texts.substr(at, end - at);
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);  // the end of the file's last page
    if (line.rfind("== ", 0) == 0) current = &textOf[line.substr(3)];
    else if (current) *current += line + "\n";
    at = end + 1;
  }
  ASSERT_EQ(textOf.size(), static_cast<std::size_t>(Clients));
  // The body names the client, and no other client's name stands anywhere.
  int wrong = 0;
  for (int n = 1; n <= Clients; ++n) {
    const std::string first = Numbered("C", n), last = Numbered("Client", n);
    const std::string& text = textOf[last + "_" + first + ".pdf"];
    bool right = text.find("A report on " + first + " " + last + ".") != std::string::npos;
    for (std::size_t at = text.find("Client"); right && at != std::string::npos; at = text.find("Client", at + 1)) {
      const std::string name = text.substr(at, last.size());
      right = name == last || name.find_first_not_of("0123456789", 6) != std::string::npos;
    }
    if (!right && ++wrong <= 3) ADD_FAILURE() << last << "_" << first << ".pdf holds:\n" << text;
  }
  EXPECT_EQ(wrong, 0) << "reports under another client's name" << during;
}

}  // namespace
