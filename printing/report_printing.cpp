// Printing the composed report: its pages (report_pages.h) sent line by line
// under the print monitor with its bar. The monitor, the progress step and the
// end boxes serve the client list too.
#include "printing/report_printing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/printer/printer_port.h"
#include "printing/printer_lines.h"
#include "printing/report_pages.h"
#include "report/report_state.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace printing {
namespace {

constexpr int FormFeedTries = 50;
constexpr int FormFeedPauseMs = 20;
constexpr char BarCell = static_cast<char>(177);
constexpr int ScreenCells = 2000;

const std::string EmptyBar = Repeat(BarCell, 50);
// clang-format off
const screen::ScreenText MonitorTexts[] = {
    {29, 4, attr::WhiteOnCyan, "Printer Status Monitor"},
    {15, 6, attr::WhiteOnCyan, "Port : "},
    {22, 6, attr::YellowOnCyan, "Sys$Print LPT1"},
    {55, 6, attr::WhiteOnCyan, "Page : "},
    {13, 7, attr::WhiteOnCyan, "Status : "},
    {15, 9, attr::WhiteOnCyan, EmptyBar},
    {13, 11, attr::YellowOnCyan, "ESC"},
    {17, 11, attr::WhiteOnCyan, "= Cancel"},
    {30, 11, attr::WhiteOnCyan, "    Percent Printed"},
};
// clang-format on

// Sends the laid-out pages with the monitor. The total grows page by page as
// the pages are assembled, so the percentage can drop between pages. A
// cancellation stops the sending; the completion box still comes when the
// last page was reached.
void SendReport(std::int32_t charsTotal, int lastLine) {
  screen::ShadowBox(15, 9, 65, 15);
  screen::WriteAt(23, 12, attr::WhiteOnCyan, "Loading Header File!  Please Wait!");
  screen::ParkCursor();
  const std::vector<ReportPage> pages = LayOutReport(ReadHeaderLines(), lastLine);
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  ShowPrintMonitor();
  screen::ParkCursor();
  std::int32_t charsSent = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const ReportPage& page = pages[k];
    if (PrintCanceled && !page.followsAtOnce) break;
    charsTotal += page.addedChars;
    for (int i = 1; i <= SentPageLines && !PrintCanceled; ++i)
      PrintWithProgress(page.lines[i], page.number, charsSent, charsTotal);
    if (page.endsJob) {
      // A job canceled while it could not be delivered is not complete.
      bool canceledBefore = PrintCanceled;
      if (!PrintCanceled) EndPrintJob();
      if (canceledBefore || !PrintCanceled) ShowPrintComplete();
    }
  }
  if (PrintCanceled) ShowPrintCanceled();
}

// Ejects the partly printed page of a canceled job. A printer that keeps
// refusing the form feed for about a second keeps its page: the user asked to
// stop, so the program goes back where it was.
void EjectCanceledPage() {
  if (FindTrouble(PrinterStatus()) != nullptr) return;
  for (int tries = 1; !printer_port::Write(FormFeed); ++tries) {
    printer_port::TakeIoResult();
    if (tries == FormFeedTries) return;
    console::WaitMs(FormFeedPauseMs);
  }
}

}  // namespace

void PrintReport() {
  PrintCanceled = false;
  std::vector<std::uint8_t> savedScreen(ScreenCells * 2);
  screen::SaveCells(1, 1, ScreenCells, savedScreen.data());
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  screen::WriteAt(33, 12, attr::WhiteOnBlue, "Please Wait...");
  screen::ParkCursor();
  // Never past the lines the report holds, whatever the count says.
  int lastLine = std::clamp(report::ReportLineCount, 0, report::MaxReportLines);
  std::int32_t charsTotal = 0;
  for (int i = 1; i <= lastLine; ++i)
    charsTotal += static_cast<std::int32_t>(screen::TrimRight(report::ReportLines[i]).size());
  if (screen::AskSendToPrinter() == 'Y') SendReport(charsTotal, lastLine);
  screen::RestoreCells(1, 1, ScreenCells, savedScreen.data());
  screen::ParkCursor();
}

void ShowPrintMonitor() {
  console::CurrentAttr = attr::WhiteOnBlue;
  console::ConsoleClear();
  screen::ShadowBox(10, 3, 69, 12);
  screen::DrawTexts(MonitorTexts);
}

void PrintWithProgress(Str80 line, std::int16_t pageNumber, std::int32_t& charsSent, std::int32_t charsTotal) {
  screen::WriteAt(62, 6, attr::YellowOnCyan, screen::IntToText(pageNumber, 3));
  screen::ParkCursor();
  line = screen::TrimRight(line);
  charsSent += static_cast<std::int32_t>(line.size()) + 2;
  PrintLine(line);
  // A line the user canceled did not go out: the monitor shows no progress for it.
  if (charsTotal > 0 && !PrintCanceled) {
    // The counters measure differently, so the value may pass 100; it is held there.
    long percent = std::min(100L, std::lround(static_cast<double>(charsSent) / charsTotal * 100.0));
    // Only the filled part is written: the bar keeps the longest extent reached.
    screen::WriteAt(15, 9, 56, Repeat(BarCell, static_cast<std::size_t>(percent / 2)));
    screen::WriteAt(22, 7, attr::YellowOnCyan, "On-Line / Printing");
    screen::WriteAt(30, 11, attr::YellowOnCyan, screen::IntToText(percent, 3));
  }
  screen::ParkCursor();
}

void ShowPrintComplete() {
  screen::ShadowBox(15, 16, 64, 23);
  screen::WriteAt(18, 18, attr::YellowOnCyan, "Print Job Complete!  When Ready To Proceed...");
  screen::WriteAt(19, 21, attr::WhiteOnCyan, "Press ANY Key To Return To The Main Viewer! ");
  screen::ParkCursor();
  console::GetWholeKey();
}

void ShowPrintCanceled() {
  screen::ShadowBox(15, 16, 64, 23);
  screen::WriteAt(21, 18, attr::YellowOnCyan, "PRINT JOB Canceled At User's Request!");
  screen::WriteAt(20, 21, attr::WhiteOnCyan, "Press ANY Key To Return To Main Viewer!");
  EjectCanceledPage();
  EndPrintJob();
  screen::ParkCursor();
  console::GetWholeKey();
}

}  // namespace printing
