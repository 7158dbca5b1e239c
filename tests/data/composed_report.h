// Reports composed from the delivered data set by the program's own composition, run on
// the headless console in a temporary directory, and the fragment text they come from.
#pragma once

#include "report/template_codes.h"
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace composed {

struct Person {
  std::string first, last;
  char sex;
};

// Template codes of one line, filled in by the program's own expansion.
std::string ExpandLine(std::string line, const Person& one, const Person& two, int centre, report::PronounsOf pronouns);

// A temporary current directory holding a copy of the data set, and a headless screen.
struct DataSetDir {
  testdir::Scope dir;
  DataSetDir();
};

// Writes "Pimo.Dat": the owner, then one client for each code (records 1, 2, ...).
void WriteClients(const Person& owner, int ownerCode, const Person& client, const std::vector<int>& clientCodes);

// Composes the report on client `record`; its lines without trailing blanks.
std::vector<std::string> Compose(int record);

// The lines of the composed report's eight fragments as the program loads them, before
// paragraphs are re-broken (the composition must have run first: it read the two people).
std::vector<std::string> Loaded(int ownerCode, int clientCode);

// The fragments' lines as written in the files, with their codes filled in.
std::vector<std::string> Written(const Person& owner, int ownerCode, const Person& client, int clientCode);

}  // namespace composed
