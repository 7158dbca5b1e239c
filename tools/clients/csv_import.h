// pimo-clients import: clients and their answers from a CSV file as form tools
// export it (RFC 4180; UTF-8 with or without a byte order mark; comma or
// semicolon between fields). Each row: first name, last name, sex (M, F, Male
// or Female) and one answer per question, as its number 1-4 or letter A-D. A
// first row whose sex is none of those is a header. Every row is checked
// before anything is written; one change of "Pimo.Dat" takes them all.
#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/clients/add_clients.h"
#include "tools/clients/command_line.h"

namespace clienttool {

struct CsvRow {
  int line = 0;  // where the row starts, from 1
  std::vector<std::string> fields;
};

// The rows of the text; false with the reason when a quoted field never ends.
bool SplitCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& why);

// The client of one row, or false with the reason.
bool ClientOfRow(const CsvRow& row, int questions, AnsweredClient& client, std::string& why);

int ImportClients(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace clienttool
