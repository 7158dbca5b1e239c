// Assembling the printed report's pages: header lines 3 to 5 with the page
// number, the body from line 8 on behind seven blanks, a form feed on line 59.
#include "printing/report_pages.h"

#include <string_view>

#include "platform/files.h"
#include "platform/text.h"
#include "report/report_state.h"
#include "report/template_codes.h"

namespace printing {
namespace {

// Builds the report's pages in memory, so that the sending loop and PrintedBytes work from the
// same layout. LayOutReport walks the report lines and fills the page held in a Layout; ClosePage
// adds the header, page number and form feed, stores the page and starts an empty one. The header
// lines are read beforehand and passed in, and LineAsSent gives the final bytes of a single line.
constexpr std::string_view HeaderFileName = "Header.Dat";
constexpr int BodyIndent = 7;
constexpr int PageNumberColumn = 72;

struct Layout {
  std::vector<ReportPage> pages;
  ReportPage page;
  int pageLine = FirstBodyLine - 1;  // the last body line filled
};

void ClosePage(Layout& layout, const HeaderLines& header, bool endsJob, bool followsAtOnce) {
  ReportPage& page = layout.page;
  page.number = static_cast<std::int16_t>(layout.pages.size() + 1);
  for (int i = 1; i <= HeaderLineCount; ++i) page.lines[2 + i] = header[i];
  // Padding or cutting to 72 puts "Page: " at column 73; with a two-digit number the line ends
  // exactly at 80, its full capacity.
  page.lines[3] =
      strings::PadRight(page.lines[3], " ", PageNumberColumn) + "Page: " + strings::IntToText(page.number, 2);
  for (int i = 3; i <= 5; ++i) {
    page.lines[i] = strings::TrimRight(page.lines[i]);
    page.addedChars += static_cast<std::int32_t>(page.lines[i].size());
  }
  page.lines[SentPageLines] += FormFeed;
  page.endsJob = endsJob;
  page.followsAtOnce = followsAtOnce;
  layout.pages.push_back(page);
  layout.page = ReportPage{};
  layout.pageLine = FirstBodyLine - 1;
}

}  // namespace

HeaderLines ReadHeaderLines() {
  HeaderLines header;
  std::vector<char> buffer(files::TextBufferSize);
  files::TextFile file;
  files::OpenText(file, HeaderFileName, buffer);
  for (int i = 1; i <= HeaderLineCount && !files::TextAtEnd(file); ++i) {
    header[i] = files::ReadLine(file, Str80::capacity);
    report::ExpandCodes(header[i], report::ReportOwner, report::ReportClient, 40, report::PronounsOf::Subject1);
  }
  files::CloseText(file);
  return header;
}

std::vector<ReportPage> LayOutReport(const HeaderLines& header, int lastLine) {
  Layout layout;
  if (lastLine == 0) ClosePage(layout, header, true, false);
  bool markClosedPage = false;
  for (int j = 1; j <= lastLine; ++j) {
    // A full page is closed only when another line needs room, so 52 lines without a mark give one
    // page and not an empty second one; the 53rd starts page 2.
    if (layout.pageLine == SentPageLines) ClosePage(layout, header, false, false);
    Str80& line = layout.page.lines[++layout.pageLine];
    line = Repeat(' ', BodyIndent) + strings::TrimRight(report::ReportLines[j]);
    // PrintReport has already counted the report text, so only the indent is added here.
    layout.page.addedChars += BodyIndent;
    markClosedPage = line.view().find(report::PageBreakMark) != std::string_view::npos;
    if (markClosedPage) ClosePage(layout, header, false, false);
  }
  // After a mark on the last line the page in hand has no body: it goes out with the header alone
  // and carries endsJob, which the page closed in the loop did not get.
  if (lastLine > 0) ClosePage(layout, header, true, markClosedPage);
  return layout.pages;
}

Str80 LineAsSent(std::string_view text) {
  // The line end counts within the 80 characters: 79 keep the CR, 80 lose both.
  return Str80(Str80(text) + "\r\n");
}

std::string PrintedBytes(const std::vector<ReportPage>& pages) {
  std::string bytes;
  for (const ReportPage& page : pages)
    for (int i = 1; i <= SentPageLines; ++i) {
      const Str80 output = LineAsSent(strings::TrimRight(page.lines[i]));
      bytes += output.view();
    }
  return bytes;
}

}  // namespace printing
