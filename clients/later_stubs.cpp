// Stand-ins until saving, choosing and removing clients are built.
#include "clients/chooser.h"
#include "clients/removal.h"
#include "clients/save_client.h"

namespace clients {
void SaveClient(std::string_view, std::string_view, std::string_view, int) {}
void OrderPair(SubjectRecord&, SubjectRecord&) {}
void ChooseClient(int) {}
void ChooserFrame() {}
void NoClientsNotice() {}
bool NavigationAllowed(std::uint8_t, int, int) { return false; }
void DeleteAllClients() {}
void RemoveClient(std::vector<SubjectRecord>&, int&, int&) {}
}  // namespace clients
