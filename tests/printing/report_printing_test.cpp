// The printed report, byte for byte as the printer receives it, and the print
// monitor, the end boxes and the screen that comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/printer/test_seam.h"
#include "printing/printer_lines.h"
#include "printing/report_printing.h"
#include "report/report_state.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/print_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using printtest::Header;
using printtest::Sent;
namespace pp = printer_port;
namespace script = screen::test_seam;

const std::string Bar(50, static_cast<char>(177));
const char Mark = '\0';

// The text of report line i; every seventh line is empty.
std::string LineText(int i) { return i % 7 == 0 ? "" : "Line " + std::to_string(i) + " of the report."; }

// Fills the report as composition leaves it: lines of 66 characters.
void SetReport(int count, const std::vector<int>& marked = {}) {
  for (Str80& line : report::ReportLines) line = Str80();
  for (int i = 1; i <= count; ++i) {
    std::string text = LineText(i);
    for (int m : marked) {
      if (m == i) text += Mark;
    }
    text.resize(66, ' ');
    report::ReportLines[i] = text;
  }
  report::ReportLineCount = count;
  report::ReportOwner = {"Ann", "Smith", "F", 23};
  report::ReportClient = {"Defg", "Abc", "M", 42};
}

// The printed page of these report lines.
std::string Page(const Header& h, int number, const std::vector<int>& body, const std::vector<int>& marked = {}) {
  std::vector<std::string> texts;
  for (int i : body) {
    texts.push_back(LineText(i));
    for (int m : marked) {
      if (m == i) texts.back() += Mark;
    }
  }
  return printtest::ReportPage(h, number, texts);
}

