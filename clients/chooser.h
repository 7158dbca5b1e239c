// The client chooser: the sorted client list in a framed window with a
// highlight bar, for removing a client (purpose 3) or reading a report (5).
#pragma once
#include <cstdint>

namespace clients {

inline constexpr int PurposeRemove = 3;
inline constexpr int PurposeReport = 5;

void ChooseClient(int purpose);
void ChooserFrame();
void NoClientsNotice();
// Whether a navigation key (the second code of an extended key) may move from
// current: not up from the first line, not down from the last.
bool NavigationAllowed(std::uint8_t key, int current, int last);

}  // namespace clients
