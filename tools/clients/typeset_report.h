// A client's report as a document worth keeping: the composed lines set in a
// proportional font on the user's paper, with bold headings kept with their
// text, no paragraph leaving a single line at the foot or head of a page, a
// running header naming the client, the owner and the date, "Page N of M", and
// PDF metadata. Pango lays the text out on cairo's PDF surface. (PIMO's own
// printing, to a PDF target too, keeps sending the printer's byte stream.)
#pragma once
#include <string>
#include <vector>

#include "platform/printer/paper_size.h"

namespace clienttool {

struct ReportDocument {
  std::vector<std::string> lines;  // the composed report in code page 437, as the viewer shows it
  std::string client;              // UTF-8 names, "Ann Lee"
  std::string owner;
  std::string date;  // as printed, "25 December 2026"
  printer_port::Paper paper = printer_port::Paper::A4;
};

// The document as PDF bytes; false when the layout or the PDF surface fails.
bool TypesetReport(const ReportDocument& document, std::string& pdf);

// Today's date as the document prints it; SOURCE_DATE_EPOCH, when set, is the
// time instead (reproducible exports).
std::string ReportDate();

// A heading of the composed report (a centred line in capitals) as the
// document sets it: "WHAT MOTIVATES CARL" becomes "What Motivates Carl".
std::string HeadingText(const std::string& capitals);

}  // namespace clienttool
