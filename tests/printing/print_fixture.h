// Shared set-up of the printing tests: a headless screen, an empty key script,
// the scripted printer, and the printed stream as a printer receives lines.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/printer/printer_script.h"
#include "printing/printer_lines.h"
#include "screen/console.h"
#include "screen/writer.h"

namespace printtest {

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::StartHeadless(3);
    screen::InitScreen();
    printing::PrintCanceled = false;
    printer_port::UseScript({});
  }
};

// A line as PrintLine sends it: CR LF after the text, 80 characters at most.
inline std::string Sent(const std::string& text) { return (text + "\r\n").substr(0, 80); }

// The same without the line's trailing blanks, as the progress step sends it.
inline std::string SentTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return Sent(text);
}

}  // namespace printtest
