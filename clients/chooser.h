// The client chooser: the sorted client list in a framed window with a
// highlight bar, for removing a client (purpose 3) or reading a report (5).
#pragma once
#include <vector>

#include "records/subject_record.h"
#include "screen/text.h"

namespace clients {

inline constexpr int PurposeRemove = 3;
inline constexpr int PurposeReport = 5;

// Lists any number of clients: the list lives in memory only while it runs.
void ChooseClient(int purpose);
void NoClientsNotice();

// The line of client j of the list (list[0] the owner): "Last, First ",
// filled with dots to 59 columns, then the sex word.
Str80 ClientListLine(const std::vector<records::SubjectRecord>& list, int j);

}  // namespace clients
