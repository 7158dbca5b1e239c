// The real PIMO in a real terminal writes the client file and prints a report;
// pimo-clients then exports both as PIMO has them: the listing reads back as
// the records, the report's text is the viewer's lines, its PDF the printed
// pages. After "Delete Entire Client List" the backup puts the list back, and
// PIMO shows the clients again; a client removed in PIMO is then forgotten in
// every backup too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/printer/page_layout.h"
#include "records/client_backups.h"
#include "records/subject_record.h"
#include "tests/support/pdf_text.h"
#include "tests/support/pimo_in_tmux.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"
#include "tests/tools/clients/run_tool.h"
#include "tests/tools/clients/typeset_text.h"

namespace {

namespace tmux = tmux_test;
using pimotmux::Answer;
using pimotmux::WaitFor;
using tooltest::RunTool;

constexpr int DeliveredQuestions = 24;
// The viewer's report window: rows 7 to 20, 66 columns from column 8.
constexpr int TopRow = 7;
constexpr int WindowRows = 14;
constexpr int TextColumn = 8;
constexpr int PageMove = 13;

// The form, then every question answered with the answer `downs` below the first.
void Evaluate(tmux::TmuxSession& s, const std::string& first, const std::string& last, const std::string& sex,
              int downs, const std::string& saved) {
  WaitFor(s, "First Name : ");
  for (const std::string& field : {first, last, sex, std::string("y")}) Answer(s, field);
  for (int q = 0; q < DeliveredQuestions; ++q) {
    for (int d = 0; d < downs; ++d) tmux::TmuxKeys(s, {"Down"});
    tmux::TmuxKeys(s, {"Enter"});
  }
  WaitFor(s, saved);
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// count code points of a UTF-8 line from code point `from` (0-based) on.
std::string Columns(const std::string& line, int from, int count) {
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    while (i + length < line.size() && (line[i + length] & 0xC0) == 0x80) ++length;
    if (column >= from && column < from + count) out += line.substr(i, length);
    ++column;
    i += length;
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Waits until the viewer's window shows report lines first.. of expected.
void ExpectWindow(tmux::TmuxSession& s, const std::vector<std::string>& expected, int first) {
  std::vector<std::string> wanted, shown;
  for (int r = 0; r < WindowRows; ++r)
    wanted.push_back(first + r <= static_cast<int>(expected.size()) ? expected[first + r - 1] : "");
  bool seen = testwait::Until([&] {
    std::vector<std::string> lines = tmux::TmuxLines(s);
    shown.clear();
    for (int r = 0; r < WindowRows && TopRow - 1 + r < static_cast<int>(lines.size()); ++r)
      shown.push_back(Trimmed(Columns(lines[TopRow - 1 + r], TextColumn - 1, 66)));
    return shown == wanted;
  });
  if (!seen) {
    EXPECT_EQ(shown, wanted) << "window from report line " << first;
  }
}

TEST(ClientToolJourney, ExportsWhatPimoWroteAndPutsBackADeletedList) {
  testdir::Scope dir;
  for (const auto& entry : std::filesystem::directory_iterator(PIMO_BINARY_DIR "/data"))
    std::filesystem::copy_file(entry.path(), entry.path().filename());
  const std::string printed = dir.path + "/lpt1.prn";

  tmux::TmuxSession s;
  ASSERT_TRUE(
      tmux::TmuxStartIn(s, dir.path, PIMO_BINARY_DIR "/pimo", {{"PIMO_PRINTER", printed}, {"PAPERSIZE", "letter"}}));
  Evaluate(s, "olga", "owner", "f", 0, "Owner Information Updated!");
  Answer(s, "2");
  Evaluate(s, "ray", "bo", "m", 2, "Client Information Saved In Database!");
  Answer(s, "2");
  Evaluate(s, "ann", "lee", "f", 1, "Client Information Saved In Database!");
  const std::string written = testdir::ReadFile("Pimo.Dat");
  ASSERT_EQ(written.size(), 3 * records::RecordSize);

  // The listing reads back as the records PIMO wrote.
  const std::vector<records::SubjectRecord> people = records::ReadClientFile();
  tooltest::ToolRun csv = RunTool({".", "list", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::vector<std::string> parsed = SplitLines(tooltest::ParsedListing(csv.out, "csv"));
  ASSERT_EQ(parsed.size(), 3u) << csv.out;
  const char* names[][2] = {{"Olga", "Owner"}, {"Ray", "Bo"}, {"Ann", "Lee"}};
  for (std::size_t n = 0; n < 3; ++n) {
    std::string prefix = std::to_string(n) + "|";
    for (const char* part : names[n]) {
      for (unsigned char c : std::string(part)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        prefix += hex;
      }
      prefix += "|";
    }
    EXPECT_EQ(parsed[n], prefix + people[n].Sex.str() + "|" + std::to_string(people[n].ProfileCode) + "|" +
                             parsed[n].substr(parsed[n].rfind('|') + 1));
  }

  // The report's text, line by line, is what the viewer shows.
  tooltest::ToolRun text = RunTool({".", "report", "Ann Lee", "--text"});
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<std::string> report = SplitLines(text.out);
  ASSERT_GT(report.size(), 60u);
  EXPECT_EQ(report[0], "PIMO report on Ann Lee, for Olga Owner");  // then a blank line and the viewer's lines
  EXPECT_EQ(report[1], "");
  report.erase(report.begin(), report.begin() + 2);
  Answer(s, "5");
  WaitFor(s, "Lee, Ann");
  tmux::TmuxKeys(s, {"Down"});
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "To EXIT");
  ExpectWindow(s, report, 1);
  // Each PgDn moves the bar 13 lines; once it stands on row 20 the window follows it.
  const int count = static_cast<int>(report.size());
  for (int k = 1; 1 + PageMove * (k - 1) < count; ++k) {
    tmux::TmuxKeys(s, {"NPage"});
    ExpectWindow(s, report, std::max(1, std::min(1 + PageMove * k, count) - WindowRows + 1));
  }

  // Printed from the viewer, and exported as a typeset PDF: the same words.
  pimotmux::PrintFromViewer(s);
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Exit PIMO Program");
  tooltest::ToolRun pdf =
      RunTool({".", "report", "ann LEE", "--pdf", "ann.pdf"}, ".", "PAPERSIZE=letter SOURCE_DATE_EPOCH=1800000000");
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const std::string pdfPath = dir.path + "/ann.pdf";
  EXPECT_EQ(pdf.out, pdfPath + "\n");
  EXPECT_EQ(typesettest::DocumentWords(pdfPath, "Ann Lee", "Olga Owner", "15 January 2027"),
            typesettest::Words(report));
  std::filesystem::remove(pdfPath);

  // "Delete Entire Client List", then the list comes back from its backup.
  Answer(s, "3");
  WaitFor(s, "Client Removal Menu");
  Answer(s, "2");
  WaitFor(s, "Delete Entire Client List ( Y / N ) :");
  Answer(s, "y");
  WaitFor(s, "Client List Deleted!");
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
  ASSERT_EQ(testdir::ReadFile("Pimo.Dat"), written.substr(0, records::RecordSize));

  tooltest::ToolRun backups = RunTool({".", "backups"});
  ASSERT_EQ(backups.status, 0) << backups.err;
  std::vector<std::string> rows = SplitLines(backups.out);
  ASSERT_GE(rows.size(), 3u) << backups.out;
  EXPECT_EQ(rows[0], "BACKUP                 TIME                     OWNER       CLIENTS");
  const std::string newest = rows[1].substr(0, rows[1].find(' '));
  EXPECT_TRUE(rows[1].ends_with("  Olga Owner        2")) << rows[1];
  EXPECT_TRUE(rows[2].ends_with("  Olga Owner        1")) << rows[2];

  tooltest::ToolRun restore = RunTool({".", "restore", newest});
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_TRUE(restore.out.starts_with("Pimo.Dat restored from " + newest + ": Olga Owner and 2 clients\n"))
      << restore.out;
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), written);
  // The owner-only file it replaced is a backup of its own.
  EXPECT_TRUE(SplitLines(RunTool({".", "backups"}).out)[1].ends_with("  Olga Owner        0"));

  // The running PIMO reads the restored list at its next step.
  Answer(s, "5");
  WaitFor(s, "Lee, Ann");
  WaitFor(s, "Bo, Ray");
  tmux::TmuxKeys(s, {"Escape"});
  WaitFor(s, "Exit PIMO Program");

  // Ann asks to be forgotten: removed in PIMO she is still in backups, until
  // forget takes her out of every one of them.
  Answer(s, "3");
  WaitFor(s, "Client Removal Menu");
  Answer(s, "1");
  WaitFor(s, "Lee, Ann");
  tmux::TmuxKeys(s, {"Down"});
  tmux::TmuxKeys(s, {"Enter"});
  WaitFor(s, "Remove Ann Lee From Database (Y/N)?");
  tmux::TmuxText(s, "y");
  WaitFor(s, "Client Removed From Database!");
  tmux::TmuxText(s, "x");
  WaitFor(s, "Exit PIMO Program");
  const std::string annRecord = std::string("\x0f") + "Ann            " + "\x0f" + "Lee            " + "\x01" + "F";
  auto backupsHoldingAnn = [&] {
    int holding = 0;
    for (const records::ClientBackup& b : records::ListClientBackups())
      holding += testdir::ReadFile(b.path).find(annRecord) != std::string::npos ? 1 : 0;
    return holding;
  };
  const int holding = backupsHoldingAnn();
  ASSERT_GT(holding, 0);
  const std::string afterRemoval = testdir::ReadFile("Pimo.Dat");
  tooltest::ToolRun forgot = RunTool({".", "forget", "Ann Lee"});
  ASSERT_EQ(forgot.status, 0) << forgot.err;
  EXPECT_EQ(forgot.out, "Ann Lee (F) forgotten: " + std::to_string(holding) + " files held them (not Pimo.Dat, " +
                            std::to_string(holding) + " backups)\n");
  EXPECT_EQ(backupsHoldingAnn(), 0);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), afterRemoval);
  for (const std::string& row : SplitLines(RunTool({".", "backups"}).out))
    EXPECT_EQ(row.find("damaged"), std::string::npos) << row;
  Answer(s, "5");
  WaitFor(s, "Bo, Ray");
  EXPECT_EQ(tmux::TmuxScreen(s).find("Lee, Ann"), std::string::npos);
  tmux::TmuxKeys(s, {"Escape"});
  WaitFor(s, "Exit PIMO Program");
  pimotmux::LeavePimo(s);
}

}  // namespace
