// Running the real build/pimo-clients in the tests: arguments quoted for the
// shell, the output and messages captured outside the data directory.
#pragma once
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs pimo-clients with the arguments in directory dir; env is put in front
// of the command as NAME=VALUE words (already quoted where needed).
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir = ".", const std::string& env = "");

// The text a shell command prints on its standard output.
std::string CommandOutput(const std::string& command);

std::string Quote(const std::string& text);

// The rows of a CSV or JSON listing as python's csv and json modules read
// them, one line per person: record|first|last|sex|code|style, the names as
// the hex of their code page 437 bytes.
std::string ParsedListing(const std::string& listing, const std::string& format);

}  // namespace tooltest
