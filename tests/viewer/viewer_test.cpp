// The report viewer on the headless console: the loading display and key
// legend, the reader bar's keys and scrolling, Space, short and empty
// reports, and the help screen's exact restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "report/report_state.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/test_seam.h"
#include "screen/video.h"
#include "tests/support/page.h"
#include "tests/support/report_files.h"
#include "viewer/viewer.h"

namespace {

namespace script = screen::test_seam;
using reporttest::ReportFiles;

const std::string Mark = "\xF8";

// Report line n: 66 characters with one blank, so that neighbours are never
// joined and every line stays as written.
std::string Numbered(int n) {
  std::string label = "Line " + std::to_string(1000 + n).substr(1);
  return screen::PadRight(label, ".", 66).str();
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(Numbered(n));
  return lines;
}

// The viewer as the chooser hands over to it: CurrentAttr 30.
struct Viewer {
  ReportFiles files;
  explicit Viewer(const std::vector<std::string>& lines, int lastPercentShown = 0) {
    files.Fragment(1, lines);
    report::LastPercentShown = lastPercentShown;
    console::CurrentAttr = 30;
  }
  void Run() {
    int record = 1;
    viewer::ViewReport(record);
  }
};

// Every row of the window shows line CurrentLine - BarRow + row, the bar's in 112.
::testing::AssertionResult WindowFollowsTheBar() {
  for (int row = 7; row <= 20; ++row) {
    int line = viewer::CurrentLine - viewer::BarRow + row;
    if (line < 1 || line > std::max(report::ReportLineCount, 1)) continue;
    auto shown = page::Shows(8, row, row == viewer::BarRow ? 112 : 7, report::ReportLines[line]);
    if (!shown) return shown << " (line " << line << ")\n" << page::Dump();
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> PageBytes() {
  const std::uint8_t* at = video::Memory.data() + video::ActivePageOffset();
  return std::vector<std::uint8_t>(at, at + 4000);
}

TEST(Viewer, DrawsTheFrameTheLegendAndTheFirstLinesUnderTheBar) {
  Viewer viewer(NumberedLines(30));
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(script::Remaining(), 0u);

  page::ExpectTable({
      {17, 2, 30, "("},
      {18, 2, 28, "P"},
      {19, 2, 30, ")ersonal ("},
      {29, 2, 28, "I"},
      {37, 2, 28, "M"},
      {52, 2, 28, "O"},
      {29, 3, 30, "Client Reporter Section"},
      {6, 6, 14, "\xC9" + std::string(68, '\xCD') + "\xBB"},
      {6, 21, 14, "\xC8" + std::string(68, '\xCD') + "\xBC"},
      {6, 13, 14, "\xBA"},
      {75, 13, 14, "\xBA"},
      {23, 23, 14, " P "},
      {27, 23, 31, "To Print, "},
      {37, 23, 14, " CTRL "},
      {43, 23, 31, " & "},
      {46, 23, 14, " H "},
      {49, 23, 31, " For Help"},
      {32, 25, 14, " RETURN "},
      {41, 25, 31, "To EXIT"},
      {8, 7, 112, Numbered(1)},
      {8, 20, 7, Numbered(14)},
  });
  EXPECT_TRUE(page::Blank(1, 24, 80, 24, 30));  // the chooser's instructions are gone
  EXPECT_TRUE(page::Blank(1, 23, 22, 23, 30));
  EXPECT_TRUE(page::Blank(26, 23, 26, 23, 30));
  EXPECT_TRUE(page::Blank(40, 25, 40, 25, 30));
  for (int col = 30; col <= 48; col += 2) EXPECT_TRUE(page::Shows(col, 16, 7, "."));
  EXPECT_EQ(viewer::CurrentLine, 1);
  EXPECT_EQ(viewer::BarRow, 7);
  EXPECT_TRUE(WindowFollowsTheBar());
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

constexpr int Ext = 256;  // an extended key: 0, then code - Ext

struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int line;
  int barRow;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ViewerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ViewerKeys, MoveTheBarLineByLineAndScrollAtTheEdges) {
  const KeyCase& c = GetParam();
  Viewer viewer(NumberedLines(30));
  for (int k : c.keys) k >= Ext ? script::Extended(static_cast<std::uint8_t>(k - Ext)) : script::Key(k);
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_EQ(viewer::CurrentLine, c.line);
  EXPECT_EQ(viewer::BarRow, c.barRow);
  EXPECT_TRUE(WindowFollowsTheBar());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerKeys,
    ::testing::Values(
        KeyCase{"UpKeysOnTheFirstLineDoNothing", {Ext + keys::Home, Ext + keys::Up, Ext + keys::PgUp}, 1, 7},
        KeyCase{"DownMovesOneLine", {Ext + keys::Down}, 2, 8}, KeyCase{"PgDnMoves13Lines", {Ext + keys::PgDn}, 14, 20},
        KeyCase{"BelowRow20TheWindowScrolls", {Ext + keys::PgDn, Ext + keys::Down}, 15, 20},
        KeyCase{"PgDnStopsAtTheLastLine", {Ext + keys::PgDn, Ext + keys::PgDn, Ext + keys::PgDn}, 30, 20},
        KeyCase{"DownKeysOnTheLastLineDoNothing",
                {Ext + keys::End, Ext + keys::Down, Ext + keys::PgDn, Ext + keys::End},
                30,
                20},
        KeyCase{"AboveRow7TheWindowScrolls", {Ext + keys::End, Ext + keys::PgUp, Ext + keys::Up}, 16, 7},
        KeyCase{"HomeFromTheEnd", {Ext + keys::End, Ext + keys::Home}, 1, 7},
        KeyCase{"PgUpFromLine5StopsAtLine1",
                {Ext + keys::Down, Ext + keys::Down, Ext + keys::Down, Ext + keys::Down, Ext + keys::PgUp},
                1,
                7},
        KeyCase{"OtherKeysDoNothing", {'x', keys::Tab, Ext + keys::Left, Ext + keys::F1}, 1, 7},
        KeyCase{"SpaceOnANonBlankLineMovesOne", {keys::Space}, 2, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Viewer, SpaceSkipsBlankLinesAndStopsAtTheLast) {
  Viewer viewer({Numbered(1), "", "", Numbered(2), "", Numbered(3)});
  script::Key(keys::Space);
  EXPECT_THROW(viewer.Run(), screen::test_seam::KeysExhausted);
  EXPECT_EQ(viewer::CurrentLine, 4);  // three lines down, past the two blank ones
  EXPECT_EQ(viewer::BarRow, 10);
  EXPECT_TRUE(WindowFollowsTheBar());

  script::Type("  ");  // line 6, the last, then nothing more
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(viewer::CurrentLine, 6);
  EXPECT_EQ(viewer::BarRow, 12);
  EXPECT_TRUE(WindowFollowsTheBar());
}

TEST(Viewer, EndsOnExtendedKeysWhoseSecondCodeIsEnterOrEsc) {
  for (std::uint8_t code : {keys::Enter, keys::Esc}) {
    Viewer viewer(NumberedLines(3));
    script::Extended(code);
    viewer.Run();
    EXPECT_EQ(script::Remaining(), 0u);
    EXPECT_EQ(viewer::CurrentLine, 1);
  }
}

TEST(Viewer, AnEmptyReportShowsABarOfBlanksThatNoKeyMoves) {
  Viewer viewer({"", ""}, 99);  // a later report of the run: no mark is blanked
  for (int k :
       {Ext + keys::Down, Ext + keys::End, Ext + keys::PgDn, Ext + keys::Up, Ext + keys::Home, int{keys::Space}})
    k >= Ext ? script::Extended(static_cast<std::uint8_t>(k - Ext)) : script::Key(k);
  script::Key(keys::Enter);
  viewer.Run();
  EXPECT_EQ(report::ReportLineCount, 0);
  EXPECT_EQ(viewer::CurrentLine, 1);
  EXPECT_EQ(viewer::BarRow, 7);
  EXPECT_TRUE(page::Shows(8, 7, 112, std::string(66, ' ')));
  EXPECT_TRUE(page::Blank(7, 8, 74, 12, 7));
}

struct ShortCase {
  int lines;
  bool formattingStays;  // row 13
  bool marksStay;        // row 16
};

class ShortReport : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortReport, LeavesTheRowsBelowItsLastLineAsTheyWere) {
  const ShortCase& c = GetParam();
  Viewer viewer(NumberedLines(c.lines), 99);
  script::Key(keys::Esc);
  viewer.Run();
  if (c.formattingStays) {
    EXPECT_TRUE(page::Shows(27, 13, 14, "Formatting!  Please Wait..."));
  } else {
    EXPECT_TRUE(page::Shows(8, 13, 7, Numbered(7)));
  }
  for (int col = 30; col <= 48; col += 2) {
    if (c.marksStay) {
      EXPECT_TRUE(page::Shows(col, 16, 15, Mark));
    } else {
      EXPECT_TRUE(page::Shows(8, 16, 7, Numbered(10)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortReport,
                         ::testing::Values(ShortCase{0, true, true}, ShortCase{6, true, true},
                                           ShortCase{9, false, true}, ShortCase{10, false, false}));

const char* const HelpLines[] = {
    "Up Arrow Key          Scrolls the Reader Bar up one line of text.",
    "Down Arrow Key        Scrolls the Reader Bar down one line of text.",
    "P  Key                Sends the On-Screen report to the Printer.",
    "Pg Up Key             Scrolls the Reader Bar Up 20 lines of text.",
    "Pg Dn Key             Scrolls the Reader Bar Down 20 lines of text.",
    "Home Key              Scrolls the Reader Bar to the top of Report.",
    "End Key               Scrolls the Reader Bar to the Bottom of Report.",
    "Space Bar             Scrolls the Reader Bar to the next Non-Blank Line.",
};

TEST(ViewerHelp, UnrollsThePanelRowByRowAndWaitsForAKey) {
  Viewer viewer(NumberedLines(30));
  script::Key(keys::Backspace);
  unsigned long before = script::ClockMs();
  EXPECT_THROW(viewer.Run(), screen::test_seam::KeysExhausted);
  EXPECT_EQ(script::ClockMs() - before, 20u * 15u);

  page::ExpectTable({
      {26, 2, 48, "Report Viewer Help Screen"},
      {1, 3, 48, std::string(78, '\xC4')},
      {27, 24, 31, "Press Any Key To Continue"},
  });
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(page::Shows(3, 5 + 2 * i, 63, HelpLines[i]));
  EXPECT_TRUE(page::Blank(1, 1, 78, 1, 51));
  EXPECT_TRUE(page::Blank(1, 20, 78, 20, 51));
  EXPECT_TRUE(page::Blank(79, 2, 80, 21, 0));  // the shadow
  EXPECT_TRUE(page::Blank(3, 21, 78, 21, 0));
  EXPECT_TRUE(page::Blank(1, 22, 80, 22, 30));
  EXPECT_TRUE(page::Blank(1, 23, 80, 23, 31));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST(ViewerHelp, RollsTheViewerBackCellForCell) {
  Viewer viewer(NumberedLines(30));
  script::Extended(keys::End);
  EXPECT_THROW(viewer.Run(), screen::test_seam::KeysExhausted);
  const std::vector<std::uint8_t> shown = PageBytes();

  script::Extended(keys::Down);  // the help screen takes both codes
  unsigned long before = script::ClockMs();
  viewer::ViewerHelp();
  EXPECT_EQ(script::ClockMs() - before, (20u + 25u) * 15u);
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_TRUE(PageBytes() == shown) << page::Dump();
  EXPECT_EQ(viewer::CurrentLine, 30);
  EXPECT_EQ(viewer::BarRow, 20);
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST(ViewerHelp, ReturnsToTheBarWhereItWas) {
  Viewer viewer(NumberedLines(30));
  script::Extended(keys::End);
  script::Type("x");  // Ctrl-H and Backspace give the same code
  script::Extended(keys::Up);
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_EQ(viewer::CurrentLine, 29);
  EXPECT_EQ(viewer::BarRow, 19);
  EXPECT_TRUE(WindowFollowsTheBar());
}

// An extended key at the help screen is taken whole: Down's second code (80,
// "P") does not start printing, and the next key reaches the viewer.
TEST(ViewerHelp, TakesTheWholeExtendedKey) {
  Viewer viewer(NumberedLines(30));
  script::Key(keys::Backspace);
  script::Extended(keys::Down);
  script::Extended(keys::Down);
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_FALSE(page::Shows(23, 12, 63, "Send Report To Printer ( Y / N ) :"));
  EXPECT_EQ(viewer::CurrentLine, 2);
  EXPECT_EQ(viewer::BarRow, 8);
}

TEST(Viewer, PrintingGivesTheViewerScreenBackAndTheKeysGoOn) {
  Viewer viewer(NumberedLines(30));
  script::Extended(keys::PgDn);
  // Small p prints too; N sends nothing. Had p been ignored, the Enter would end the viewer.
  script::Type("pn\r");
  script::Extended(keys::Down);
  script::Key(keys::Esc);
  viewer.Run();
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_EQ(viewer::CurrentLine, 15);
  EXPECT_EQ(viewer::BarRow, 20);
  EXPECT_TRUE(WindowFollowsTheBar());
}

}  // namespace
