// Storing a client after a client evaluation: an update of every record with
// the same first name, last name and sex, or an insertion in sorted order.
#pragma once
#include <string_view>

#include "records/subject_record.h"

namespace clients {

// Rewrites "Pimo.Dat" atomically. The menu's room check keeps the file at 500
// clients at most; called on a fuller file, it still keeps every record and
// stores the new client too, so no evaluation and no stored client is lost.
void SaveClient(std::string_view first, std::string_view last, std::string_view sex, int code);
// Exchanges two neighbours when they stand out of order (last name, then
// first name, byte-wise as stored); equal keys stay as they are.
void OrderPair(records::SubjectRecord& a, records::SubjectRecord& b);

}  // namespace clients
