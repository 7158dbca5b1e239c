// The files of a data set as the checker reads them: bounded in size, and
// split into lines the way the programs' text reader splits them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// Far more than any data file needs (a full report is 750 lines of 80
// characters); the rest of a larger file is not looked at.
inline constexpr std::size_t MaxFileBytes = 256 * 1024;

struct DataFile {
  std::string name;
  bool present = false;     // a regular file that could be read
  std::string error;        // why it could not be read when it is there; empty otherwise
  std::string bytes;        // its first bytes, at most the limit asked for
  std::uintmax_t size = 0;  // of the whole file
};

DataFile ReadDataFile(const std::filesystem::path& dir, const std::string& name, std::size_t maxBytes = MaxFileBytes);

// Lines as the programs read a text file: a line ends at LF, CR LF or CR; the
// text ends at the end of the file or at a Ctrl-Z. Lines are kept whole.
struct Text {
  std::vector<std::string> lines;
  int ctrlZLine = 0;    // the line (from 1) where a Ctrl-Z ends the text; 0 for none
  int ctrlZColumn = 0;  // its column
};
Text SplitText(std::string_view bytes);

// Text safe to print on a terminal: printable ASCII as it is, any other byte as \xNN.
std::string Shown(std::string_view text);

}  // namespace check
