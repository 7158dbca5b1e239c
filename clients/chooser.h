// The client chooser: the sorted client list in a framed window with a
// highlight bar, for removing a client (purpose 3) or reading a report (5).
#pragma once
#include <cstdint>
#include <vector>

#include "clients/subject_record.h"
#include "screen/text.h"

namespace clients {

inline constexpr int PurposeRemove = 3;
inline constexpr int PurposeReport = 5;

// Lists any number of clients: the list lives in memory only while it runs.
void ChooseClient(int purpose);
void ChooserFrame();
void NoClientsNotice();
// Whether a navigation key (the second code of an extended key) may move from
// current: not up from the first line, not down from the last.
bool NavigationAllowed(std::uint8_t key, int current, int last);

// The line of client j of the list (list[0] the owner): "Last, First ",
// filled with dots to 59 columns, then the sex word.
Str80 ClientListLine(const std::vector<SubjectRecord>& list, int j);
// Move the highlight bar one client, scrolling the window at its edges.
void MoveBarUp(const std::vector<SubjectRecord>& list, int& barRow, int& current);
void MoveBarDown(const std::vector<SubjectRecord>& list, int& barRow, int& current);

}  // namespace clients
