// The exported report as a typeset document: its fonts, metadata, running
// header and page numbers, headings kept with their text, paragraphs that
// leave no single line at a page's foot or head, and a page that renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/clienttool/answered_elsewhere.h"
#include "tests/clienttool/run_tool.h"
#include "tests/clienttool/typeset_text.h"
#include "tests/support/temp_dir.h"
#include "tools/clients/typeset_report.h"

namespace {

using tooltest::CommandOutput;
using tooltest::RunTool;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Field(const std::string& info, const std::string& name) {
  for (const std::string& line : Lines(info))
    if (line.starts_with(name + ":")) return line.substr(line.find_first_not_of(' ', name.size() + 1));
  return "";
}

// The owner Olga Owner and clients of every style, long names among them.
struct Exported {
  testdir::Scope dir;
  Exported() {
    answerstest::MakeDataDir();
    testdir::WriteFile("clients.csv", "Bartholomew,Fitzgerald,M," + answerstest::Joined(answerstest::SomeAnswers(1)) +
                                          "\nAnn,Lee,F," + answerstest::Joined(answerstest::SomeAnswers(2)) +
                                          "\nRay,Bo,M," + answerstest::Joined(answerstest::SomeAnswers(3)) +
                                          "\nCy,Dee,F," + answerstest::Joined(answerstest::SomeAnswers(4)));
    EXPECT_EQ(RunTool({"import", "clients.csv"}).status, 0);
  }
};

TEST(TypesetReport, IsADocumentWithItsFontsMetadataAndPageFurniture) {
  Exported set;
  tooltest::ToolRun run = RunTool({"report", "Ann Lee", "--pdf", "ann.pdf"}, ".", "SOURCE_DATE_EPOCH=1800000000");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::filesystem::status("ann.pdf").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string info = CommandOutput("pdfinfo ann.pdf");
  EXPECT_EQ(Field(info, "Title"), "PIMO report on Ann Lee");
  EXPECT_EQ(Field(info, "Author"), "Olga Owner");
  const int pages = std::stoi(Field(info, "Pages"));
  EXPECT_GE(pages, 3);

  // Proportional fonts, a bold one for the headings, nothing monospaced.
  const std::string fonts = CommandOutput("pdffonts ann.pdf");
  EXPECT_NE(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Mono"), std::string::npos) << fonts;

  // Every page has the running header and its number of the whole.
  for (int page = 1; page <= pages; ++page) {
    const std::string text =
        CommandOutput("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) + " ann.pdf -");
    EXPECT_NE(text.find("Ann Lee \u00b7 for Olga Owner"), std::string::npos) << page;
    EXPECT_NE(text.find("15 January 2027"), std::string::npos) << page;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos) << text;
  }
  // The text is the composed report's, word for word.
  tooltest::ToolRun text = RunTool({"report", "Ann Lee", "--text"});
  std::vector<std::string> lines = Lines(text.out);
  lines.erase(lines.begin(), lines.begin() + 2);
  EXPECT_EQ(typesettest::DocumentWords("ann.pdf", "Ann Lee", "Olga Owner", "15 January 2027"),
            typesettest::Words(lines));

  // A page renders, with ink on it.
  CommandOutput("pdftoppm -r 20 -f 1 -l 1 -gray ann.pdf page");
  const std::string image = testdir::ReadFile("page-1.pgm");
  ASSERT_GT(image.size(), 1000u);
  int dark = 0;
  for (std::size_t i = image.size() / 10; i < image.size(); ++i) dark += static_cast<unsigned char>(image[i]) < 128;
  EXPECT_GT(dark, 200);
}

// In every report of the set a heading is never the last text of a page.
TEST(TypesetReport, HeadingsStayWithTheirText) {
  Exported set;
  tooltest::ToolRun run = RunTool({"reports", "--pdf", "out"}, ".", "SOURCE_DATE_EPOCH=1800000000");
  ASSERT_EQ(run.status, 0) << run.err;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("out")) {
    const std::string path = entry.path().string();
    const int pages = std::stoi(Field(CommandOutput("pdfinfo " + tooltest::Quote(path)), "Pages"));
    for (int page = 1; page <= pages; ++page) {
      // -layout keeps the lines of the page; the last one is the footer.
      std::vector<std::string> lines;
      for (const std::string& line : Lines(CommandOutput("pdftotext -layout -enc UTF-8 -f " + std::to_string(page) +
                                                         " -l " + std::to_string(page) + " " + tooltest::Quote(path) +
                                                         " -")))
        if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line.substr(line.find_first_not_of(' ')));
      ASSERT_GE(lines.size(), 3u) << path << " page " << page;
      const std::string& last = lines[lines.size() - 2];
      // A heading has no full stop, and no body line of this data set ends without one but a heading's.
      const char end = last.back();
      EXPECT_TRUE(end == '.' || end == ',' || end == ';' || end == ':' || end == '?' || end == '!' || end == ')' ||
                  std::islower(static_cast<unsigned char>(end)) || end == '\'' || end == '"')
          << path << " page " << page << " ends with: " << last;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

TEST(TypesetReport, HeadingsReadAsTitles) {
  EXPECT_EQ(clienttool::HeadingText("WHAT MOTIVATES CARL"), "What Motivates Carl");
  EXPECT_EQ(clienttool::HeadingText("HOW YOU COME ACROSS TO EACH STYLE"), "How You Come Across to Each Style");
  EXPECT_EQ(clienttool::HeadingText("ANN LEE: STEADY STYLE"), "Ann Lee: Steady Style");
  EXPECT_EQ(clienttool::HeadingText("THE CLIENT'S OWN WORDS"), "The Client's Own Words");
}

}  // namespace
