// Printing the composed report: header lines, 66-line pages, the monitor.
// The monitor screen, the progress step and the two end boxes serve the
// client list as well.
#pragma once
#include <cstdint>

#include "platform/text.h"

namespace printing {

// Prints ReportLines after asking; the caller's screen comes back cell for cell.
void PrintReport();

// The print monitor screen: port, page, status, the bar and the percentage.
void ShowPrintMonitor();
// Sends one line (without its trailing blanks) and updates the monitor's page
// number, status, bar and percentage.
void PrintWithProgress(Str80 line, std::int16_t pageNumber, std::int32_t& charsSent, std::int32_t charsTotal);
// The completion box; waits for one key.
void ShowPrintComplete();
// The cancellation box; ejects the partly printed page, ends the canceled job
// and waits for one key.
void ShowPrintCanceled();

}  // namespace printing
