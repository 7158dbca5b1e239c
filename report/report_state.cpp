// The composed report's program-wide state.
#include "report/report_state.h"

namespace report {
std::array<Str80, MaxReportLines + 1> ReportLines;
int ReportLineCount = 0;
clients::SubjectRecord ReportOwner;
clients::SubjectRecord ReportClient;
int LastPercentShown = 0;
}  // namespace report
