// The owner and the clients as a terminal table, as CSV (RFC 4180) or as JSON.
#pragma once
#include <ostream>
#include <vector>

#include "records/subject_record.h"
#include "tools/clients/command_line.h"

namespace clienttool {

void ListClients(const std::vector<records::SubjectRecord>& people, ListFormat format, std::ostream& out);

}  // namespace clienttool
