// Where an evaluated client goes in the working copy of "Pimo.Dat": over every
// stored record with the same first name, last name and sex, or in sorted
// order as a new client. PIMO's client evaluation and pimo-clients' add and
// import make the same change through this one rule.
#pragma once
#include <vector>

#include "records/subject_record.h"

namespace records {

enum class Placement { Updated, Inserted, NoRoom };

// Changes list (entry 0 the owner) for fresh, a record as MakeRecord makes it.
// A new client goes in front of the stored ones and one bubble pass carries it
// to its place: past every smaller name, before equal ones. NoRoom leaves the
// list as it was: it holds MaxClients clients and none is fresh's.
Placement PlaceClient(std::vector<SubjectRecord>& list, const SubjectRecord& fresh);

}  // namespace records
