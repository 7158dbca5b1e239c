// The composed report, program-wide: written by the composition, read by the
// viewer and by report printing.
#pragma once
#include <array>
#include <cstdint>

#include "platform/text.h"
#include "records/subject_record.h"

namespace report {

inline constexpr int MaxReportLines = 750;

// Lines 1..750 (index 0 unused), each exactly 66 characters after composition.
extern std::array<Str80, MaxReportLines + 1> ReportLines;
extern int ReportLineCount;
extern records::SubjectRecord ReportOwner;
extern records::SubjectRecord ReportClient;
// The highest progress percentage shown so far in this run; never reset.
extern int LastPercentShown;

}  // namespace report
