// The style tally, the level table and the profile code lookup.
#include <gtest/gtest.h>

#include "evaluation/style_tally.h"
#include "tests/support/question_data.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace evaluation;

TEST(StyleLevel, CountsTurnIntoLevelsByTheirColumn) {
  struct {
    const char* column;
    const LevelColumn& pairs;
    int count;
    int level;
  } cases[] = {
      {"S", SLevels, 0, 6},
      {"S", SLevels, 3, 6},
      {"S", SLevels, 4, 5},
      {"S", SLevels, 5, 4},
      {"S", SLevels, 7, 3},
      {"S", SLevels, 8, 2},
      {"S", SLevels, 10, 2},
      {"S", SLevels, 11, 1},
      {"S", SLevels, 19, 1},
      {"E", ELevels, 1, 6},
      {"E", ELevels, 2, 5},
      {"E", ELevels, 3, 4},
      {"E", ELevels, 5, 3},
      {"E", ELevels, 7, 2},
      {"E", ELevels, 8, 1},
      {"A", ALevels, 3, 6},
      {"A", ALevels, 4, 5},
      {"A", ALevels, 6, 4},
      {"A", ALevels, 8, 3},
      {"A", ALevels, 9, 2},
      {"A", ALevels, 16, 1},
      {"D", DLevels, 1, 6},
      {"D", DLevels, 2, 5},
      {"D", DLevels, 4, 4},
      {"D", DLevels, 8, 3},
      {"D", DLevels, 12, 2},
      {"D", DLevels, 13, 1},
      {"D", DLevels, 21, 1},
      // Beyond the top of a column (24 questions can get there): still the most, level 1.
      {"S", SLevels, 20, 1},
      {"E", ELevels, 24, 1},
      {"A", ALevels, 17, 1},
      {"D", DLevels, 22, 1},
      {"S", SLevels, 255, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleLevel(c.count, c.pairs), c.level) << c.column << " = " << c.count;
}

TEST(StyleTally, CountsLettersOfEitherCaseAndNothingElse) {
  ResetTally();
  for (char letter : std::string("SsEAaaDdX? e")) TallyAnswer(letter);
  EXPECT_EQ(StyleTally.S, 2);
  EXPECT_EQ(StyleTally.E, 2);
  EXPECT_EQ(StyleTally.A, 3);
  EXPECT_EQ(StyleTally.D, 2);
  ResetTally();
  EXPECT_EQ(StyleTally.S + StyleTally.E + StyleTally.A + StyleTally.D, 0);
}

void TallyCounts(int s, int e, int a, int d) {
  ResetTally();
  for (int i = 0; i < s; ++i) TallyAnswer('S');
  for (int i = 0; i < e; ++i) TallyAnswer('E');
  for (int i = 0; i < a; ++i) TallyAnswer('A');
  for (int i = 0; i < d; ++i) TallyAnswer('D');
}

TEST(ProfileCode, IsTheByteAtTheIndexOfDigitsDESA) {
  testdir::Scope dir;
  testdata::WriteCodes();
  struct {
    int s, e, a, d;
    int index;
  } cases[] = {
      {5, 7, 3, 9, 2246},   // levels S 4, E 2, A 6, D 2
      {0, 0, 0, 0, 6666},   // an empty questionnaire
      {24, 0, 0, 0, 6616},  // a count above its column keeps the digits 1..6
      {0, 24, 0, 0, 6166}, {0, 0, 0, 24, 1666}, {11, 8, 11, 13, 1111},
  };
  for (const auto& c : cases) {
    TallyCounts(c.s, c.e, c.a, c.d);
    EXPECT_EQ(ProfileIndex(), c.index);
    EXPECT_EQ(ComputeProfileCode(), testdata::CodeAt(c.index)) << c.index;
  }
}

TEST(ProfileCodeDeath, AMissingOrShortTableEndsWithTheReport) {
  testdir::Scope dir;
  ResetTally();
  EXPECT_EXIT(ComputeProfileCode(), ::testing::ExitedWithCode(2), "Runtime error 2 at open Codes.Fmt");
  testdata::WriteCodes(6666);  // one byte short of the highest index
  EXPECT_EXIT(ComputeProfileCode(), ::testing::ExitedWithCode(100), "Runtime error 100 at read Codes.Fmt");
  TallyCounts(5, 7, 3, 9);  // a lower index in the same short file is there
  EXPECT_EQ(ComputeProfileCode(), testdata::CodeAt(2246));
}

}  // namespace
