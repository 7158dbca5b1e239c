// Reading the delivered data set (data/ plus the generated profile table, gathered in build/data).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dataset {

inline const std::filesystem::path DataDir = std::filesystem::path(PIMO_BINARY_DIR) / "data";

// The whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& name);

// The file's lines without their CR LF ends. Sets `wellEnded` false when any line end
// is not CR LF or the last line has no end.
std::vector<std::string> ReadLines(const std::string& name, bool& wellEnded);

// Names of every file in the data set, sorted.
std::vector<std::string> FileNames();

}  // namespace dataset
