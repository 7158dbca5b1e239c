// Data files for report tests in a fresh directory: "Pimo.Dat" with the owner
// and one client, and the eight fragments (empty unless a test fills them).
#pragma once
#include <string>
#include <vector>

#include "report/composition.h"
#include "screen/console.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/report_data.h"
#include "tests/support/temp_dir.h"

namespace reporttest {

using reportdata::ClientCode;
using reportdata::OwnerCode;

struct ReportFiles {
  testdir::Scope dir;
  int ownerCode;
  int clientCode;

  explicit ReportFiles(int owner = OwnerCode, int client = ClientCode) : ownerCode(owner), clientCode(client) {
    headless::StartScreen();
    screen::test_seam::Clear();
    reportdata::WriteOwnerAndClient(owner, client);
    reportdata::WriteEmptyFragments(owner, client);
  }
  // Fragment 1..8 in loading order.
  void Fragment(int order, const std::vector<std::string>& lines) {
    testdir::WriteFile(report::FragmentName(order, ownerCode, clientCode), testdir::CrLf(lines));
  }
};

// Report lines 1..ReportLineCount with their trailing blanks removed.
inline std::vector<std::string> ComposedLines() {
  std::vector<std::string> out;
  for (int i = 1; i <= report::ReportLineCount; ++i) {
    std::string line = report::ReportLines[i].str();
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  return out;
}

}  // namespace reporttest
