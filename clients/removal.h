// Removing clients: the whole list at once, or the client the chooser picked.
#pragma once
#include <vector>

#include "records/subject_record.h"

namespace clients {

void DeleteAllClients();
// list[0] is the owner, list[1..count] the clients as the chooser read them;
// current is the client to remove. The file is replaced atomically; the list
// in memory is left as it is, since the chooser returns at once.
void RemoveClient(std::vector<records::SubjectRecord>& list, int& current, int& count);

}  // namespace clients