std::vector<int> Lines(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// A waiting key is taken after every character sent, so keys meant for a box
// after the printing stand behind one throw-away key per character.
void TypeAfterPrinting(std::size_t charsSent, const std::string& keys) {
  script::Type(std::string(charsSent, 'x'));
  script::Type(keys);
}

class ReportPrinting : public printtest::PrintTest {
 protected:
  testdir::Scope dir;
  const std::string headerFile = "Report on $F2 $L2 for $F1 $L1\r\n$CLConfidential\r\n$CS1 asked for it.\r\nFourth\r\n";
  const Header header{"Report on Defg Abc for Ann Smith", std::string(34, ' ') + "Confidential", "She asked for it."};
};

struct StreamCase {
  const char* name;
  std::string headerFile;
  Header header;
  int lines;
  std::vector<int> marked;
  std::vector<std::vector<int>> pages;  // the report lines on each page
};

TEST_F(ReportPrinting, PrintsPagesByteForByte) {
  const std::string longFirst = std::string(72, 'z') + "cut off";
  const StreamCase cases[] = {
      {"52 lines", headerFile, header, 52, {}, {Lines(1, 52)}},
      {"53 lines", headerFile, header, 53, {}, {Lines(1, 52), {53}}},
      {"break inside", headerFile, header, 60, {10}, {Lines(1, 10), Lines(11, 60)}},
      {"break on the last line", headerFile, header, 5, {5}, {Lines(1, 5), {}}},
      {"break on a full page", headerFile, header, 53, {52}, {Lines(1, 52), {53}}},
      {"empty report", headerFile, header, 0, {}, {{}}},
      {"fewer header lines, one past 80",
       "Short\n" + std::string(95, 'y') + "\n",
       {"Short", std::string(80, 'y'), ""},
       3,
       {},
       {Lines(1, 3)}},
      {"first header line past 72", longFirst + "\r\n", {longFirst, "", ""}, 1, {}, {{1}}},
      {"empty header file", "", {"", "", ""}, 2, {}, {Lines(1, 2)}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    headless::StartScreen();
    pp::test_seam::UseScript({});
    testdir::WriteFile("Header.Dat", c.headerFile);
    SetReport(c.lines, c.marked);
    std::string expected;
    for (std::size_t p = 0; p < c.pages.size(); ++p)
      expected += Page(c.header, static_cast<int>(p + 1), c.pages[p], c.marked);
    script::Type("Y\r");                      // send it
    TypeAfterPrinting(expected.size(), "k");  // the completion box
    printing::PrintReport();
    EXPECT_EQ(pp::test_seam::ScriptOutput(), expected);
    ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
    EXPECT_FALSE(pp::test_seam::ScriptJobs()[0].canceled);
    EXPECT_EQ(script::Remaining(), 0u);
    EXPECT_FALSE(printing::PrintCanceled);
  }
}

TEST_F(ReportPrinting, TheMonitorScreen) {
  printing::ShowPrintMonitor();
  page::ExpectTable({
      {29, 4, 63, "Printer Status Monitor"},
      {15, 6, 63, "Port : "},
      {22, 6, 62, "Sys$Print LPT1"},
      {55, 6, 63, "Page : "},
      {13, 7, 63, "Status : "},
      {15, 9, 63, Bar},
      {13, 11, 62, "ESC"},
      {17, 11, 63, "= Cancel"},
      {30, 11, 63, "    Percent Printed"},
  });
  EXPECT_TRUE(page::Blank(10, 3, 69, 3, 51));
  EXPECT_TRUE(page::Blank(71, 4, 71, 13, 0));
  EXPECT_TRUE(page::Blank(1, 14, 80, 25, 31));
}

TEST_F(ReportPrinting, ProgressRoundsHalvesUpAndHoldsAt100) {
  struct Step {
    int textLength;
    std::int32_t total;
    const char* percent;
    int barCells;
  };
  const Step steps[] = {
      {0, 400, "  1", 0},    // 0.5 goes up
      {0, 16, " 25", 12},    // 4 / 16
      {0, 48, " 13", 12},    // 6 / 48 = 12.5; the bar keeps its 12 cells
      {70, 60, "100", 50},   // past the total: held at 100
      {0, 1000, "  8", 50},  // the number drops, the bar stays full
  };
  printing::ShowPrintMonitor();
  std::int32_t sent = 0;
  for (const Step& s : steps) {
    printing::PrintWithProgress(std::string(s.textLength, 'x') + "   ", 7, sent, s.total);
    EXPECT_TRUE(page::Shows(30, 11, 62, s.percent)) << s.percent;
    EXPECT_TRUE(page::AttrRun(15, 9, s.barCells, 56)) << s.percent;
    if (s.barCells < 50) {
      EXPECT_EQ(page::At(15 + s.barCells, 9).attr, 63) << s.percent;
    }
    EXPECT_EQ(page::Text(15, 9, 50), Bar);
    EXPECT_TRUE(page::Shows(22, 7, 62, "On-Line / Printing"));
    EXPECT_TRUE(page::Shows(62, 6, 62, "  7"));
  }
  EXPECT_EQ(pp::test_seam::ScriptOutput(), Sent("") + Sent("") + Sent("") + Sent(std::string(70, 'x')) + Sent(""));

  // Without a total only the page number changes.
  printing::ShowPrintMonitor();
  printing::PrintWithProgress("abc", 12, sent, 0);
  EXPECT_TRUE(page::Shows(62, 6, 62, " 12"));
  EXPECT_TRUE(page::Shows(30, 11, 63, "    Percent Printed"));
  EXPECT_TRUE(page::Shows(13, 7, 63, "Status : "));
  EXPECT_EQ(page::At(22, 7).ch, ' ');
}

TEST_F(ReportPrinting, TheMonitorAtTheEndAndTheCompletionBox) {
  testdir::WriteFile("Header.Dat", headerFile);
  SetReport(1);
  script::Type("Y\r");
  EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
  page::ExpectTable({
      {29, 4, 63, "Printer Status Monitor"},
      {62, 6, 62, "  1"},
      {22, 7, 62, "On-Line / Printing"},
      {15, 9, 56, Bar},
      {30, 11, 62, "100"},
      {33, 11, 63, " Percent Printed"},
      {18, 18, 62, "Print Job Complete!  When Ready To Proceed..."},
      {19, 21, 63, "Press ANY Key To Return To The Main Viewer! "},
  });
  EXPECT_TRUE(page::Blank(15, 16, 64, 17, 51));
}

TEST_F(ReportPrinting, ThePageNumberChangesWithTheFirstLineOfANewPage) {
  testdir::WriteFile("Header.Dat", headerFile);
  SetReport(53);
  const std::size_t firstPage = Page(header, 1, Lines(1, 52)).size();
  for (std::size_t stop : {firstPage, firstPage + 1}) {
    headless::StartScreen();
    pp::test_seam::PrinterScript printer;
    printer.statusesFromByte[stop] = {40};  // the error box waits there
    pp::test_seam::UseScript(printer);
    script::Type("Y\r");
    EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
    EXPECT_EQ(pp::test_seam::ScriptOutput().size(), stop);
    EXPECT_TRUE(page::Shows(62, 6, 62, stop == firstPage ? "  1" : "  2"));
  }
}

TEST_F(ReportPrinting, CancelingDuringTheLastPageShowsBothBoxes) {
  testdir::WriteFile("Header.Dat", headerFile);
  SetReport(3);
  script::Type("Y\r");
  script::Key(keys::Esc);  // seen after the first character
  script::Type("Y\r");
  EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(18, 18, 62, "Print Job Complete!  When Ready To Proceed..."));
  EXPECT_TRUE(printing::PrintCanceled);

  script::Type("Y\r");
  script::Key(keys::Esc);
  script::Type("Y\ra");
  pp::test_seam::UseScript({});
  EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(21, 18, 62, "PRINT JOB Canceled At User's Request!"));
  EXPECT_TRUE(page::Shows(20, 21, 63, "Press ANY Key To Return To Main Viewer!"));
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "\r\f");  // the first character, then the form feed

  script::Type("Y\r");
  script::Key(keys::Esc);
  script::Type("Y\rab");
  pp::test_seam::UseScript({});
  printing::PrintReport();
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[0].canceled);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[0].bytes, "\r\f");
}

