// Report composition from small fragment fixtures: the re-break, the
// blank-line rule, template codes, file names, progress marks and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "report/composition.h"
#include "report/report_state.h"
#include "screen/prompts.h"
#include "tests/support/page.h"
#include "tests/support/report_files.h"
#include "tests/support/temp_dir.h"
#include "viewer/viewer.h"

namespace {

using Lines = std::vector<std::string>;
using reporttest::ComposedLines;
using reporttest::ReportFiles;

// Words of four characters, "ccc1" .. "cc10" .. , from..to joined by blanks.
std::string W(char c, int from, int to) {
  // Letters pad each number to four characters, so W('c', 9, 10) is "ccc9 cc10". Numbers must stay
  // within four digits, since a longer one would make the unsigned padding count wrap around. A
  // run of k words is 5k - 1 characters long, so 13 words take 64 columns and a 14th would pass
  // 66.
  std::string out;
  for (int n = from; n <= to; ++n) {
    std::string number = std::to_string(n);
    if (!out.empty()) out += ' ';
    out.append(4 - number.size(), c);
    out += number;
  }
  return out;
}

// How many lines the report of these texts has, the table unlimited.
int LinesComposed(std::span<const report::FragmentLines, report::FragmentCount> fragments,
                  const records::SubjectRecord& owner, const records::SubjectRecord& client) {
  return static_cast<int>(report::ComposeFragments(fragments, owner, client).size());
}

// Sorting leaves the comparison to the words themselves and how often each occurs, wherever the
// line breaks fall.
std::vector<std::string> WordsOf(const Lines& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  return words;
}

// The order of the characters is kept, so this also notices text that was moved, and it still
// holds where a long word was split.
std::string NonBlanks(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines)
    for (char c : line)
      if (c != ' ') out += c;
  return out;
}

struct Case {
  const char* name;
  std::map<int, Lines> fragments;  // by loading order 1..8
  Lines expected;                  // lines 1..ReportLineCount, trailing blanks removed
  bool wordsKept = true;           // false where a word is too long for a line
};

// GoogleTest finds this through the namespace of Case and prints the name for a failing case,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Composition : public ::testing::TestWithParam<Case> {};

// Each case is composed twice, once from files into the global report table and once in memory.
// The expected lines are backed by two checks that don't depend on them: no character may vanish
// and, unless a word had to be split, no word may change.
TEST_P(Composition, ReBreaksTheFragmentsTo66Columns) {
  const Case& c = GetParam();
  ReportFiles files;
  Lines input;
  for (const auto& [order, lines] : c.fragments) {
    files.Fragment(order, lines);
    input.insert(input.end(), lines.begin(), lines.end());
  }
  int record = 1;
  report::ComposeReport(record);

  Lines composed = ComposedLines();
  EXPECT_EQ(composed, c.expected);
  // The whole table is checked, including the lines past the end of the report: each is padded to
  // the full width. Line numbers start at 1.
  for (int i = 1; i <= report::MaxReportLines; ++i) ASSERT_EQ(report::ReportLines[i].size(), 66u) << "line " << i;
  EXPECT_EQ(NonBlanks(composed), NonBlanks(input)) << "a character was lost";
  if (c.wordsKept) {
    EXPECT_EQ(WordsOf(composed), WordsOf(input));
  }

  // Measured from the same texts in memory, the report is as long.
  std::array<report::FragmentLines, report::FragmentCount> texts;
  // Loading orders count from 1 and the array from 0. Orders without a text stay empty.
  for (const auto& [order, lines] : c.fragments) texts[order - 1] = lines;
  // ReportOwner and ReportClient are the records the composition above has loaded, so this has to
  // come after it.
  EXPECT_EQ(LinesComposed(texts, report::ReportOwner, report::ReportClient), report::ReportLineCount);
}

const std::string Long70 = W('d', 1, 13) + " ddd14";  // 70 characters
// Twelve words take 59 characters, and the blank and seven-letter word after them make 67, one
// more than a line holds.
const std::string Long67 = W('e', 1, 12) + " eeeee13";
// Fifteen words take 74 characters and the last six make 80. Joined with the rest carried from the
// line before, such a line grows past 80.
const std::string F80 = W('f', 1, 15) + " fff16";
const std::string G80 = W('g', 1, 15) + " ggg16";

