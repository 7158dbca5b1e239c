// The composed report's program-wide state.
#include "report/report_state.h"

namespace report {
std::array<Str80, MaxReportLines + 1> ReportLines;
int ReportLineCount = 0;
records::SubjectRecord ReportOwner;
records::SubjectRecord ReportClient;
int LastPercentShown = 0;
}  // namespace report
