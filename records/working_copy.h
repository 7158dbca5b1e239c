// The whole of "Pimo.Dat" in memory, as saving, choosing and removing clients
// work on it: entry 0 the owner, entries 1..N the clients in file order.
#pragma once
#include <vector>

#include "records/subject_record.h"

namespace records {

// Every record of the file. A file without a whole owner record ends the
// program with the read error, as reading record 0 of it would.
std::vector<SubjectRecord> ReadWorkingCopy();

// Record n of the list, as reading it from the file would give it: one that
// is not there ends the program with the read error.
const SubjectRecord& RecordAt(const std::vector<SubjectRecord>& list, int n);

// Byte-wise comparison of stored strings: unsigned bytes, the first difference
// decides, a proper prefix is the smaller. Negative, zero or positive.
int CompareStored(std::string_view a, std::string_view b);

// Whether two records name the same client: first name, last name and sex,
// all three as stored.
bool SameClient(const SubjectRecord& a, const SubjectRecord& b);
// The place of that client among entries 1..N of the list, or 0 when it is not there.
std::size_t FindClient(const std::vector<SubjectRecord>& list, const SubjectRecord& client);

// Whether two clients stand in the file's order: by last name, then first
// name, as stored; equal names stand either way.
bool InStoredOrder(const SubjectRecord& before, const SubjectRecord& after);

}  // namespace records
