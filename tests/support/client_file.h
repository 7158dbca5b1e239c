// Writes "Pimo.Dat" in the current directory as the programs change it: under
// its change lock, replaced whole, the old version kept as a backup.
#pragma once
#include <vector>

#include "records/subject_record.h"

namespace clientfile {

// Busy after the lock's wait is access denied, through the run-time error report.
void Write(const std::vector<records::SubjectRecord>& records);

}  // namespace clientfile
