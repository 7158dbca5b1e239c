// The client chooser: the sorted client list in a framed window with a
// highlight bar, for removing a client or reading a report.
#pragma once
#include <vector>

#include "platform/text.h"
#include "records/subject_record.h"

namespace clients {

// What the chosen client is for: removal (menu key 3) or the report (key 5).
enum class Purpose { Remove, Report };

// Lists any number of clients: the list lives in memory only while it runs.
void ChooseClient(Purpose purpose);
void NoClientsNotice();

// The line of client j of the list (list[0] the owner): "Last, First ",
// filled with dots to 59 columns, then the sex word.
Str80 ClientListLine(const std::vector<records::SubjectRecord>& list, int j);

}  // namespace clients
