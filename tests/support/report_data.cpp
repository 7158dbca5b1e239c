// The shared report data set.
#include "tests/support/report_data.h"

#include "records/subject_record.h"
#include "report/composition.h"
#include "tests/support/client_file.h"
#include "tests/support/temp_dir.h"

namespace reportdata {

// Fills the current directory with the people and the empty fragments of a report. The owner is
// the first record in both people files, with the clients after it.
void WriteOwnerAndClient(int ownerCode, int clientCode) {
  clientfile::Write(
      {records::MakeRecord("Defg", "Abc", "M", ownerCode), records::MakeRecord("Hij", "Klm", "F", clientCode)});
}

void WriteOwnerAndTwoClients() {
  clientfile::Write({records::MakeRecord("Ann", "Lee", "F", OwnerCode), records::MakeRecord("Hij", "Abc", "M", 41),
                     records::MakeRecord("Defg", "Klm", "F", ClientCode)});
}

void WriteEmptyFragments(int ownerCode, int clientCode) {
  // The file name depends on the order number and both codes, so the codes must match those of the
  // people written.
  for (int order = 1; order <= 8; ++order) testdir::WriteFile(report::FragmentName(order, ownerCode, clientCode), "");
}

}  // namespace reportdata
