// Report composition over any bytes in any of the eight fragments: it ends,
// every one of the 750 lines is 66 characters long, and the re-break loses no
// character of the loaded text while the report stays well inside the table.
#include <cstdint>
#include <string>

#include "report/composition.h"
#include "report/report_state.h"
#include "tests/fuzz/support.h"
#include "tests/support/report_data.h"

namespace {

std::string NonBlanks(int last) {
  std::string out;
  for (int i = 1; i <= last; ++i)
    for (char c : report::ReportLines[i].view())
      if (c != ' ') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Prepare();
  static bool filesWritten = false;
  if (!filesWritten) {
    reportdata::WriteOwnerAndClient();
    reportdata::WriteEmptyFragments();
    filesWritten = true;
  }
  // Any of the eight fragments; the first names its subject by the owner's pronouns.
  const int order = 1 + static_cast<int>(size % 8);
  const report::PronounsOf pronouns = order == 1 ? report::PronounsOf::Subject1 : report::PronounsOf::Subject2;
  const std::string fragment = report::FragmentName(order, reportdata::OwnerCode, reportdata::ClientCode);
  fuzz::WriteInput(fragment, data, size);
  fuzz::Run([&] {
    int record = 1;
    report::ComposeReport(record);
    if (report::ReportLineCount < 0 || report::ReportLineCount > report::MaxReportLines) __builtin_trap();
    for (int i = 1; i <= report::MaxReportLines; ++i)
      if (report::ReportLines[i].size() != 66) __builtin_trap();
    const std::string composed = NonBlanks(report::MaxReportLines);

    // The same text as loaded, before the re-break.
    report::ReportLineCount = 0;
    report::LoadFragment(fragment, pronouns);
    // Words of 40 characters can double the lines a paragraph needs; below
    // 300 loaded lines nothing can reach the end of the table.
    if (report::ReportLineCount <= 300 && NonBlanks(report::ReportLineCount) != composed) __builtin_trap();
  });
  fuzz::WriteInput(fragment, data, 0);
  return 0;
}
