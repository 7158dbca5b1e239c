// Printing the composed report: the header lines from "Header.Dat", 66-line
// pages of which 59 lines are sent, and the print monitor with its bar. The
// monitor, the progress step and the end boxes serve the client list too.
#include "printing/report_printing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/printer/printer_port.h"
#include "printing/printer_lines.h"
#include "report/report_state.h"
#include "report/template_codes.h"
#include "screen/console.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace printing {
namespace {

constexpr std::string_view HeaderFileName = "Header.Dat";
constexpr int HeaderLineCount = 3;
constexpr int PageLines = 66;
constexpr int FirstBodyLine = 8;
constexpr int LastSentLine = 59;  // also the last body line; it carries the form feed
constexpr int BodyIndent = 7;
constexpr char FormFeed = 12;
constexpr int FormFeedTries = 50;
constexpr int FormFeedPauseMs = 20;
constexpr char BarCell = static_cast<char>(177);
constexpr int ScreenCells = 2000;

// The running report job. Lines count from 1; index 0 is unused.
struct ReportJob {
  std::array<Str80, HeaderLineCount + 1> headerLines;
  std::array<Str80, PageLines + 1> pageBuffer;
  std::int16_t pageLine = FirstBodyLine - 1;  // the last body line filled
  std::int16_t pageNumber = 0;
  std::int32_t charsSent = 0;
  std::int32_t charsTotal = 0;
};

const std::string EmptyBar = Repeat(BarCell, 50);
const screen::ScreenText MonitorTexts[] = {
    {29, 4, 63, "Printer Status Monitor"},
    {15, 6, 63, "Port : "},
    {22, 6, 62, "Sys$Print LPT1"},
    {55, 6, 63, "Page : "},
    {13, 7, 63, "Status : "},
    {15, 9, 63, EmptyBar},
    {13, 11, 62, "ESC"},
    {17, 11, 63, "= Cancel"},
    {30, 11, 63, "    Percent Printed"},
};

void StartPage(ReportJob& job) {
  job.pageBuffer.fill(Str80());
  job.pageLine = FirstBodyLine - 1;
}

// Up to three lines, each cut at 80, with the owner's and the client's names.
void ReadHeaderFile(ReportJob& job) {
  std::vector<char> buffer(files::TextBufferSize);
  files::TextFile file;
  files::OpenText(file, HeaderFileName, buffer);
  for (int i = 1; i <= HeaderLineCount && !files::TextAtEnd(file); ++i) {
    job.headerLines[i] = files::ReadLine(file, Str80::capacity);
    report::ExpandCodes(job.headerLines[i], report::ReportOwner, report::ReportClient, 40, 1);
  }
  files::CloseText(file);
}

void PrintPage(ReportJob& job) {
  ++job.pageNumber;
  for (int i = 1; i <= HeaderLineCount; ++i) job.pageBuffer[2 + i] = job.headerLines[i];
  job.pageBuffer[3] = screen::PadRight(job.pageBuffer[3], " ", 72) + "Page: " + screen::IntToText(job.pageNumber, 2);
  for (int i = 3; i <= 5; ++i) {
    job.pageBuffer[i] = screen::TrimRight(job.pageBuffer[i]);
    job.charsTotal += static_cast<std::int32_t>(job.pageBuffer[i].size());
  }
  job.pageBuffer[LastSentLine] += FormFeed;
  for (int i = 1; i <= LastSentLine; ++i) {
    if (!PrintCanceled) PrintWithProgress(job.pageBuffer[i], job.pageNumber, job.charsSent, job.charsTotal);
  }
  StartPage(job);
}

void PrintLastPage(ReportJob& job) {
  PrintPage(job);
  if (!PrintCanceled) EndPrintJob();
  ShowPrintComplete();
}

// A page breaks when its body is full, after a line with the page-break mark,
// and after the last report line. An empty report prints its header page.
void SendReport(ReportJob& job, int lastLine) {
  screen::ShadowBox(15, 9, 65, 15);
  screen::WriteAt(23, 12, 63, "Loading Header File!  Please Wait!");
  screen::ParkCursor();
  ReadHeaderFile(job);
  console::CurrentAttr = 31;
  console::ConsoleClear();
  ShowPrintMonitor();
  screen::ParkCursor();
  StartPage(job);
  if (lastLine == 0) PrintLastPage(job);
  for (int j = 0; j < lastLine && !PrintCanceled;) {
    if (job.pageLine == LastSentLine) PrintPage(job);
    ++job.pageLine;
    ++j;
    Str80& line = job.pageBuffer[job.pageLine];
    line = Repeat(' ', BodyIndent) + screen::TrimRight(report::ReportLines[j]);
    job.charsTotal += BodyIndent;
    if (PrintCanceled) break;
    if (line.view().find(report::PageBreakMark) != std::string_view::npos) PrintPage(job);
    if (j == lastLine) PrintLastPage(job);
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
  console::CurrentAttr = 31;
  console::ConsoleClear();
  screen::WriteAt(33, 12, 31, "Please Wait...");
  screen::ParkCursor();
  // Never past the lines the report holds, whatever the count says.
  int lastLine = std::clamp(report::ReportLineCount, 0, report::MaxReportLines);
  ReportJob job;
  for (int i = 1; i <= lastLine; ++i)
    job.charsTotal += static_cast<std::int32_t>(screen::TrimRight(report::ReportLines[i]).size());
  if (screen::AskSendToPrinter() == 'Y') SendReport(job, lastLine);
  screen::RestoreCells(1, 1, ScreenCells, savedScreen.data());
  screen::ParkCursor();
}

void ShowPrintMonitor() {
  console::CurrentAttr = 31;
  console::ConsoleClear();
  screen::ShadowBox(10, 3, 69, 12);
  screen::DrawTexts(MonitorTexts);
}

void PrintWithProgress(Str80 line, std::int16_t pageNumber, std::int32_t& charsSent, std::int32_t charsTotal) {
  screen::WriteAt(62, 6, 62, screen::IntToText(pageNumber, 3));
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
    screen::WriteAt(22, 7, 62, "On-Line / Printing");
    screen::WriteAt(30, 11, 62, screen::IntToText(percent, 3));
  }
  screen::ParkCursor();
}

void ShowPrintComplete() {
  screen::ShadowBox(15, 16, 64, 23);
  screen::WriteAt(18, 18, 62, "Print Job Complete!  When Ready To Proceed...");
  screen::WriteAt(19, 21, 63, "Press ANY Key To Return To The Main Viewer! ");
  screen::ParkCursor();
  console::GetKey();
}

void ShowPrintCanceled() {
  screen::ShadowBox(15, 16, 64, 23);
  screen::WriteAt(21, 18, 62, "PRINT JOB Canceled At User's Request!");
  screen::WriteAt(20, 21, 63, "Press ANY Key To Return To Main Viewer!");
  EjectCanceledPage();
  EndPrintJob();
  screen::ParkCursor();
  console::GetKey();
}

}  // namespace printing
