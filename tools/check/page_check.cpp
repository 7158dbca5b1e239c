// Warnings on how a report falls onto printed pages, laid out by report
// printing itself: a heading in the last three lines of a page, and a
// paragraph that leaves a single line at the foot of a page (an orphan) or
// carries a single line over to the head of the next (a widow).
#include <algorithm>
#include <cctype>

#include "printing/report_pages.h"
#include "report/report_state.h"
#include "tools/check/checks.h"
#include "tools/check/report_origins.h"

namespace check {
namespace {

// A heading this close to the foot of a page is parted from its text.
constexpr int HeadingFootLines = 3;
constexpr int BodyIndent = 7;

bool HoldsText(std::string_view line) {
  return line.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

// A heading: a centered line of capitals that stands alone between empty lines.
bool IsHeading(const std::vector<std::string>& lines, std::size_t i) {
  const std::string& line = lines[i];
  if (line.empty() || line[0] != ' ' || !HoldsText(line)) return false;
  if (std::any_of(line.begin(), line.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
    return false;
  return (i == 0 || !HoldsText(lines[i - 1])) && (i + 1 == lines.size() || !HoldsText(lines[i + 1]));
}

// Where each report line (from 0) is printed: its page (from 1) and its body line (from 1).
struct PrintedAt {
  int page = 0;
  int bodyLine = 0;
};

// The report's lines as report printing places them, page by page. Printing
// reads the composed report from ReportLines, so the lines go there first.
std::vector<PrintedAt> PlaceLines(const std::vector<std::string>& lines) {
  const int count = static_cast<int>(lines.size());
  for (int j = 1; j <= count; ++j) report::ReportLines[j] = std::string_view(lines[j - 1]).substr(0, Str80::capacity);
  const std::vector<printing::ReportPage> pages = printing::LayOutReport(printing::HeaderLines{}, count);
  std::vector<PrintedAt> placed;
  for (const printing::ReportPage& page : pages)
    for (int line = printing::FirstBodyLine; line <= printing::SentPageLines; ++line) {
      if (static_cast<int>(placed.size()) == count) break;
      // Every placed report line carries the indent; the lines after a page's last are empty.
      if (page.lines[line].size() < BodyIndent) break;
      placed.push_back({page.number, line - printing::FirstBodyLine + 1});
    }
  return placed;
}

// The number of the first word of line i (from 0) among the report's words.
std::vector<std::size_t> FirstWords(const std::vector<std::string>& lines) {
  std::vector<std::size_t> first;
  std::size_t words = 0;
  for (const std::string& line : lines) {
    first.push_back(words);
    words += SplitWords(line).size();
  }
  return first;
}

}  // namespace

void CheckPageLayout(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems) {
  const std::vector<std::string>& lines = pair.lines;
  if (lines.empty() || static_cast<int>(lines.size()) > report::MaxReportLines) return;
  const std::vector<PrintedAt> placed = PlaceLines(lines);
  if (placed.size() != lines.size()) return;
  const Origins origins = FindOrigins(pair);
  const std::vector<std::size_t> firstWords = FirstWords(lines);
  auto warn = [&](std::size_t line, const std::string& kind, const std::string& message) {
    const Source source = OriginOf(origins.words, firstWords[line], pair);
    if (!seen.insert(kind + " " + Where(source)).second) return;
    AddWarning(problems, source.file, source.line, message + InReport(pair));
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsHeading(lines, i) && placed[i].bodyLine > printing::BodyLinesPerPage - HeadingFootLines)
      warn(i, "heading",
           "the heading \"" + Shown(lines[i].substr(lines[i].find_first_not_of(' '))) + "\" prints on line " +
               std::to_string(placed[i].bodyLine) + " of page " + std::to_string(placed[i].page) +
               ", parted from its text");
    // A paragraph's page break: a line with text whose successor with text is on the next page.
    if (i + 1 == lines.size() || !HoldsText(lines[i]) || !HoldsText(lines[i + 1]) ||
        placed[i + 1].page == placed[i].page)
      continue;
    std::size_t first = i, last = i + 1;
    while (first > 0 && HoldsText(lines[first - 1])) --first;
    while (last + 1 < lines.size() && HoldsText(lines[last + 1])) ++last;
    if (first == i)
      warn(first, "orphan",
           "a paragraph leaves its first line alone at the foot of page " + std::to_string(placed[i].page));
    if (last == i + 1)
      warn(first, "widow",
           "a paragraph carries its last line alone to the head of page " + std::to_string(placed[i + 1].page));
  }
}

}  // namespace check
