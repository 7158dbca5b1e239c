// A plain model of how the report loads and re-breaks fragment text, so the data tests
// can compose every owner and client pair; template codes use the program's own expansion.
#pragma once

#include <string>
#include <vector>

namespace reportmodel {

struct Person {
  std::string first, last;
  char sex;
};

// Template codes of one line, as the report and the questionnaire fill them in.
std::string ExpandLine(std::string line, const Person& one, const Person& two, int centre, int pronounSubject);

// Reads fragment files in order with the blank-line rule; each file comes with its pronoun subject.
std::vector<std::string> LoadFragments(const std::vector<std::pair<std::string, int>>& files,
                                       const Person& owner, const Person& client);

// Joins and re-breaks paragraphs to 66 columns over 750 lines; returns the lines up to the
// last one with text, trailing blanks removed.
std::vector<std::string> Rebreak(std::vector<std::string> lines);

// The eight fragment files of one report, in order, with their pronoun subjects.
std::vector<std::pair<std::string, int>> FragmentFiles(int ownerCode, int clientCode);

}  // namespace reportmodel
