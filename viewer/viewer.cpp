// The report viewer: the chooser's frame with a loading display while the
// report is composed, then the report under a reader bar, moved line by line
// by the keys; P prints, Ctrl-H (or Backspace) shows the help screen.
#include "viewer/viewer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/report_printing.h"
#include "report/composition.h"
#include "report/report_state.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/keys.h"
#include "screen/list_window.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace viewer {

int CurrentLine = 1;
int BarRow = 7;

namespace {

constexpr int HelpRowDelayMs = 15;

// The key names fall into the blanks of the first text.
// clang-format off
constexpr screen::ScreenText KeyLegend[] = {
    {27, 23, attr::WhiteOnBlue, "To Print,        &     For Help"},
    {41, 25, attr::WhiteOnBlue, "To EXIT"},
    {23, 23, attr::YellowOnBlack, " P "},
    {37, 23, attr::YellowOnBlack, " CTRL "},
    {46, 23, attr::YellowOnBlack, " H "},
    {32, 25, attr::YellowOnBlack, " RETURN "},
};
// clang-format on

// Row 3 holds the rule, drawn apart. PgUp and PgDn move 13 lines, whatever
// the help text says.
// clang-format off
constexpr screen::ScreenText HelpTexts[] = {
    {26, 2, attr::BlackOnCyan, "Report Viewer Help Screen"},
    {3, 5, attr::WhiteOnCyan, "Up Arrow Key          Scrolls the Reader Bar up one line of text."},
    {3, 7, attr::WhiteOnCyan, "Down Arrow Key        Scrolls the Reader Bar down one line of text."},
    {3, 9, attr::WhiteOnCyan, "P  Key                Sends the On-Screen report to the Printer."},
    {3, 11, attr::WhiteOnCyan, "Pg Up Key             Scrolls the Reader Bar Up 20 lines of text."},
    {3, 13, attr::WhiteOnCyan, "Pg Dn Key             Scrolls the Reader Bar Down 20 lines of text."},
    {3, 15, attr::WhiteOnCyan, "Home Key              Scrolls the Reader Bar to the top of Report."},
    {3, 17, attr::WhiteOnCyan, "End Key               Scrolls the Reader Bar to the Bottom of Report."},
    {3, 19, attr::WhiteOnCyan, "Space Bar             Scrolls the Reader Bar to the next Non-Blank Line."},
};
// clang-format on
constexpr int HelpRuleRow = 3;
constexpr int HelpRows = 20;

constexpr char ProgressMarkChar = static_cast<char>(248);
constexpr int ProgressRow = 16;

// The marks vanish from both ends of the row towards its middle, each when
// the composition first reaches its percentage.
struct ProgressMark {
  int percent;
  int column;
};
constexpr ProgressMark ProgressMarks[] = {
    {10, 30}, {20, 48}, {30, 32}, {40, 46}, {50, 34}, {60, 44}, {70, 36}, {80, 42}, {90, 38}, {98, 40},
};

void BlankProgressMark(int percent) {
  for (const ProgressMark& mark : ProgressMarks)
    if (mark.percent == percent) screen::WriteAt(mark.column, ProgressRow, attr::YellowOnBlack, " ");
  screen::ParkCursor();
}

void ShowFormatting() { screen::WriteAt(27, 13, attr::YellowOnBlack, "Formatting!  Please Wait..."); }

using report::ReportLineCount;
using report::ReportLines;

void DrawLine(int line, int row, int attr) { screen::WriteAt(screen::ListTextColumn, row, attr, ReportLines[line]); }

// The report's lines scroll from the text column on.
const screen::BarWindow ReportWindow{screen::ListTextColumn, DrawLine};

void DrawLoadingDisplay() {
  screen::ChooserFrame();
  console::CurrentAttr = attr::YellowOnBlue;
  screen::CenterAt("Client Reporter Section", 3);
  screen::FillWindow(1, 23, 80, 25, 30);
  screen::FillWindow(20, 13, 60, 13, 14);
  screen::WriteAt(35, 13, attr::YellowOnBlack, "Loading...");
  for (int col = 30; col <= 48; col += 2)
    screen::WriteAt(col, ProgressRow, attr::WhiteOnBlack, std::string_view(&ProgressMarkChar, 1));
  screen::ParkCursor();
}

void DrawReportWindow() {
  screen::DrawTexts(KeyLegend);
  screen::ParkCursor();
  for (int row = screen::ListTopRow; row <= screen::ListBottomRow; ++row)
    if (row - 6 <= ReportLineCount) DrawLine(row - 6, row, screen::ListLineAttr);
  CurrentLine = 1;
  BarRow = screen::ListTopRow;
  screen::DrawBar(ReportWindow, CurrentLine, BarRow);
}

bool LineIsBlank(int line) { return screen::TrimRight(ReportLines[line]).empty(); }

// Only while CurrentLine is below ReportLineCount.
void ReaderBarDown() { screen::BarDown(ReportWindow, CurrentLine, BarRow); }

// At least one line down, then past blank lines, stopping at the last line.
void NextNonBlankLine() {
  if (CurrentLine >= ReportLineCount) return;
  do {
    ReaderBarDown();
  } while (CurrentLine < ReportLineCount && LineIsBlank(CurrentLine));
}

}  // namespace

