// Reading printed PDFs back in the tests: page count, page size, and the text
// of each page as pdftotext lays it out in 7.2-point (10 per inch) columns.
#pragma once
#include <string>
#include <vector>

#include "tests/printer/printer_test_util.h"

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

// The lines of each Letter page from its first line with text to its last
// one. The crop to the 8-inch wide print area puts column 1 at the left edge.
inline std::vector<std::vector<std::string>> PdfPageTexts(const std::string& path) {
  std::string text =
      RunCommand("pdftotext -layout -fixed 7.2 -x 18 -y 0 -W 576 -H 792 -enc UTF-8 '" + path + "' -");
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
