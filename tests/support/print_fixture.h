// Shared set-up of the printing tests: a headless screen, an empty key script,
// the scripted printer; and the printed streams as a printer receives them,
// built from the page layouts, apart from the code that prints them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/printer/test_seam.h"
#include "printing/printer_lines.h"
#include "screen/console.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"

namespace printtest {

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::StartScreen();
    printing::PrintCanceled = false;
    printer_port::test_seam::UseScript({});
  }
};

// A line as PrintLine sends it: CR LF after the text, 80 characters at most.
inline std::string Sent(const std::string& text) { return (text + "\r\n").substr(0, 80); }

inline std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The same without the line's trailing blanks, as the progress step sends it.
inline std::string SentTrimmed(const std::string& text) { return Sent(TrimmedRight(text)); }

inline std::string RightAligned(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

struct Header {
  std::string line1, line2, line3;
};

// One printed report page: two empty lines, the header with the page number,
// two empty lines, 52 body lines behind 7 blanks, a form feed on the last.
inline std::string ReportPage(const Header& h, int number, const std::vector<std::string>& body) {
  std::string first = h.line1.substr(0, 72);
  first.resize(72, ' ');
  first += "Page: " + RightAligned(number, 2);
  std::string out = Sent("") + Sent("") + first + SentTrimmed(h.line2) + SentTrimmed(h.line3) + Sent("") + Sent("");
  for (std::size_t k = 0; k < 52; ++k) {
    std::string line = k < body.size() ? "       " + body[k] : "";
    if (k == 51) line += '\f';
    out += SentTrimmed(line);
  }
  return out;
}

// "Last, First", dots to 32, then the sex word.
inline std::string ListEntry(const std::string& last, const std::string& first, const std::string& sex) {
  std::string e = last + ", " + first;
  e.resize(32, '.');
  if (sex == "M") e += "..Male";
  if (sex == "F") e += "Female";
  return e;
}

// One page of the client list: three empty lines, the two title lines, four
// empty lines, 25 rows of two columns each followed by a one-blank line, the
// form feed.
inline std::string ListPage(int number, const std::vector<std::string>& entries) {
  const std::string title =
      std::string(17, ' ') + "(P)ersonal (I)nner (M)otivational (O)bjectives" + std::string(13, ' ') + "Page";
  const std::string listing = std::string(33, ' ') + "Client Listing" + std::string(29, ' ') + RightAligned(number, 4);
  std::string out = Sent("") + Sent("") + Sent("") + Sent(title) + Sent(listing);
  for (int i = 0; i < 4; ++i) out += Sent("");
  std::size_t n = entries.size();
  std::size_t h = (n + 1) / 2;
  for (std::size_t k = 0; k < 25; ++k) {
    std::string left = k < h ? entries[k] : "";
    std::string right = h + k < n ? entries[h + k] : "";
    out += SentTrimmed(left + "    " + right) + Sent(" ");
  }
  return out + "\f\r\n";
}

}  // namespace printtest
