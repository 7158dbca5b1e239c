// Reports out of the program: one client's as text or as the printed pages in
// a PDF, and every client's as PDFs in a folder.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tools/clients/command_line.h"

namespace clienttool {

// report "FIRST LAST" [--pdf FILE | --text]; people is the checked client file
// as one read found it, and every report is composed from its records, so a
// change another program makes meanwhile never puts one client's report under
// another's name.
int ExportReport(const std::vector<records::SubjectRecord>& people, const Command& command, std::ostream& out,
                 std::ostream& err);

// reports --pdf OUTDIR. On a terminal a progress bar, otherwise a line per file.
int ExportAllReports(const std::vector<records::SubjectRecord>& people, const Command& command, bool terminal,
                     std::ostream& out, std::ostream& err);

// "Last_First.pdf" with every character that is unsafe in a file name as "_".
std::string ReportFileName(const records::SubjectRecord& client);

}  // namespace clienttool
