// Printing the composed report: header lines, 66-line pages, the monitor.
#pragma once

namespace printing {

void PrintReport();

}  // namespace printing
