// The runner of the real program and the parsers of its listings.
#include "tests/tools/clients/run_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tooltest {
namespace {

// Reads in binary, so the CR LF of a CSV listing arrives unchanged. A file that cannot be opened
// reads as an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// mkstemp fills in the X's in place and creates the file, which reserves the name. Only the path
// is kept; the caller removes the file.
std::string TempPath(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  return pattern;
}

}  // namespace

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted.push_back(c);
  }
  return quoted + "'";
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir, const std::string& env) {
  const std::string outPath = TempPath("pimo-clients-out");
  const std::string errPath = TempPath("pimo-clients-err");
  // Built by appending: GCC 12 warns falsely on "literal" + std::string&&.
  std::string command = "cd ";
  // The env text goes in unquoted so that the shell reads it as assignments or a command prefix;
  // callers quote the values themselves. Relative arguments count from dir, because cd comes
  // first.
  command.append(Quote(dir)).append(" && ").append(env).append(" ").append(Quote(PIMO_BINARY_DIR "/pimo-clients"));
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
  command.append(" >").append(Quote(outPath)).append(" 2>").append(Quote(errPath)).append(" </dev/null");
  ToolRun run;
  int raw = std::system(command.c_str());
  // system returns a wait status, not the exit code; -1 marks a shell that did not exit normally.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// Python's error output is merged into the result, so a listing it cannot parse, or a letter
// outside code page 437, makes the caller's comparison fail with the traceback in view.
std::string ParsedListing(const std::string& listing, const std::string& format) {
  const std::string path = TempPath("pimo-clients-listing");
  std::ofstream(path, std::ios::binary) << listing;
  const char* script =
      "import csv, json, sys\n"
      "text = open(sys.argv[1], encoding='utf-8', newline='').read()\n"
      "rows = list(csv.DictReader(text.splitlines(True))) if sys.argv[2] == 'csv' else json.loads(text)\n"
      "for r in rows:\n"
      "    print('|'.join([str(r['record']), r['first_name'].encode('cp437').hex(),\n"
      "                    r['last_name'].encode('cp437').hex(), r['sex'], str(r['profile_code']), r['style']]))\n";
  std::string parsed = CommandOutput("python3 -c " + Quote(script) + " " + Quote(path) + " " + format + " 2>&1");
  std::filesystem::remove(path);
  return parsed;
}

}  // namespace tooltest
