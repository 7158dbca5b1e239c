// Whether bytes are a client file the programs can trust: whole 36-byte
// records, an owner, at most 500 clients, every field in range and the clients
// in their sorted order. Used before a file is exported or put back.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace records {

// What is wrong with the content of a client file, in a sentence that can
// follow the file's name ("is cut short: ..."); empty when nothing is.
std::string FindDamage(std::span<const std::uint8_t> bytes);

}  // namespace records
