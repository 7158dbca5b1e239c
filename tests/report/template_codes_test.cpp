// Template codes as a table of lines and subjects.
#include <gtest/gtest.h>

#include <string>

#include "records/subject_record.h"
#include "report/template_codes.h"

namespace {

using records::SubjectRecord;

// Checks how a report line with dollar codes becomes finished text. Each table row supplies a
// line, the second subject's sex, a centre column and the subject whose pronouns apply. The
// parameterised test builds two subjects, lets the line be expanded in place and compares it with
// the expected text. A separate test covers a name that itself contains a code.
SubjectRecord Person(std::string_view first, std::string_view last, std::string_view sex) {
  SubjectRecord r;
  r.FirstName = first;
  r.LastName = last;
  r.Sex = sex;
  return r;
}

// The digit in a code such as $S4 picks the word form, not the subject; these constants decide
// whose sex supplies the pronouns.
constexpr report::PronounsOf S1 = report::PronounsOf::Subject1;
constexpr report::PronounsOf S2 = report::PronounsOf::Subject2;

struct Case {
  const char* name;
  std::string line;
  std::string sex2;  // subject 2's sex; subject 1 is Defg Abc, male
  int centre;
  report::PronounsOf pronouns;
  std::string expected;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExpandCodesCases : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandCodesCases, ExpandsInItsFixedOrder) {
  const Case& c = GetParam();
  Str80 line(c.line);
  report::ExpandCodes(line, Person("Defg", "Abc", "M"), Person("Hij", "Klm", c.sex2), c.centre, c.pronouns);
  EXPECT_EQ(line.str(), c.expected);
}

const std::string Pad(std::size_t n) { return std::string(n, ' '); }

// "seventh" has 7 characters, so 40 - 7 / 2 gives 37 blanks. CutAt80 starts with 79 characters and
// each $F1 adds one, so the second replacement passes 80 and the last code shrinks to "$F", which
// matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandCodesCases,
    ::testing::Values(
        Case{"NoDollarKeepsTrailingBlanks", "plain line   ", "F", 40, S1, "plain line   "},
        Case{"UnknownCodeLosesOnlyTrailingBlanks", "cost $5   ", "F", 40, S1, "cost $5"},
        Case{"NamesOfBothSubjects", "He met $F2 $L2, not $F1 $L1.", "F", 40, S1, "He met Hij Klm, not Defg Abc."},
        Case{"MalePronouns", "$CS1 said $S4 was $S3.", "M", 40, S1, "He said his was his."},
        Case{"FemalePronounsOfSubject2", "$CS1 said $S4 was $S3.", "F", 40, S2, "She said hers was her."},
        Case{"SmallSexLetterCounts", "$S1 $S2 $S5", "f", 40, S2, "she her Ms."},
        Case{"OtherSexLeavesPronouns", "$S1 and $F2$CP", "X", 40, S2, "$S1 AND HIJ"},
        Case{"EveryOccurrence", "$F1 $F1 $F1", "F", 40, S1, "Defg Defg Defg"},
        Case{"CapitalsKeepTheBlankAfterTheCode", "$CP $F1", "F", 40, S1, " DEFG"},
        Case{"CentreAbout40", "$CLseventh", "F", 40, S1, Pad(37) + "seventh"},
        Case{"CentreAbout33", "$CLseventh", "F", 33, S1, Pad(30) + "seventh"},
        Case{"OnlyCentreCodeGivesBlanks", "$CL", "F", 33, S2, Pad(33)},
        Case{"LongLineGetsNoBlanks", "$CL" + std::string(66, 'w'), "F", 33, S2, std::string(66, 'w')},
        Case{"PageBreakIsCodeZero", "end$FF", "F", 40, S1, std::string("end\0", 4)},
        Case{"CutAt80", std::string(70, 'a') + "$F1$F1$F1", "F", 40, S1, std::string(70, 'a') + "DefgDefg$F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceAll, ANameHoldingItsOwnCodeStillEnds) {
  // A damaged "Pimo.Dat" could hold a name like this; the expansion must end.
  Str80 line("Dear $F1");
  // Replacing $F1 with "$F1" leaves the code in the line, so a search that restarted from the
  // beginning would never finish.
  report::ExpandCodes(line, Person("$F1", "x", "M"), Person("a", "b", "F"), 40, S1);
  EXPECT_EQ(line.str(), "Dear $F1");
  EXPECT_EQ(report::ReplaceAll("aXa", "a", "bb").str(), "bbXbb");
}

}  // namespace
