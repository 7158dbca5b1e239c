// The operations that belong to "Pimo.Dat" itself: storing the owner after an
// owner evaluation, whether there are clients, whether there is room for one
// more evaluation, and the owner's name for the main menu.
#pragma once
#include "screen/text.h"

namespace clients {

void SaveOwner(int code);
bool HasClients();
bool CheckRoom();
Str255 OwnerName();

}  // namespace clients
