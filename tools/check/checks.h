// The single checks of a data set, each adding what it finds to the problems.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/subject_record.h"
#include "tools/check/check.h"
#include "tools/check/data_files.h"

namespace check {

using Problems = std::vector<Problem>;

void Add(Problems& problems, const std::string& file, int line, std::string message);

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

// "Questions.Dat"; returns the number of questions the program asks.
int CheckQuestions(const std::filesystem::path& dir, Problems& problems);

// "Codes.Fmt": the codes at the used offsets. Sets tableRead when the table
// could be read at all; the set holds the codes that end in 1 to 4.
std::set<int> CheckProfileTable(const std::filesystem::path& dir, bool& tableRead, Problems& problems);

// Fragment files: missing ones, ones no code reaches, their lines, and the
// length of every owner-and-client pair's report.
void CheckFragments(const std::filesystem::path& dir, const std::vector<std::string>& entries,
                    const std::set<int>& codes, Problems& problems, Summary& summary);
// Whether a file name has the form of a fragment file.
bool LooksLikeFragment(std::string_view name);

// A subject with names of the longest length a record holds, for worst cases.
records::SubjectRecord LongNamed(const char* sex, int profileCode);

}  // namespace check
