// Line output to the printer: the status byte, the printer error box with its
// hints, the cancel question, and lines sent one character at a time.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace printing {

// Set only by the answers to AskCancelPrint; every print job clears it when it
// starts. While it is set nothing more goes to the printer.
extern bool PrintCanceled;

// The status values that count as printer trouble, compared as whole bytes,
// with the state text and the hint (1..3) the error box shows for each.
struct PrinterTrouble {
  std::uint8_t status;
  std::string_view stateText;  // 19 characters, fills the monitor's status field
  int hint;
};
inline constexpr PrinterTrouble PrinterTroubleSet[] = {
    {8, "Printer Off-Line   ", 2},  {24, "Printer Off-Line   ", 2},  {40, "Out Of Paper       ", 1},
    {56, "Out Of Paper       ", 1}, {200, "Printer Power OFF! ", 3}, {16, "Printer Power OFF! ", 3},
};
inline constexpr std::string_view OnLineText = "Printer On-Line    ";

// The entry of PrinterTroubleSet for a status, or nullptr when it is no trouble.
const PrinterTrouble* FindTrouble(std::uint8_t status);

// The printer's status byte (PC BIOS layout), read afresh on every call.
std::uint8_t PrinterStatus();
// Returns once the job is canceled or the printer reports no trouble; until
// then shows the error box and waits for a key.
void WaitForPrinter();
// True when the user answers Y to "Cancel Print Job".
bool AskCancelPrint();
// Sends LineAsSent(text), checking the printer before and after every character.
void PrintLine(std::string_view text);
// Ends the port's print job as PrintCanceled says: a finished job goes to the
// printer now, a canceled one is dropped. A finished job the printer cannot take
// brings up the error box until it goes out, or until the user cancels it, which
// sets PrintCanceled.
void EndPrintJob();

}  // namespace printing