const report::Progress LoadingProgress{BlankProgressMark, ShowFormatting};

void ViewerHelp() {
  constexpr int Columns = 80;
  constexpr int Rows = 25;
  constexpr int RowBytes = Columns * 2;
  const std::string rule = Repeat(screen::SingleLines.horizontal, 78);

  std::vector<std::uint8_t> saved(Rows * RowBytes);
  for (int row = 1; row <= Rows; ++row) screen::SaveCells(1, row, Columns, saved.data() + (row - 1) * RowBytes);

  // The panel unrolls downward, one band a step, each with its shadow below.
  for (int row = 1; row <= HelpRows; ++row) {
    screen::ShadowBox(1, row, 78, row);
    if (row == HelpRuleRow) screen::WriteAt(1, row, attr::BlackOnCyan, rule);
    for (const screen::ScreenText& t : HelpTexts)
      if (t.row == row) screen::WriteAt(t.col, t.row, t.attr, t.text);
    console::WaitMs(HelpRowDelayMs);
  }
  screen::FillWindow(1, 23, 80, 25, 31);
  screen::WriteAt(27, 24, attr::WhiteOnBlue, "Press Any Key To Continue");
  screen::ParkCursor();
  // The whole key: an arrow's second code must not reach the viewer as a letter.
  console::GetWholeKey();

  // The viewer rolls back from the bottom.
  for (int row = Rows; row >= 1; --row) {
    screen::RestoreCells(1, row, Columns, saved.data() + (row - 1) * RowBytes);
    console::WaitMs(HelpRowDelayMs);
  }
  screen::ParkCursor();
}

namespace {

// The composed report under the reader bar, until Enter or ESC.
void ReadReport() {
  DrawReportWindow();

  std::uint8_t key = 0;
  do {
    key = static_cast<std::uint8_t>(UpCase(static_cast<char>(console::GetKey())));
    if (key == 'P') {
      printing::PrintReport();
    } else if (key == keys::Backspace) {
      ViewerHelp();
    } else if (key == keys::Space) {
      NextNonBlankLine();
    } else if (key == keys::Extended) {
      key = console::GetKey();
      screen::NavigateBar(ReportWindow, key, ReportLineCount, CurrentLine, BarRow);
    }
  } while (key != keys::Enter && key != keys::Esc);
}

}  // namespace

void ViewReport(int recordNumber) {
  DrawLoadingDisplay();
  report::ComposeReport(recordNumber, LoadingProgress);
  ReadReport();
}

void ViewReport(const records::SubjectRecord& owner, const records::SubjectRecord& client) {
  DrawLoadingDisplay();
  report::ComposeReport(owner, client, LoadingProgress);
  ReadReport();
}

}  // namespace viewer
