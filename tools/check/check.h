// Checking a data set before it is used: every problem the programs would meet
// in its files, by file and line, and a summary.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace check {

struct Problem {
  std::string file;
  int line = 0;  // 0 where no line applies
  std::string message;
  // A warning points at text a reader would stumble over; the programs run on it.
  bool warning = false;
};

struct Summary {
  int questions = 0;
  int profileCodes = 0;   // distinct codes the table can produce that end in 1 to 4
  int pairsComposed = 0;  // owner-and-client code pairs whose reports were composed
  int longestReport = 0;  // lines of the longest of them
};

struct Result {
  bool readable = false;  // false when the directory could not be read
  std::string error;      // why not
  std::vector<Problem> problems;
  Summary summary;
};

Result CheckDataSet(const std::filesystem::path& dir);

// "FILE:LINE: message", or "FILE: message" where no line applies; a warning
// reads "FILE:LINE: warning: message".
std::string FormatProblem(const Problem& problem);

// The program: checks argv[1] (or "."), prints the problems and a summary to
// out; exit code 0 when clean or with warnings only, 1 with problems, 2 when
// the directory cannot be read.
int RunCheck(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace check
