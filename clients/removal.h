// Removing clients: the whole list at once, or the client the chooser picked.
#pragma once
#include <vector>

#include "records/subject_record.h"

namespace clients {

void DeleteAllClients();
// list[0] is the owner, list[1..count] the clients as the chooser read them;
// current is the client to remove. It is removed by its names and sex from the
// file as it is when the user confirms, under the change lock; the list in
// memory is left as it is, since the chooser returns at once.
void RemoveClient(std::vector<records::SubjectRecord>& list, int& current, int& count);

}  // namespace clients