TEST_F(ReportPrinting, CancelingBeforeTheLastPageShowsOnlyTheCancelBox) {
  testdir::WriteFile("Header.Dat", headerFile);
  SetReport(200);
  script::Type("Y\r");
  for (int i = 0; i < 30; ++i) script::Type("x");  // swallowed, one per character
  script::Key(keys::Esc);
  script::Type("Y\ra");
  printing::PrintReport();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_EQ(pp::test_seam::ScriptOutput(), Page(header, 1, {}).substr(0, 31) + "\f");
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[0].canceled);
}

// A job the printer cannot take at its end is printer trouble: the error box,
// and one key later the job goes out and is complete; or ESC and Y cancel it,
// and the job that went nowhere is never reported complete.
TEST_F(ReportPrinting, AJobThatCannotBeDeliveredBringsTheErrorBox) {
  testdir::WriteFile("Header.Dat", headerFile);
  SetReport(1);
  const std::string printed = Page(header, 1, {1});
  pp::test_seam::PrinterScript printer;
  printer.failingEndJobs = 1;

  pp::test_seam::UseScript(printer);
  script::Type("Y\r");
  TypeAfterPrinting(printed.size(), "x");
  EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
  EXPECT_EQ(script::Bells(), 3u);
  EXPECT_TRUE(page::Shows(18, 18, 62, "Print Job Complete!  When Ready To Proceed..."));
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[0].bytes, printed);
  EXPECT_FALSE(pp::test_seam::ScriptJobs()[0].canceled);

  headless::StartScreen();
  pp::test_seam::UseScript(printer);
  script::Type("Y\r");
  TypeAfterPrinting(printed.size(), "");
  script::Key(keys::Esc);
  script::Type("Y\r");
  EXPECT_THROW(printing::PrintReport(), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(21, 18, 62, "PRINT JOB Canceled At User's Request!"));
  // The job is dropped, and so is the cancel box's form feed after it.
  ASSERT_EQ(pp::test_seam::ScriptJobs().size(), 2u);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[0].bytes, printed);
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[0].canceled);
  EXPECT_EQ(pp::test_seam::ScriptJobs()[1].bytes, "\f");
  EXPECT_TRUE(pp::test_seam::ScriptJobs()[1].canceled);
}

