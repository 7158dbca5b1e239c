// Reading printed PDFs back in the tests: page count, page size, and the text
// of each page as pdftotext lays it out in 7.2-point (10 per inch) columns.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/printer/paper_size.h"

#include "tests/support/printer_test_util.h"

namespace printer_test {

inline int PdfPageCount(const std::string& path) {
  for (const std::string& line : SplitLines(RunCommand("pdfinfo '" + path + "'"))) {
    if (line.starts_with("Pages:")) return std::stoi(line.substr(6));
  }
  return -1;
}

inline std::string PdfPageSize(const std::string& path) {
  for (const std::string& line : SplitLines(RunCommand("pdfinfo '" + path + "'"))) {
    if (line.starts_with("Page size:")) return line.substr(line.find_first_not_of(' ', 10));
  }
  return "";
}

// The lines of each page from its first line with text to its last one. The
// crop to the print grid puts column 1 at the left edge.
inline std::vector<std::vector<std::string>> PdfPageTexts(const std::string& path) {
  auto paper =
      PdfPageSize(path).find("A4") != std::string::npos ? printer_port::Paper::A4 : printer_port::Paper::Letter;
  printer_port::GridPlacement grid = printer_port::PlaceGrid(paper);
  char crop[160];
  std::snprintf(crop, sizeof(crop), "-fixed %.4f -x %d -y %d -W %d -H %d", 7.2 * grid.scale,
                static_cast<int>(grid.left), static_cast<int>(grid.top), static_cast<int>(576 * grid.scale + 1),
                static_cast<int>(792 * grid.scale + 1));
  std::string text = RunCommand(std::string("pdftotext -layout ") + crop + " -enc UTF-8 '" + path + "' -");
  std::vector<std::vector<std::string>> pages;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    pages.push_back(SplitLines(text.substr(start, end - start)));
    start = end + 1;
  }
  for (auto& page : pages) {
    for (auto& line : page) line.erase(line.find_last_not_of(' ') + 1);
    while (!page.empty() && page.back().empty()) page.pop_back();
  }
  return pages;
}

// The same trimming for the expected lines of a page.
inline std::vector<std::string> TextRange(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

}  // namespace printer_test
