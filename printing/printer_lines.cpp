// Line output to the printer, one character at a time: the printer is checked
// before and after each character, trouble brings up the error box, a failed
// write is sent again, and ESC offers to cancel the job.
#include "printing/printer_lines.h"

#include "platform/printer/printer_port.h"
#include "platform/text.h"
#include "printing/report_pages.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/screen_table.h"
#include "screen/writer.h"

namespace printing {

bool PrintCanceled = false;

namespace {

constexpr std::uint8_t BusyStatus = 16;
// The pause between two polls of a busy printer or two tries of a refused
// write: short against a character's time, long enough to leave the CPU alone.
constexpr int PollPauseMs = 2;

// The printer error box; the hint of the trouble is then written again in yellow.
// clang-format off
constexpr screen::ScreenText ErrorBoxTexts[] = {
    {8, 16, attr::WhiteOnCyan, "PRINTER ERROR:"},
    {8, 18, attr::WhiteOnCyan, "ESC To Cancel"},
    {26, 16, attr::WhiteOnCyan, "1.  Your Printer Has Run Out Of Printer Paper."},
    {26, 17, attr::WhiteOnCyan, "2.  Your Printer Is Not Currently On-Line."},
    {26, 18, attr::WhiteOnCyan, "3.  Is Your Printer Turned On?"},
    {26, 19, attr::WhiteOnCyan, "4.  Are All Of Your Cables Still Plugged In?"},
};
// clang-format on
constexpr int HintTextIndex = 2;  // ErrorBoxTexts[2] is hint 1

void ClearLowerScreen() { screen::FillWindow(1, 15, 80, 25, 31); }

// A waiting key is taken; ESC asks whether to cancel, any other key is dropped.
void WatchForCancel() {
  if (!console::KeyWaiting()) return;
  if (console::GetWholeKey() == keys::Esc) PrintCanceled = AskCancelPrint();
}

// A printer that stays busy after a character is polled with short pauses, and
// ESC still reaches the cancel question.
void WaitWhileBusy() {
  while (!PrintCanceled && PrinterStatus() == BusyStatus) {
    console::WaitMs(PollPauseMs);
    WatchForCancel();
  }
}

void ShowErrorBox() {
  printer_port::NoteTroubleShown();
  screen::ShadowBox(5, 15, 74, 20);
  if (const PrinterTrouble* trouble = FindTrouble(PrinterStatus()))
    screen::WriteAt(22, 7, attr::WhiteOnCyan, trouble->stateText);
  screen::DrawTexts(ErrorBoxTexts);
  if (const PrinterTrouble* trouble = FindTrouble(PrinterStatus())) {
    const screen::ScreenText& hint = ErrorBoxTexts[HintTextIndex + trouble->hint - 1];
    screen::WriteAt(hint.col, hint.row, attr::YellowOnCyan, hint.text);
  }
  for (int i = 0; i < 3; ++i) {
    console::Bell();
    console::WaitMs(100);
  }
  screen::WriteAt(15, 24, attr::WhiteOnBlue, "Press Any Key When You Have Corrected The Problem");
  screen::ParkCursor();
}

// One character with its checks; a refused write is tried again until it goes
// out or the job is canceled.
void PrintChar(char ch) {
  if (PrintCanceled) return;
  WaitForPrinter();
  if (!PrintCanceled) printer_port::Write(static_cast<std::uint8_t>(ch));
  WaitWhileBusy();
  while (!PrintCanceled && printer_port::TakeIoResult() != 0) {
    console::WaitMs(PollPauseMs);
    WatchForCancel();
    WaitForPrinter();
    if (!PrintCanceled) printer_port::Write(static_cast<std::uint8_t>(ch));
    WaitWhileBusy();
  }
  WaitForPrinter();
  WatchForCancel();
}

}  // namespace

const PrinterTrouble* FindTrouble(std::uint8_t status) {
  for (const PrinterTrouble& t : PrinterTroubleSet) {
    if (t.status == status) return &t;
  }
  return nullptr;
}

std::uint8_t PrinterStatus() { return printer_port::Status(); }

bool AskCancelPrint() {
  screen::ShadowBox(15, 16, 65, 20);
  screen::WriteAt(27, 18, attr::WhiteOnCyan, "Cancel Print Job ( Y/N )? ");
  bool yes = screen::AskChoice(54, 18, 48, "YN") == 'Y';
  ClearLowerScreen();
  return yes;
}

void WaitForPrinter() {
  for (;;) {
    if (PrintCanceled || FindTrouble(PrinterStatus()) == nullptr) return;
    ShowErrorBox();
    if (console::GetWholeKey() == keys::Esc) {
      ClearLowerScreen();
      PrintCanceled = AskCancelPrint();
    }
    // The key says the trouble is put right: the printer is looked at afresh,
    // so one key after it is back is enough.
    printer_port::TroubleCorrected();
    // A canceled job keeps the trouble in the status field: it never came on-line.
    if (!PrintCanceled) screen::WriteAt(22, 7, attr::WhiteOnCyan, OnLineText);
    ClearLowerScreen();
  }
}

void PrintLine(std::string_view text) {
  const Str80 output = LineAsSent(text);
  for (char ch : output.view()) PrintChar(ch);
}

void EndPrintJob() {
  // A job the printer could not take at its end (a full disk under a PDF file,
  // a print server gone) is printer trouble like any other: the error box, until
  // the job goes out or is canceled.
  while (!printer_port::EndJob(PrintCanceled)) WaitForPrinter();
}

}  // namespace printing