TEST_F(ReportPrinting, TheCancelBoxEjectsThePageOnlyFromAReadyPrinter) {
  pp::test_seam::PrinterScript printer;
  printer.statuses = {40};
  pp::test_seam::UseScript(printer);
  script::Type("a");
  printing::ShowPrintCanceled();
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "");

  // A form feed refused a few times goes out on a later try.
  printer.statuses = {144};
  printer.failingWrites = {0, 1, 2};
  pp::test_seam::UseScript(printer);
  script::Type("a");
  printing::ShowPrintCanceled();
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "\f");
}

// A printer that refuses the form feed for good (a full disk, a FIFO without a
// reader) is tried for about a second; the cancel box then waits for its key
// as usual and the program goes on.
TEST_F(ReportPrinting, AFormFeedRefusedForGoodNeverEndsTheProgram) {
  for (int result : {160, 159}) {
    pp::test_seam::PrinterScript printer;
    for (std::size_t i = 0; i < 1000; ++i) printer.failingWrites.push_back(i);
    printer.failResult = result;
    pp::test_seam::UseScript(printer);
    script::Type("a");
    unsigned long before = script::ClockMs();
    printing::ShowPrintCanceled();
    EXPECT_EQ(script::Remaining(), 0u);
    EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
    EXPECT_GE(script::ClockMs() - before, 500u);
    EXPECT_LE(script::ClockMs() - before, 2000u);
    EXPECT_TRUE(page::Shows(21, 18, 62, "PRINT JOB Canceled At User's Request!"));
    EXPECT_EQ(printer_port::TakeIoResult(), 0) << "no failure left behind for the next job";
  }
}

// Every cell different from its neighbours, as a viewer's screen might be.
void DrawPattern() {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col)
      screen::WriteAt(col, row, (col * 7 + row) % 256, std::string(1, static_cast<char>(33 + (col + row * 3) % 90)));
  }
}

std::vector<page::Cell> AllCells() {
  std::vector<page::Cell> cells;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) cells.push_back(page::At(col, row));
  }
  return cells;
}

bool SameCells(const std::vector<page::Cell>& a, const std::vector<page::Cell>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  }
  return a.size() == b.size();
}

TEST_F(ReportPrinting, TheCallersScreenComesBackCellForCell) {
  SetReport(3);
  DrawPattern();
  const std::vector<page::Cell> before = AllCells();
  script::Type("N\r");  // no Header.Dat here: answering N must not look for it
  printing::PrintReport();
  EXPECT_TRUE(SameCells(AllCells(), before));
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
  EXPECT_TRUE(pp::test_seam::ScriptJobs().empty());

  testdir::WriteFile("Header.Dat", headerFile);
  script::Type("Y\r");
  TypeAfterPrinting(Page(header, 1, Lines(1, 3)).size(), "k");
  printing::PrintReport();
  EXPECT_TRUE(SameCells(AllCells(), before));
  EXPECT_EQ(page::HardwareCursor().row, 26);
  EXPECT_EQ(pp::test_seam::ScriptJobs().size(), 1u);
}

TEST_F(ReportPrinting, AMissingHeaderFileEndsTheProgram) {
  SetReport(3);
  EXPECT_EXIT(
      {
        script::Type("Y\r");
        printing::PrintReport();
      },
      ::testing::ExitedWithCode(2), "Runtime error 2 at open Header.Dat");
}

}  // namespace
