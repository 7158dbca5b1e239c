// The operations that belong to "Pimo.Dat" itself: storing the owner after an
// owner evaluation, whether there are clients, whether there is room for one
// more evaluation, and the owner's name for the main menu.
#pragma once
#include "platform/text.h"
#include "records/subject.h"

namespace clients {

// Stores the owner just evaluated as record 0, creating it in an empty file.
void SaveOwner(const records::Subject& owner, int code);
bool HasClients();
// Whether another client may be stored (fewer than 500); shows NoRoomNotice when not.
bool CheckRoom();
// "Sorry!  No More Room In Database..", drawn over the screen, until a key.
void NoRoomNotice();
Str255 OwnerName();

}  // namespace clients
