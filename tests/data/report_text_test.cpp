// Every owner and client pair, composed by the program from the delivered data set, gives
// a report that fits, loses no words and keeps its paragraphs apart.
#include "composed_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

using composed::Person;

const int Codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};

std::vector<std::string> Words(const std::vector<std::string>& lines)
{
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

// The words of each paragraph, a paragraph being a run of lines with text.
std::vector<std::vector<std::string>> Paragraphs(const std::vector<std::string>& lines)
{
  std::vector<std::vector<std::string>> paragraphs;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (i == 0 || lines[i - 1].empty()) paragraphs.emplace_back();
    for (const std::string& word : Words({lines[i]})) paragraphs.back().push_back(word);
  }
  return paragraphs;
}

size_t LongestBlankRun(const std::vector<std::string>& lines)
{
  size_t longest = 0, run = 0;
  for (const std::string& line : lines) {
    run = line.empty() ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct Names {
  const char* label;
  Person owner, client;
};

// Name lengths change where the re-break falls; from two letters to the full fifteen,
// every paragraph must still come out whole and apart from the next.
const Names NameSets[] = {
    {"ordinary", {"Margaret", "Holloway", 'F'}, {"Tom", "Baker", 'M'}},
    {"ordinary", {"Tom", "Baker", 'M'}, {"Jessica", "Lambert", 'F'}},
    {"ordinary", {"Christopher", "Williamson", 'M'}, {"Margaret", "Holloway", 'F'}},
    {"shortest", {"Al", "Ng", 'M'}, {"Jo", "Li", 'F'}},
    {"longest", {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'F'}, {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'M'}},
    {"longest", {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'M'}, {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'F'}},
};

TEST(ReportText, EveryPairFitsKeepsEveryWordAndKeepsItsParagraphsApart)
{
  composed::DataSetDir dataSet;
  const std::vector<int> clientCodes(std::begin(Codes), std::end(Codes));
  size_t longest = 0;
  for (const Names& names : NameSets)
    for (int owner : Codes) {
      composed::WriteClients(names.owner, owner, names.client, clientCodes);
      for (size_t record = 1; record <= clientCodes.size(); ++record) {
        const int client = clientCodes[record - 1];
        const std::string pair = std::to_string(owner) + "/" + std::to_string(client) + " " + names.label;
        const auto report = composed::Compose(static_cast<int>(record));
        const auto loaded = composed::Loaded(owner, client);
        longest = std::max(longest, report.size());
        ASSERT_LE(report.size(), 500u) << pair;
        ASSERT_EQ(Words(report), Words(composed::Written(names.owner, owner, names.client, client)))
            << pair << ": words were lost or cut on the way from the fragment files";
        ASSERT_TRUE(Paragraphs(report) == Paragraphs(loaded)) << pair << ": paragraphs ran together or split";
        ASSERT_LE(LongestBlankRun(report), LongestBlankRun(loaded)) << pair << ": a paragraph left an extra blank line";
      }
    }
  EXPECT_GT(longest, 100u);
}

}  // namespace
