// Small helpers of the printer tests: files by their paths, commands run for
// their output.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace printer_test {

// Files by their paths.
using testdir::ReadFile;
using testdir::WriteFile;

// Standard output of a shell command (its errors are dropped).
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace printer_test
