// Every owner and client pair composes into a report that fits, loses no words and keeps
// its paragraphs apart.
#include "data_set.h"
#include "report_model.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using reportmodel::Person;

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
  size_t longest = 0;
  for (const Names& names : NameSets)
    for (int owner : Codes)
      for (int client : Codes) {
        const std::string pair = std::to_string(owner) + "/" + std::to_string(client) + " " + names.label;
        const auto loaded = reportmodel::LoadFragments(reportmodel::FragmentFiles(owner, client), names.owner, names.client);
        const auto report = reportmodel::Rebreak(loaded);
        longest = std::max(longest, report.size());
        ASSERT_LE(report.size(), 500u) << pair;
        ASSERT_EQ(Words(report), Words(loaded)) << pair << ": the re-break lost or cut words";
        ASSERT_TRUE(Paragraphs(report) == Paragraphs(loaded)) << pair << ": paragraphs ran together or split";
        ASSERT_LE(LongestBlankRun(report), LongestBlankRun(loaded)) << pair << ": a paragraph left an extra blank line";
      }
  EXPECT_GT(longest, 100u);
}

}  // namespace
