// Storing a client after a client evaluation: an update of every record with
// the same first name, last name and sex, or an insertion in sorted order.
#pragma once
#include <string_view>

#include "records/subject_record.h"

namespace clients {

// Rewrites "Pimo.Dat" atomically. A new client finds room under the change
// lock, in the file as it is then: when another window filled it since the
// menu's room check, the no-room notice is shown and nothing is written. An
// update of a stored client needs no room.
void SaveClient(std::string_view first, std::string_view last, std::string_view sex, int code);
// Exchanges two neighbours when they stand out of order (last name, then
// first name, byte-wise as stored); equal keys stay as they are.
void OrderPair(records::SubjectRecord& a, records::SubjectRecord& b);

}  // namespace clients
