// The report viewer ("Client Reporter Section"): the composed report in a
// 14-row window with a reader bar, its keys, and the help screen.
#pragma once

namespace viewer {

// The report line under the reader bar (1 also for an empty report) and the
// bar's screen row, 7..20; the line on row r is CurrentLine - BarRow + r.
extern int CurrentLine;
extern int BarRow;

// Composes the report of the client at recordNumber in "Pimo.Dat" and lets
// the user read it until Enter or ESC.
void ViewReport(int recordNumber);
void ViewerHelp();

}  // namespace viewer
