// The delivered data set: bytes, line ends, template codes, the questionnaire and the
// small screen and header files.
#include "composed_report.h"
#include "data_set.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using composed::ExpandLine;
using composed::Person;
using dataset::ReadLines;
constexpr report::PronounsOf Subject1 = report::PronounsOf::Subject1;
constexpr report::PronounsOf Subject2 = report::PronounsOf::Subject2;

// Both names have fifteen letters, to test the widths below; the two people differ only in sex, so
// both sets of titles and pronouns are measured.
const Person LongMale{"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'M'};
const Person LongFemale{"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'F'};

// Every "$" must start a code the program fills in; anything else would show up raw.
bool OnlyKnownCodes(const std::string& line) {
  static const char* known[] = {"$F1", "$F2",  "$L1",  "$L2",  "$FF",  "$S1",  "$S2", "$S3", "$S4",
                                "$S5", "$CS1", "$CS2", "$CS3", "$CS4", "$CS5", "$CP", "$CL"};
  // The search resumes one character past each "$", so both codes in "$CL$CP" are checked. Only
  // the start has to match: "$S2self" passes as "$S2" with text after it.
  for (size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
    bool found = false;
    for (const char* code : known)
      if (line.compare(at, std::string(code).size(), code) == 0) found = true;
    if (!found) return false;
  }
  return true;
}

TEST(DataFiles, TextFilesHaveCrLfEndsPrintableBytesShortLinesAndKnownCodes) {
  int textFiles = 0;
  for (const std::string& name : dataset::FileNames()) {
    if (name == "Codes.Fmt") continue;
    ++textFiles;
    bool wellEnded = false;
    const std::vector<std::string> lines = ReadLines(name, wellEnded);
    EXPECT_TRUE(wellEnded) << name << ": every line must end in CR LF";
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string where = name + " line " + std::to_string(i + 1);
      EXPECT_LE(lines[i].size(), 80u) << where;
      // Taken as unsigned char, bytes from 128 up pass, while tabs and other control characters
      // fail.
      for (unsigned char c : lines[i]) EXPECT_TRUE(c >= 32 && c != 127) << where << ": byte " << int(c);
      EXPECT_TRUE(OnlyKnownCodes(lines[i])) << where << ": " << lines[i];
    }
  }
  // Without this floor an empty data directory would pass, as the loop would have nothing to
  // check.
  EXPECT_GT(textFiles, 40);
}

TEST(DataFiles, ProfileTableIsGeneratedNotKeptInTheSources) {
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(PIMO_SOURCE_DIR) / "data" / "Codes.Fmt"));
}

TEST(DataFiles, QuestionsAreTwentyFourBlocksWithEachStyleOncePerQuestion) {
  bool wellEnded = false;
  const std::vector<std::string> lines = ReadLines("Questions.Dat", wellEnded);
  // Each block takes 9 lines, with the prompt at q * 9 and the answers from q * 9 + 2: for q = 1,
  // index 9 and indexes 11 to 14. The exact count also keeps these indexes in range.
  ASSERT_EQ(lines.size(), 24u * 9) << "a further line would start another question";
  std::set<std::string> orders;
  for (size_t q = 0; q < 24; ++q) {
    const std::string where = "question " + std::to_string(q + 1);
    const std::string& prompt = lines[q * 9];
    ASSERT_FALSE(prompt.empty()) << where;
    std::string letters;
    size_t answerLengths = 0;
    for (int a = 0; a < 4; ++a) {
      const std::string& answer = lines[q * 9 + 2 + a];
      // A letter, a blank and at least one character of text; stopping on a shorter line keeps
      // answer[1] and substr(2) within it.
      ASSERT_GE(answer.size(), 3u) << where;
      letters += answer[0];
      EXPECT_EQ(answer[1], ' ') << where;
      answerLengths += ExpandLine(answer.substr(2), LongFemale, LongFemale, 40, Subject2).size();
    }
    orders.insert(letters);
    // Sorting makes the check independent of order: "SEAD" becomes "ADES", while a style given
    // twice, as in "SSAE", becomes "AESS" and fails.
    std::string sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "ADES") << where << ": " << letters;
    // Long names must still leave the question on one screen line and the answer column at 4 or more.
    for (const Person& p : {LongMale, LongFemale}) {
      EXPECT_LE(ExpandLine(ExpandLine(prompt, p, p, 40, Subject1), p, p, 40, Subject2).size(), 76u) << where;
    }
    // The sum over 8 is half the average length of the four answers, so this is where an average
    // answer centred on column 40 begins. A sum of 295 gives 40 - 36 = 4 and passes; 296 gives 3
    // and fails.
    EXPECT_GE(40 - static_cast<int>(answerLengths) / 8, 4) << where;
  }
  EXPECT_GE(orders.size(), 8u) << "the style letters should not always come in the same order";
}

TEST(DataFiles, HeaderScreenAndInformationFilesFitTheirPlaces) {
  bool wellEnded = false;
  const std::vector<std::string> header = ReadLines("Header.Dat", wellEnded);
  ASSERT_EQ(header.size(), 3u);
  EXPECT_LE(ExpandLine(header[0], LongMale, LongFemale, 40, Subject1).size(), 72u) << "the page number follows at 73";
  for (const std::string& line : header) EXPECT_LE(ExpandLine(line, LongMale, LongFemale, 40, Subject1).size(), 80u);

  const std::vector<std::string> screen = ReadLines("Screen.Dat", wellEnded);
  ASSERT_GE(screen.size(), 2u);
  EXPECT_LE(screen.size(), 7u);
  EXPECT_LE(screen[0].size(), 25u) << "title 1 is drawn large across 640 pixels";
  EXPECT_LE(screen[1].size(), 12u) << "title 2 is drawn larger still";

  const std::vector<std::string> inform = ReadLines("Inform.Dat", wellEnded);
  EXPECT_GE(inform.size(), 1u);
  EXPECT_LE(inform.size(), 18u);
  for (const std::string& line : inform) EXPECT_LE(line.size(), 64u) << "stays inside the box: " << line;
}

}  // namespace