// In the case of three lines of 60, the first has room for " bbb1" and ends at 65 columns. The
// second then starts at bbb2 and takes two words of the third, again 65. Where a line is drawn
// wholly into the one before and nothing is left over, an empty line remains in its place, as in
// the first case. The names must be unique and made of letters and digits, as GoogleTest builds
// the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Composition,
    ::testing::Values(
        Case{"TwoShortLinesBecomeOne",
             {{1, {"The quick brown fox", "jumps over the dog.", "Third line stays."}}},
             {"The quick brown fox jumps over the dog.", "", "Third line stays."}},
        Case{"ThreeLinesOf60FlowIntoTwoAndARest",
             {{1, {W('a', 1, 11) + " aaa12", W('b', 1, 11) + " bbb12", W('c', 1, 11) + " ccc12"}}},
             {W('a', 1, 11) + " aaa12 bbb1", W('b', 2, 11) + " bbb12 " + W('c', 1, 2), W('c', 3, 11) + " ccc12"}},
        Case{"OverflowTakesTheEmptyLineAndJoinsTheNextParagraph",
             {{1, {Long70, "", "Next para."}}},
             {W('d', 1, 13), "ddd14 Next para."}},
        Case{"LineOf67IsBroken", {{1, {Long67, ""}}}, {W('e', 1, 12), "eeeee13"}},
        Case{"WordFillingTheFirst67ColumnsBreaksAt66",
             {{1, {std::string(70, 'x'), ""}}},
             {std::string(66, 'x'), "xxxx"},
             false},
        Case{"CarriedRestOver80IsKept",
             {{1, {F80, G80, ""}}},
             {W('f', 1, 13), W('f', 14, 15) + " fff16 " + W('g', 1, 10), W('g', 11, 15) + " ggg16"}},
        Case{"FourEmptyLinesLeaveTwo", {{1, {"a", "", "", "", "", "b"}}}, {"a", "", "", "b"}},
        Case{"FourEmptyLinesAcrossTwoFragmentsLeaveTwo", {{1, {"a", "", ""}}, {2, {"", "", "b"}}}, {"a", "", "", "b"}},
        Case{"BlanksSqueezedOnlyInJoinedLines",
             {{3, {"   Indented  with   gaps", "and  more", "", "lone  line   kept"}}},
             {"   Indented with gaps and more", "", "", "lone  line   kept"}},
        Case{"LastTwoCharactersOfAJoinAreNotSqueezed", {{1, {"ab", "c  d"}}}, {"ab c  d"}},
        Case{"TrailingEmptyLinesAreNotCounted", {{8, {"end", "", ""}}}, {"end"}},
        Case{"AllBlankFragments", {{1, {"", "    ", ""}}, {5, {"", ""}}, {8, {"  "}}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same $CS1 becomes "He" in the first fragment and "She" in the second, because it follows the
// owner there and the client here. $F1 and $L1 name the owner and $F2 the client.
TEST(Composition, FillsInCodesOfTheOwnerInTheFirstFragmentAndOfTheClientElsewhere) {
  ReportFiles files;
  files.Fragment(1, {"$CS1 is $F1 $L1.", ""});
  files.Fragment(2, {"$CS1 is $F2.", ""});
  files.Fragment(3, {"$CLTitle", ""});
  // A "$CL" line of blanks only is not empty for the blank-line rule.
  files.Fragment(4, {"", "$CL", "", "", "x"});
  int record = 1;
  report::ComposeReport(record);
  // "Title" has 31 blanks before it and 30 after, which centres it in 66 columns. Five blank lines
  // follow: two empty ones, the "$CL" line and two more. Had the "$CL" line counted as empty, the
  // run of five would have shrunk to two.
  EXPECT_EQ(ComposedLines(),
            (Lines{"He is Defg Abc.", "", "She is Hij.", "", std::string(31, ' ') + "Title", "", "", "", "", "", "x"}));
  EXPECT_EQ(report::ReportOwner.FirstName.str(), "Defg");
  EXPECT_EQ(report::ReportClient.LastName.str(), "Klm");
}

// Every file holds its own name, so the composed report shows which files were read and in what
// order. The owner's code 7 names the first fragment and the client's 123 the second, while its
// last digit 3 gives the E in the next three.
TEST(Composition, FragmentNamesFollowTheProfileCodes) {
  ReportFiles files(7, 123);
  const Lines names{"7-1.Typ",    "123-2.Typ",   "Scrn240E.Dat", "Scrn260E.Dat",
                    "Cloz-E.Dat", "Scrn270.Dat", "Scrn780.Dat",  "Scrn790.Dat"};
  Lines expected;
  for (int order = 1; order <= 8; ++order) {
    EXPECT_EQ(report::FragmentName(order, 7, 123), names[order - 1]);
    // The empty line after each name keeps it from being joined with the name in the next
    // fragment.
    testdir::WriteFile(names[order - 1], testdir::CrLf({names[order - 1], ""}));
    expected.insert(expected.end(), {names[order - 1], ""});
  }
  // Empty lines at the end of the report are not counted, so the last one is not expected.
  expected.pop_back();
  int record = 1;
  report::ComposeReport(record);
  EXPECT_EQ(ComposedLines(), expected);
}

// Last digits 1 to 4 give S, A, E and D. With 0 or 5 the letter is empty and the file name simply
// closes up around it.
TEST(Composition, StyleLetterByTheLastDigit) {
  EXPECT_EQ(report::StyleLetter(41), "S");
  EXPECT_EQ(report::StyleLetter(12), "A");
  EXPECT_EQ(report::StyleLetter(3), "E");
  EXPECT_EQ(report::StyleLetter(254), "D");
  EXPECT_EQ(report::StyleLetter(240), "");
  // The 240 in this name belongs to the third fragment and not to the code: code 123 gives
  // "Scrn240E.Dat".
  EXPECT_EQ(report::FragmentName(3, 23, 240), "Scrn240.Dat");
  EXPECT_EQ(report::FragmentName(5, 23, 245), "Cloz-.Dat");
}

TEST(Composition, HoldsAtMost750Lines) {
  ReportFiles files;
  Lines many;
  for (int n = 1; n <= 400; ++n) {
    many.push_back(std::to_string(n));
    many.push_back("");
  }
  files.Fragment(1, many);
  files.Fragment(2, {"dropped"});
  int record = 1;
  report::ComposeReport(record);
  // Lines 1..750 hold 1..375 and the empty line after each; the rest is dropped.
  EXPECT_EQ(report::ReportLineCount, 749);
  EXPECT_EQ(screen::TrimRight(report::ReportLines[749]).str(), "375");
  EXPECT_EQ(screen::TrimRight(report::ReportLines[750]).str(), "");

  // Unlimited, the same texts need 800 lines and the one dropped.
  std::array<report::FragmentLines, report::FragmentCount> texts{many, {"dropped"}};
  EXPECT_EQ(LinesComposed(texts, report::ReportOwner, report::ReportClient), 801);
}

// Rounded up, 10500 words at 13 a line need 808 lines, more than the table's 750, and 8400 words
// need 647, which fit. The measure has to be exact on both sides of that limit.
TEST(Composition, MeasureCountsWordsCarriedPastTheEndOfTheTable) {
  // One paragraph of lines of 14 words: re-broken to 66 columns, 13 words a line.
  const std::string line = W('a', 1, 13) + " aaaa";  // 69 characters
  records::SubjectRecord owner = records::MakeRecord("Defg", "Abc", "M", 23);
  std::array<report::FragmentLines, report::FragmentCount> full{Lines(report::MaxReportLines, line)};
  EXPECT_EQ(LinesComposed(full, owner, owner), (750 * 14 + 12) / 13);
  std::array<report::FragmentLines, report::FragmentCount> fewer{Lines(600, line)};
  EXPECT_EQ(LinesComposed(fewer, owner, owner), (600 * 14 + 12) / 13);
}

// The report of the records in hand: "Pimo.Dat" is not read, and the names
// lose their padding as they would from the file.
TEST(Composition, OfTheRecordsInHandReadsNoClientFile) {
  ReportFiles files;
  files.Fragment(1, {"A report on $F2 $L2 for $F1."});
  // With the file gone, any attempt to open it would end the program with run-time error 2, as the
  // MissingClientFile case below shows.
  std::remove("Pimo.Dat");
  report::ComposeReport(records::MakeRecord("Olga", "Owner", "F", reporttest::OwnerCode),
                        records::MakeRecord("Zed", "Aaa", "M", reporttest::ClientCode));
  EXPECT_EQ(ComposedLines(), Lines{"A report on Zed Aaa for Olga."});
  EXPECT_EQ(report::ReportClient.LastName.str(), "Aaa");
  EXPECT_EQ(report::ReportOwner.FirstName.str(), "Olga");
}

// The ten marks of row 16, as the viewer draws them.
void DrawMarks() {
  for (int col = 30; col <= 48; col += 2) screen::WriteAt(col, 16, 15, "\xF8");
}

// The loop ends only because AdvanceProgress moves the counter on. After each step the row is
// searched for columns that have newly turned blank, so the list records the order in which they
// went: 30, 48, 32, 46 and so on to 40.
TEST(Progress, MarksVanishFromBothEndsTowardsTheMiddle) {
  ReportFiles files;
  DrawMarks();
  // The percentage is global and outlives a test, so it is set back before counting starts.
  report::LastPercentShown = 0;
  std::vector<int> blanked;
  int counter = 0;
  while (counter < 1600) {
    report::AdvanceProgress(counter, viewer::LoadingProgress);
    for (int col = 30; col <= 48; col += 2)
      if (page::At(col, 16).ch == ' ' && std::find(blanked.begin(), blanked.end(), col) == blanked.end()) {
        EXPECT_EQ(page::At(col, 16).attr, 14);
        blanked.push_back(col);
      }
  }
  EXPECT_EQ(blanked, (std::vector<int>{30, 48, 32, 46, 34, 44, 36, 42, 38, 40}));
  EXPECT_EQ(report::LastPercentShown, 100);
}

// LastPercentShown is left alone between the two reports. The first starts at 0 and ends at 99,
// and with that value still in place the second finds no mark to blank.
TEST(Progress, FirstReportOfARunBlanksEveryMarkAndLaterOnesNone) {
  ReportFiles files;
  report::LastPercentShown = 0;  // as at the start of the program
  DrawMarks();
  int record = 1;
  report::ComposeReport(record, viewer::LoadingProgress);
  for (int col = 30; col <= 48; col += 2) EXPECT_TRUE(page::Shows(col, 16, 14, " "));
  EXPECT_TRUE(page::Shows(27, 13, 14, "Formatting!  Please Wait..."));
  EXPECT_EQ(report::LastPercentShown, 99);

  DrawMarks();
  report::ComposeReport(record, viewer::LoadingProgress);
  for (int col = 30; col <= 48; col += 2) EXPECT_TRUE(page::Shows(col, 16, 15, "\xF8"));
}

// An empty file name removes nothing. The message is a regular expression, which is why its dots
// are escaped.
struct Failure {
  const char* name;
  int clientCode;
  std::string missing;
  int record;
  int exitCode;
  std::string message;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class CompositionFailure : public ::testing::TestWithParam<Failure> {};

// EXPECT_EXIT runs the composition in a child process, so the exit does not end the test program,
// and it matches the error output against the message.
TEST_P(CompositionFailure, EndsWithTheRunTimeErrorReportAndLeavesPimoDat) {
  const Failure& f = GetParam();
  ReportFiles files(reporttest::OwnerCode, f.clientCode);
  if (!f.missing.empty()) std::remove(f.missing.c_str());
  // This is read after the removal, so where "Pimo.Dat" itself is the missing file, both reads
  // meet the same state.
  const std::string before = testdir::ReadFile("Pimo.Dat");
  int record = f.record;
  EXPECT_EXIT(report::ComposeReport(record), ::testing::ExitedWithCode(f.exitCode), f.message);
  EXPECT_EQ(testdir::ReadFile("Pimo.Dat"), before);
}

// Client code 42 ends in 2 and asks for "Scrn240A.Dat", while 240 has no letter and asks for
// "Scrn240.Dat". The file holds the owner as record 0 and one client as record 1, so record 2
// opens well but fails at the read, with 100 in place of 2.
INSTANTIATE_TEST_SUITE_P(
    Files, CompositionFailure,
    ::testing::Values(
        Failure{"MissingStyledFragment", 42, "Scrn240A.Dat", 1, 2, "Runtime error 2 at open Scrn240A\\.Dat"},
        Failure{"MissingFixedFragment", 42, "Scrn790.Dat", 1, 2, "Runtime error 2 at open Scrn790\\.Dat"},
        Failure{"CodeWithoutStyleLetter", 240, "Scrn240.Dat", 1, 2, "Runtime error 2 at open Scrn240\\.Dat"},
        Failure{"ClientPastTheEnd", 42, "", 2, 100, "Runtime error 100 at read Pimo\\.Dat"},
        Failure{"MissingClientFile", 42, "Pimo.Dat", 1, 2, "Runtime error 2 at open Pimo\\.Dat"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
