// PDF output: the rendered pages read back, and the PDF file back end.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp437.h"
#include "platform/printer/page_layout.h"
#include "platform/printer/pdf_render.h"
#include "platform/printer/printer_port.h"
#include "tests/support/pdf_text.h"
#include "tests/support/printer_test_util.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace printer_test;
namespace pp = printer_port;

std::string Utf8(const std::string& cp437) {
  std::string out;
  for (char c : cp437) out += cp437::ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

// Three pages the way the report job sends them: an 80-column header line
// without line end, an indented body, box drawing and shades, form feeds.
std::string ReportLikeStream() {
  std::string header = "Report For A Client";
  header += std::string(72 - header.size(), ' ') + "Page:  1";
  std::string s = "\r\n\r\n" + header + "Second Header Line\r\n\r\n\r\n\r\n";
  s += "       \xC9" + std::string(30, '\xCD') + "\xBB\r\n";
  s += "       \xBA \xB1\xB1\xB1\xB1 \xDB\xDB\xDB caf\x82 na\x8Bve \xBA\r\n";
  s += "       \xC8" + std::string(30, '\xCD') + "\xBC\r\n";
  s += std::string(80, '-') + "\f\r\n";
  s += "Second page, line two\r\n\f\r\n";
  s += "Third page\r\n";
  return s;
}

std::string WritePdf(const testdir::Folder& dir, const std::string& bytes, pp::Paper paper) {
  std::string pdf;
  EXPECT_TRUE(pp::RenderPdf(pp::LayOutPages(bytes), paper, pdf));
  std::string path = dir / "out.pdf";
  WriteFile(path, pdf);
  return path;
}

TEST(PdfRender, TextReadsBackAsPrintedLines) {
  testdir::Folder dir;
  std::string bytes = ReportLikeStream();
  std::string path = WritePdf(dir, bytes, pp::Paper::Letter);
  auto pages = pp::LayOutPages(bytes);
  auto texts = PdfPageTexts(path);
  ASSERT_EQ(texts.size(), pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> expected;
    for (const std::string& line : pp::PageLines(pages[p])) expected.push_back(Utf8(line));
    EXPECT_EQ(texts[p], TextRange(expected)) << "page " << p + 1;
  }
}

TEST(PdfRender, PageCountAndPaper) {
  testdir::Folder dir;
  std::string path = WritePdf(dir, ReportLikeStream(), pp::Paper::Letter);
  EXPECT_EQ(PdfPageCount(path), 3);
  EXPECT_EQ(PdfPageSize(path), "612 x 792 pts (letter)");
  path = WritePdf(dir, "A4 page\f", pp::Paper::A4);
  EXPECT_EQ(PdfPageCount(path), 1);
  EXPECT_EQ(PdfPageSize(path), "595.276 x 841.89 pts (A4)");
}

// The box pdftotext gives the one word on a page: {xMin, yMin, xMax, yMax}.
std::vector<double> WordBox(const std::string& path, const std::string& word) {
  for (const std::string& line : SplitLines(RunCommand("pdftotext -bbox '" + path + "' -"))) {
    if (line.find(">" + word + "<") == std::string::npos) continue;
    std::vector<double> box;
    for (const char* key : {"xMin=\"", "yMin=\"", "xMax=\"", "yMax=\""})
      box.push_back(std::stod(line.substr(line.find(key) + std::string(key).size())));
    return box;
  }
  return {};
}

// Office printers leave about 5 mm unprinted: the grid keeps 6 mm clear on
// every side, shrunk as a whole, so lines and columns keep their proportions.
TEST(PdfRender, TheGridKeepsPrintableMarginsAndItsProportions) {
  const double sixMm = 72.0 * 6 / 25.4;  // pdftotext boxes span the font's whole height
  for (pp::Paper paper : {pp::Paper::Letter, pp::Paper::A4}) {
    SCOPED_TRACE(paper == pp::Paper::A4 ? "A4" : "Letter");
    testdir::Folder dir;
    std::string bytes = "T\r\n\r\nthird\r\n";
    for (int line = 4; line < 66; ++line) bytes += "\r\n";
    bytes += std::string(79, ' ') + "Z";
    std::string path = WritePdf(dir, bytes, paper);
    auto top = WordBox(path, "T");
    auto third = WordBox(path, "third");
    auto last = WordBox(path, "Z");
    ASSERT_EQ(top.size(), 4u);
    ASSERT_EQ(third.size(), 4u);
    ASSERT_EQ(last.size(), 4u);
    double width = pp::PaperWidth(paper), height = pp::PaperHeight(paper);
    EXPECT_GE(third[0], sixMm);
    EXPECT_GE(top[1], sixMm);
    EXPECT_LE(last[2], width - sixMm);
    EXPECT_LE(last[3], height - sixMm);
    // One scale for both directions: 79 columns and 63 lines apart as on the 10 by 6 grid.
    double scale = (last[0] - third[0]) / (79 * 7.2);
    EXPECT_LE(scale, 1.0);
    EXPECT_GT(scale, 0.9);
    EXPECT_NEAR(last[3] - third[3], 63 * 12.0 * scale, 0.5);
    EXPECT_NEAR(third[1] - top[1], 2 * 12.0 * scale, 0.5);
    // Centred on the paper.
    EXPECT_NEAR(third[0] + last[2], width, 1.0);
  }
}

TEST(PdfRender, UsesDejaVuSansMono) {
  testdir::Folder dir;
  std::string path = WritePdf(dir, "x\xB1\r\n", pp::Paper::Letter);
  EXPECT_NE(RunCommand("pdffonts '" + path + "'").find("DejaVuSansMono"), std::string::npos);
}

// The PDF back end: one file per job, numbered, never overwriting.
class PdfPort : public testing::Test {
 protected:
  testdir::Folder dir;
  testenv::Guard env;
  void SetUp() override {
    env.Set("PIMO_PRINTER", dir / "out.pdf");
    env.Set("PAPERSIZE", "letter");
    pp::Open();
  }
  void TearDown() override { pp::Close(); }
  void PrintJob(const std::string& bytes, bool canceled = false) {
    for (char c : bytes) ASSERT_TRUE(pp::Write(static_cast<std::uint8_t>(c)));
    ASSERT_EQ(pp::TakeIoResult(), 0);
    EXPECT_TRUE(pp::EndJob(canceled));
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PdfPort, OneNumberedFilePerJob) {
  EXPECT_EQ(pp::CurrentKind(), pp::Kind::Pdf);
  EXPECT_EQ(pp::Status(), 144);
  EXPECT_TRUE(Files().empty());
  PrintJob("first job\f\r\n");
  PrintJob("second\fjob\f\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"out-2.pdf", "out.pdf"}));
  EXPECT_EQ(PdfPageTexts(dir / "out.pdf"), (std::vector<std::vector<std::string>>{{"first job"}}));
  EXPECT_EQ(PdfPageCount(dir / "out-2.pdf"), 2);
}

TEST_F(PdfPort, NeverOverwritesAFile) {
  WriteFile(dir / "out.pdf", "older");
  WriteFile(dir / "out-2.pdf", "older");
  PrintJob("new job\r\n");
  EXPECT_EQ(ReadFile(dir / "out.pdf"), "older");
  EXPECT_EQ(ReadFile(dir / "out-2.pdf"), "older");
  EXPECT_EQ(PdfPageTexts(dir / "out-3.pdf"), (std::vector<std::vector<std::string>>{{"new job"}}));
  // A later job of the run does not go back to a gap left below its number.
  std::filesystem::remove(dir / "out.pdf");
  PrintJob("later job\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"out-2.pdf", "out-3.pdf", "out-4.pdf"}));
}

TEST_F(PdfPort, CanceledJobWritesNothing) {
  PrintJob("canceled part\r\n", true);
  PrintJob("\r\n\r\n");  // nothing printed on paper
  EXPECT_TRUE(Files().empty());
  PrintJob("kept\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"out.pdf"}));
}

TEST_F(PdfPort, CloseFinishesAPendingJob) {
  PrintJob("ended\r\n");
  for (char c : std::string("pending\r\n")) pp::Write(static_cast<std::uint8_t>(c));
  pp::Close();
  EXPECT_EQ(PdfPageTexts(dir / "out-2.pdf"), (std::vector<std::vector<std::string>>{{"pending"}}));
}

}  // namespace
