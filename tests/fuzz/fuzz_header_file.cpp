// "Header.Dat" of any bytes through report printing on the scripted printer:
// the report prints whole, one job of as many pages as its lines need.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/printer/test_seam.h"
#include "printing/printer_lines.h"
#include "printing/report_printing.h"
#include "records/subject_record.h"
#include "report/report_state.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::Prepare();
  printer_port::test_seam::UseScript({});
  printing::PrintCanceled = false;
  // The first byte sets the report's length: 0 to 127 lines, so up to three pages.
  report::ReportLineCount = data[0] % 128;
  for (int i = 1; i <= report::MaxReportLines; ++i) {
    std::string text = i <= report::ReportLineCount ? "Line " + std::to_string(i) : "";
    text.resize(66, ' ');
    report::ReportLines[i] = text;
  }
  report::ReportOwner = records::MakeRecord("Ann", "Lee", "F", 23);
  report::ReportClient = records::MakeRecord("Bo", "Ray", "M", 42);
  fuzz::WriteInput("Header.Dat", data + 1, size - 1);
  screen::test_seam::Clear();
  screen::test_seam::Type("y\r");
  // Printing drops keys typed ahead, so the run stops at the completion box.
  fuzz::Run([&] { printing::PrintReport(); });
  if (console::DumpPage().find("Print Job Complete!") == std::string::npos) __builtin_trap();
  // One form feed a page, unless the header file brings its own.
  const std::string& out = printer_port::test_seam::ScriptOutput();
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  long pages = std::count(out.begin(), out.end(), '\f');
  long want = report::ReportLineCount == 0 ? 1 : (report::ReportLineCount + 51) / 52;
  if (input.find('\f') == std::string::npos && pages != want) __builtin_trap();
  if (printer_port::test_seam::ScriptJobs().size() != 1) __builtin_trap();
  return 0;
}
