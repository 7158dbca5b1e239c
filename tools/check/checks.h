// The single checks of a data set, each adding what it finds to the problems.
#pragma once
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/subject_record.h"
#include "report/composition.h"
#include "tools/check/check.h"
#include "tools/check/data_files.h"

namespace check {

using Problems = std::vector<Problem>;

void Add(Problems& problems, const std::string& file, int line, std::string message);
void AddWarning(Problems& problems, const std::string& file, int line, std::string message);

// Reads a file the checks need: a missing one or one that cannot be read is a
// problem (with what its absence does), and comes back not present.
DataFile NeedFile(const std::filesystem::path& dir, const std::string& name, std::string_view whenMissing,
                  Problems& problems, std::size_t maxBytes = MaxFileBytes);

// Lines longer than maxLength (and what the program does with them), control
// characters, and a Ctrl-Z that ends the text early.
void CheckLines(const std::string& file, const Text& text, std::size_t maxLength, std::string_view cutNote,
                Problems& problems);
// A "$" that starts no template code, in a file whose codes are filled in.
void CheckTemplateCodes(const std::string& file, const Text& text, Problems& problems);

// The printed header, the title screen and the information screen.
void CheckHeaderFile(const std::filesystem::path& dir, Problems& problems);
void CheckScreenFile(const std::filesystem::path& dir, Problems& problems);
void CheckInformFile(const std::filesystem::path& dir, Problems& problems);

// "Pimo.Dat", when there is one, as PIMO would read it.
void CheckClientFile(const std::filesystem::path& dir, Problems& problems);

// "Questions.Dat"; returns the number of questions the program asks.
int CheckQuestions(const std::filesystem::path& dir, Problems& problems);

// "Codes.Fmt": the codes at the used offsets. Sets tableRead when the table
// could be read at all; the set holds the codes that end in 1 to 4.
std::set<int> CheckProfileTable(const std::filesystem::path& dir, bool& tableRead, Problems& problems);

// Fragment files: missing ones, ones no code reaches, their lines, and the
// length of every owner-and-client pair's report.
void CheckFragments(const std::filesystem::path& dir, const std::vector<std::string>& entries,
                    const std::set<int>& codes, Problems& problems, Summary& summary);
// One owner-and-client pair's report, composed by the report's own code from
// the fragment files named in loading order.
struct ComposedPair {
  int ownerCode = 0;
  int clientCode = 0;
  std::array<std::string, report::FragmentCount> names;
  std::array<report::FragmentLines, report::FragmentCount> fragments;
  records::SubjectRecord owner, client;
  std::vector<std::string> lines;  // the report, as ComposeFragments gives it
};
// Warnings on text a reader would stumble over: a sentence of eight words or
// more that the report repeats, two paragraphs that open alike, and printed
// pages left less than half full. `seen` keeps each warning to its first pair.
void CheckReportText(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems);

// Warnings on the printed pages: a heading in a page's last three lines, and
// a paragraph that leaves one line alone at the foot or head of a page.
void CheckPageLayout(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems);
// A warning on an idea said twice: two sentences at most two paragraphs apart
// that share three content words.
void CheckRepeatedIdeas(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems);

// Whether a file name has the form of a fragment file.
bool LooksLikeFragment(std::string_view name);

// A subject with names of the longest length a record holds, for worst cases.
records::SubjectRecord LongNamed(const char* sex, int profileCode);

}  // namespace check
