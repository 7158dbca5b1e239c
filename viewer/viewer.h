// The report viewer ("Client Reporter Section"): the composed report in a
// 14-row window with a reader bar, its keys, and the help screen.
#pragma once
#include "records/subject_record.h"
#include "report/composition.h"

namespace viewer {

// The report line under the reader bar (1 also for an empty report) and the
// bar's screen row, 7..20; the line on row r is CurrentLine - BarRow + r.
extern int CurrentLine;
extern int BarRow;

// How the loading display follows a composition: each progress mark blanked
// when its percentage is first reached, "Formatting!  Please Wait..." when
// the formatting begins.
extern const report::Progress LoadingProgress;

// Composes the report of this owner and client, as the caller read them from
// "Pimo.Dat", and lets the user read it until Enter or ESC.
void ViewReport(const records::SubjectRecord& owner, const records::SubjectRecord& client);
// The same for the client at recordNumber, read from "Pimo.Dat" with the owner.
void ViewReport(int recordNumber);
void ViewerHelp();

}  // namespace viewer
