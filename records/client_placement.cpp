// The update-or-insert rule of a client evaluation.
#include "records/client_placement.h"

#include <utility>

#include "records/working_copy.h"

namespace records {

Placement PlaceClient(std::vector<SubjectRecord>& list, const SubjectRecord& fresh) {
  bool found = false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    // The loop goes on after a match, so duplicates of one client all get the new code.
    if (!SameClient(list[i], fresh)) continue;
    list[i].ProfileCode = fresh.ProfileCode;
    found = true;
  }
  if (found) return Placement::Updated;
  if (list.size() - 1 >= static_cast<std::size_t>(MaxClients)) return Placement::NoRoom;
  list.insert(list.begin() + 1, fresh);
  // With Baker and Dawson stored, Carter enters as Carter, Baker, Dawson, and one swap gives
  // Baker, Carter, Dawson. The stored clients must already be sorted.
  for (std::size_t i = 1; i + 1 < list.size(); ++i)
    if (!InStoredOrder(list[i], list[i + 1])) std::swap(list[i], list[i + 1]);
  return Placement::Inserted;
}

}  // namespace records
