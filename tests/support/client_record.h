// One client record of "Pimo.Dat" as the file holds it, for tests that write
// a client file of their own.
#pragma once
#include <string>

namespace clientrecord {

// The record of the person, encoded as the program writes it (sex "M" or "F").
std::string Record(const std::string& first, const std::string& last, const std::string& sex, int code);

}  // namespace clientrecord
