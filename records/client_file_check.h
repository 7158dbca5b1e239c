// Whether bytes are a client file the programs can trust: whole 36-byte
// records, an owner, at most 500 clients, every field in range and the clients
// in their sorted order. Used before a file is exported or put back.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "records/subject_record.h"

namespace records {

// The largest client file PIMO writes: the owner and MaxClients clients. A
// reader takes up to one byte more, so that FindDamage sees a longer file.
inline constexpr std::size_t LargestClientFile = (MaxClients + 1) * RecordSize;

// What is wrong with the content of a client file, in a sentence that can
// follow the file's name ("is cut short: ..."); empty when nothing is. The
// bytes may be only the first LargestClientFile + 1 of a longer file.
std::string FindDamage(std::span<const std::uint8_t> bytes);

}  // namespace records
