// Storing a client after a client evaluation: an update of every record with
// the same first name, last name and sex, or an insertion in sorted order.
#pragma once
#include <string_view>

#include "clients/subject_record.h"

namespace clients {

void SaveClient(std::string_view first, std::string_view last, std::string_view sex, int code);
// Exchanges two neighbours when they stand out of order.
void OrderPair(SubjectRecord& a, SubjectRecord& b);

}  // namespace clients
