// How much of a report is the same for every client: two clients of different
// styles, with the same owner and the same name, get reports that share at most
// 45% of their lines. A shared line is one with text that both reports hold
// (counted as often as both hold it), taken against the longer report's lines
// with text; the owner's section and the fixed closing pages count too.
#include "data_set.h"
#include "records/subject_record.h"
#include "report/composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

const int Codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
constexpr double MostShared = 0.45;

std::vector<std::string> FileLines(const std::string& name) {
  bool wellEnded = true;
  return dataset::ReadLines(name, wellEnded);
}

std::vector<std::string> Report(int owner, int client, char ownerSex, char clientSex) {
  std::array<report::FragmentLines, report::FragmentCount> fragments;
  for (int order = 1; order <= report::FragmentCount; ++order)
    fragments[order - 1] = FileLines(report::FragmentName(order, owner, client));
  return report::ComposeFragments(fragments,
                                  records::MakeRecord("Margaret", "Holloway", std::string(1, ownerSex), owner),
                                  records::MakeRecord("Susan", "Whitfield", std::string(1, clientSex), client));
}

std::map<std::string, int> TextLines(const std::vector<std::string>& lines) {
  std::map<std::string, int> counts;
  for (const std::string& line : lines)
    if (!line.empty() && line.find_first_not_of(std::string(" \0", 2)) != std::string::npos) ++counts[line];
  return counts;
}

int LineCount(const std::map<std::string, int>& lines) {
  int n = 0;
  for (const auto& [line, count] : lines) n += count;
  return n;
}

double SharedShare(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const auto linesA = TextLines(a), linesB = TextLines(b);
  int shared = 0;
  for (const auto& [line, count] : linesA)
    if (auto found = linesB.find(line); found != linesB.end()) shared += std::min(count, found->second);
  return static_cast<double>(shared) / std::max(LineCount(linesA), LineCount(linesB));
}

TEST(ReportOverlap, ClientsOfDifferentStylesShareAtMostFortyFivePercentOfTheirLines) {
  double worst = 0;
  std::string worstPair;
  for (char sex : {'F', 'M'})
    for (int owner : Codes)
      for (int first : Codes)
        for (int second : Codes) {
          if (second <= first || first % 10 == second % 10) continue;
          const double share = SharedShare(Report(owner, first, sex, sex), Report(owner, second, sex, sex));
          if (share > worst) {
            worst = share;
            worstPair = "owner " + std::to_string(owner) + ", clients " + std::to_string(first) + " and " +
                        std::to_string(second) + " (" + sex + ")";
          }
        }
  std::printf("worst pair: %s share %.0f%% of their lines\n", worstPair.c_str(), worst * 100);
  EXPECT_LE(worst, MostShared) << worstPair;
}

}  // namespace
