// The checker as a whole: reads the directory, runs every check, sorts the
// problems by file and line, and prints them with a summary.
#include "tools/check/check.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "tools/check/checks.h"

namespace check {
namespace {

// Past this many problems in one file the rest are counted, not listed.
constexpr int ShownPerFile = 50;

// Returns false with the reason in error at the first failure. The error_code overloads report
// through code instead of throwing, and code stays clear when the path exists but is no directory,
// hence the fixed text.
bool ListEntries(const std::filesystem::path& dir, std::vector<std::string>& entries, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_directory(dir, code)) {
    error = code ? code.message() : "not a directory";
    return false;
  }
  std::filesystem::directory_iterator it(dir, code);
  if (code) {
    error = code.message();
    return false;
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
    if (code) {
      error = code.message();
      return false;
    }
    entries.push_back(it->path().filename().string());
  }
  // A failed increment can leave the iterator at the end, which stops the loop before its own test
  // of code, so the error is looked for once more here.
  if (code) {
    error = code.message();
    return false;
  }
  // Directory order is unspecified; sorting gives CheckFragments the same order on every run.
  std::sort(entries.begin(), entries.end());
  return true;
}

// Appends a plain "s" for every n but 1, so 0 gives "0 lines"; the last word of a phrase must form
// its plural that way.
std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

Result CheckDataSet(const std::filesystem::path& dir) {
  Result result;
  std::vector<std::string> entries;
  if (!ListEntries(dir, entries, result.error)) return result;
  result.readable = true;

  Problems& problems = result.problems;
  result.summary.questions = CheckQuestions(dir, problems);
  // Tells an unread table from one that was read but gave no codes; only the first skips the
  // fragment checks and leaves their summary counts at 0.
  bool tableRead = false;
  std::set<int> codes = CheckProfileTable(dir, tableRead, problems);
  result.summary.profileCodes = static_cast<int>(codes.size());
  // Without a table nobody knows which fragments are needed.
  if (tableRead) CheckFragments(dir, entries, codes, problems, result.summary);
  CheckHeaderFile(dir, problems);
  CheckScreenFile(dir, problems);
  CheckInformFile(dir, problems);
  CheckClientFile(dir, problems);

  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return result;
}

std::string FormatProblem(const Problem& problem) {
  std::string text = problem.file + ":";
  if (problem.line > 0) text += std::to_string(problem.line) + ":";
  return text + (problem.warning ? " warning: " : " ") + problem.message;
}

int RunCheck(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    err << "usage: pimo-check [DIR]\n";
    return 2;
  }
  const std::string dir = argc == 2 ? argv[1] : ".";
  Result result = CheckDataSet(dir);
  if (!result.readable) {
    err << "pimo-check: cannot read " << Shown(dir) << ": " << result.error << "\n";
    return 2;
  }

  std::map<std::string, int> perFile;
  // Counting goes on past the limit, so a file with 53 problems prints 50 and then "3 more
  // problems not listed".
  for (const Problem& problem : result.problems)
    if (++perFile[problem.file] <= ShownPerFile) out << FormatProblem(problem) << "\n";
  for (const auto& [file, count] : perFile)
    if (count > ShownPerFile) out << file << ": " << Plural(count - ShownPerFile, "more problem") << " not listed\n";

  const int warnings = static_cast<int>(
      std::count_if(result.problems.begin(), result.problems.end(), [](const Problem& p) { return p.warning; }));
  const int errors = static_cast<int>(result.problems.size()) - warnings;
  std::string verdict = errors > 0 ? Plural(errors, "problem") : "";
  if (warnings > 0) verdict += (verdict.empty() ? "" : ", ") + Plural(warnings, "warning");
  const Summary& s = result.summary;
  out << Shown(dir) << ": " << (verdict.empty() ? std::string("clean") : verdict) << " ("
      << Plural(s.questions, "question") << ", " << Plural(s.profileCodes, "profile code") << ", "
      << Plural(s.pairsComposed, "owner-and-client pair") << " composed, longest report "
      << Plural(s.longestReport, "line") << ")\n";
  // Warnings alone still give 0: three entries with one warning read "2 problems, 1 warning" and
  // give 1.
  return errors == 0 ? 0 : 1;
}

}  // namespace check
