// The printed report as pages, apart from the printer: the header lines from
// "Header.Dat", the 66-line pages of which 59 lines are sent, and the bytes a
// printer receives for them. Printing sends these pages; exports render them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace printing {

inline constexpr int HeaderLineCount = 3;
inline constexpr int SentPageLines = 59;  // also the last body line; it carries the form feed
inline constexpr int FirstBodyLine = 8;
inline constexpr char FormFeed = 12;
inline constexpr int BodyLinesPerPage = SentPageLines - FirstBodyLine + 1;

// Header lines 1..3 (index 0 unused); a line the file does not supply is empty.
using HeaderLines = std::array<Str80, HeaderLineCount + 1>;

struct ReportPage {
  std::int16_t number = 0;
  // Lines 1..59 as assembled (index 0 unused); each goes out without its trailing blanks.
  std::array<Str80, SentPageLines + 1> lines;
  // What the job's character total grows by while this page is assembled.
  std::int32_t addedChars = 0;
  // The page after the last report line: the job is complete with it.
  bool endsJob = false;
  // Sent in the same step as the page before it (a page-break mark on the last
  // report line), so a cancellation during that page still reaches this one.
  bool followsAtOnce = false;
};

// Header.Dat's first three lines with the codes of ReportOwner and ReportClient
// filled in; a missing file ends the program with the run-time error report.
HeaderLines ReadHeaderLines();

// The pages of report lines 1..lastLine (ReportLines). A page ends when its 52
// body lines are full, after a line with the page-break mark, and after the
// last line; an empty report is one page with the header alone.
std::vector<ReportPage> LayOutReport(const HeaderLines& header, int lastLine);

// The bytes of one printed line: text (cut to 80) with CR LF, the whole cut to 80.
Str80 LineAsSent(std::string_view text);

// The bytes the printer receives for the pages, each line as PrintLine sends it.
std::string PrintedBytes(const std::vector<ReportPage>& pages);

}  // namespace printing
