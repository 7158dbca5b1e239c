// Reading the delivered data set for the data tests.
#include "data_set.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace dataset {

std::string ReadBytes(const std::string& name) {
  // Binary mode keeps CR LF from being translated, so ReadLines can tell a full line end from a
  // lone LF.
  std::ifstream in(DataDir / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& name, bool& wellEnded) {
  const std::string bytes = ReadBytes(name);
  std::vector<std::string> lines;
  // An empty file, or one that could not be read, counts as badly ended.
  wellEnded = !bytes.empty();
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else if (c == '\r' || c == '\n') {
      // A lone CR or LF still ends the line, so "a\nb\r\n" gives "a" and "b".
      wellEnded = false;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    wellEnded = false;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> FileNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so sorting makes failures come in the same order on each
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dataset
