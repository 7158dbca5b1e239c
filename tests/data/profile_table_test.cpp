// The generated profile table and the fragment files its codes lead to.
#include "data_set.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<int> UsedOffsets() {
  std::vector<int> offsets;
  for (int d = 1; d <= 6; ++d)
    for (int e = 1; e <= 6; ++e)
      for (int s = 1; s <= 6; ++s)
        for (int a = 1; a <= 6; ++a) offsets.push_back(d * 1000 + e * 100 + s * 10 + a);
  return offsets;
}

std::set<int> CodesInTable() {
  const std::string table = dataset::ReadBytes("Codes.Fmt");
  std::set<int> codes;
  for (int offset : UsedOffsets()) codes.insert(static_cast<unsigned char>(table.at(offset)));
  return codes;
}

TEST(ProfileTable, EveryUsedOffsetHoldsACodeEndingInOneToFourAndTheRestZero) {
  const std::string table = dataset::ReadBytes("Codes.Fmt");
  ASSERT_GE(table.size(), 6667u);
  std::vector<bool> used(table.size(), false);
  for (int offset : UsedOffsets()) {
    used[offset] = true;
    const int code = static_cast<unsigned char>(table[offset]);
    EXPECT_TRUE(code % 10 >= 1 && code % 10 <= 4) << "offset " << offset << " holds " << code;
  }
  for (size_t offset = 0; offset < table.size(); ++offset)
    if (!used[offset]) {
      EXPECT_EQ(table[offset], 0) << "offset " << offset;
    }
}

TEST(ProfileTable, LowestLevelWinsTiesGoInOrderSAEDAndTheGapGivesStrength) {
  // Offset digits: D, E, S, A levels; code: strength, then 1 S, 2 A, 3 E, 4 D.
  const struct {
    int offset, code;
  } cases[] = {
      {6666, 11},  // nothing counted: a four-way tie goes to S, no gap
      {2246, 13},  // D and E tie at 2: E comes first of the two
      {4141, 12},  // E and A tie at 1: A comes first
      {1666, 34},  // D far ahead
      {6616, 31},  // S far ahead
      {2454, 24},  // D two levels ahead of A and E
      {3452, 12},  // A one level ahead of D: a blend
      {5525, 31},  // S three levels ahead
  };
  const std::string table = dataset::ReadBytes("Codes.Fmt");
  ASSERT_GE(table.size(), 6667u);
  for (const auto& c : cases) EXPECT_EQ(static_cast<unsigned char>(table[c.offset]), c.code) << "offset " << c.offset;
}

TEST(ProfileTable, EveryCodeHasItsFragmentsAndNoFragmentIsUnreachable) {
  const std::set<int> codes = CodesInTable();
  EXPECT_EQ(codes.size(), 12u);
  const std::vector<std::string> names = dataset::FileNames();
  const std::set<std::string> present(names.begin(), names.end());
  std::set<std::string> needed = {"Scrn270.Dat", "Scrn780.Dat", "Scrn790.Dat"};
  for (int code : codes) {
    needed.insert(std::to_string(code) + "-1.Typ");
    needed.insert(std::to_string(code) + "-2.Typ");
    const std::string letter(1, "?SAED"[code % 10]);
    needed.insert("Scrn240" + letter + ".Dat");
    needed.insert("Scrn260" + letter + ".Dat");
    needed.insert("Cloz-" + letter + ".Dat");
  }
  for (const std::string& name : needed) EXPECT_TRUE(present.count(name)) << "missing " << name;
  for (const std::string& name : names) {
    const bool fragment =
        name.ends_with(".Typ") || name.starts_with("Scrn2") || name.starts_with("Scrn7") || name.starts_with("Cloz-");
    if (fragment) {
      EXPECT_TRUE(needed.count(name)) << "no profile code reaches " << name;
    }
  }
}

}  // namespace
