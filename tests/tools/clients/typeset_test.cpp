// The exported report as a typeset document: its fonts, metadata, running
// header and page numbers, headings kept with their text, paragraphs that
// leave no single line at a page's foot or head, and a page that renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/clients/answered_elsewhere.h"
#include "tests/tools/clients/run_tool.h"
#include "tests/tools/clients/typeset_text.h"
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
      for (const std::string& line :
           Lines(CommandOutput("pdftotext -layout -enc UTF-8 -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " " + tooltest::Quote(path) + " -")))
        if (line.find_first_not_of(" \f") != std::string::npos)
          lines.push_back(line.substr(line.find_first_not_of(' ')));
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

// The text blocks of each page as pdftotext finds them (a paragraph, a
// heading), each a list of its lines, the page's header and footer left out.
std::vector<std::vector<std::vector<std::string>>> PageBlocks(const std::string& path) {
  const std::string xml = CommandOutput("pdftotext -bbox-layout -enc UTF-8 " + tooltest::Quote(path) + " -");
  std::vector<std::vector<std::vector<std::string>>> pages;
  auto attribute = [](const std::string& tag, const std::string& name) {
    std::size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  double pageHeight = 0;
  for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    if (tag.starts_with("<page ")) {
      pages.emplace_back();
      pageHeight = attribute(tag, "height");
    } else if (tag.starts_with("<block ")) {
      const double top = attribute(tag, "yMin");
      const bool body = top > 60 && top < pageHeight - 60;  // the header and footer stand in the margins
      pages.back().emplace_back();
      if (!body) pages.back().back().push_back("(margin)");
    } else if (tag.starts_with("<line ")) {
      pages.back().back().emplace_back();
    } else if (tag.starts_with("<word ")) {
      const std::size_t text = xml.find('>', at) + 1;
      std::string& line = pages.back().back().back();
      line += (line.empty() ? "" : " ") + xml.substr(text, xml.find('<', text) - text);
    }
  }
  for (auto& page : pages)
    std::erase_if(page, [](const auto& block) { return block.empty() || block[0] == "(margin)"; });
  return pages;
}

bool EndsSentence(const std::string& line) {
  return line.ends_with(".") || line.ends_with("?") || line.ends_with("!") || line.ends_with(":") ||
         line.ends_with(".&quot;") || line.ends_with(".)");
}

// A paragraph that runs on to the next page leaves two lines or more at the
// foot of the one and the head of the other.
TEST(TypesetReport, AParagraphSplitByAPageKeepsTwoLinesOnEachSide) {
  testdir::Scope dir;
  int splits = 0;
  // Paragraphs of one to nine lines, in orders that put every split point at a foot.
  for (int shift = 0; shift < 9; ++shift) {
    clienttool::ReportDocument document;
    document.client = "Ann Lee";
    document.owner = "Olga Owner";
    document.date = "1 May 2027";
    for (int p = 0; p < 60; ++p) {
      if (p % 7 == 3)
        document.lines.insert(document.lines.end(), {"", "                    A HEADING " + std::to_string(p), ""});
      const int lines = 1 + (p * 5 + shift) % 9;
      for (int l = 0; l < lines; ++l)
        document.lines.push_back("Paragraph " + std::to_string(p) + " line " + std::to_string(l) +
                                 (l + 1 == lines ? " ends here." : " runs on and on, with words enough to fill"));
      document.lines.push_back("");
    }
    std::string pdf;
    ASSERT_TRUE(clienttool::TypesetReport(document, pdf));
    testdir::WriteFile("doc.pdf", pdf);
    const auto pages = PageBlocks("doc.pdf");
    ASSERT_GT(pages.size(), 3u);
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
      ASSERT_FALSE(pages[p].empty());
      const auto& foot = pages[p].back();
      ASSERT_FALSE(foot.back().starts_with("A Heading")) << "page " << p + 1 << " ends with a heading";
      if (EndsSentence(foot.back())) continue;
      ++splits;
      EXPECT_GE(foot.size(), 2u) << "page " << p + 1 << " ends with one line: " << foot.back();
      EXPECT_GE(pages[p + 1].front().size(), 2u)
          << "page " << p + 2 << " starts with one line: " << pages[p + 1].front()[0];
    }
  }
  EXPECT_GT(splits, 5) << "too few paragraphs ran on to a next page for the test to see";
}

TEST(TypesetReport, HeadingsReadAsTitles) {
  EXPECT_EQ(clienttool::HeadingText("WHAT MOTIVATES CARL"), "What Motivates Carl");
  EXPECT_EQ(clienttool::HeadingText("HOW YOU COME ACROSS TO EACH STYLE"), "How You Come Across to Each Style");
  EXPECT_EQ(clienttool::HeadingText("ANN LEE: STEADY STYLE"), "Ann Lee: Steady Style");
  EXPECT_EQ(clienttool::HeadingText("THE CLIENT'S OWN WORDS"), "The Client's Own Words");
}

}  // namespace
