// The answer code: what goes in comes out, and every kind of wrong code is
// refused for what it is.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tools/clients/answer_code.h"

namespace {

using clienttool::AnswerSheet;
using clienttool::CodeProblem;
using clienttool::DecodeAnswerCode;
using clienttool::EncodeAnswerCode;

// The remainder plus 1 keeps each answer within 1 to 4. Seed 5 gives (0 + 1) % 4 + 1 = 2 for the
// first question, then 3, 4, 1 and round again.
AnswerSheet Sheet(char sex, int seed, int fingerprint) {
  AnswerSheet sheet;
  sheet.sex = sex;
  for (int q = 0; q < clienttool::CodeAnswers; ++q) sheet.answers[q] = (q * seed + seed / 3) % 4 + 1;
  sheet.fingerprint = fingerprint;
  return sheet;
}

TEST(AnswerCode, CarriesTheAnswersTheSexAndTheFingerprint) {
  for (char sex : {'M', 'F'}) {
    for (int seed : {1, 2, 5, 7, 11}) {
      // 0 and 0x3FFF are the ends of the fingerprint's range, which is 14 bits wide.
      for (int fingerprint : {0, 1, 1026, 0x3FFF}) {
        AnswerSheet sheet = Sheet(sex, seed, fingerprint);
        const std::string code = EncodeAnswerCode(sheet);
        ASSERT_EQ(code.size(), 19u) << code;
        EXPECT_EQ(code[4], '-');
        AnswerSheet read;
        // A hard stop, because the comparisons below mean nothing unless read was filled.
        ASSERT_EQ(DecodeAnswerCode(code, read), CodeProblem::None) << code;
        EXPECT_EQ(read.sex, sex);
        EXPECT_EQ(read.answers, sheet.answers);
        EXPECT_EQ(read.fingerprint, fingerprint);
      }
    }
  }
}

TEST(AnswerCode, IsReadAsPeopleTypeIt) {
  const std::string code = EncodeAnswerCode(Sheet('F', 5, 1026));
  std::string lower, spaced, lookAlike;
  for (char c : code) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    spaced += c == '-' ? ' ' : c;
    lookAlike += c == '0' ? 'O' : c == '1' ? 'l' : c;
  }
  // Small letters, spaces for hyphens, and O and l for 0 and 1 must all be accepted. The last
  // sample drops the separator at index 9; a code character dropped there would be refused for its
  // length.
  for (const std::string& typed : {lower, spaced, lookAlike, code.substr(0, 9) + code.substr(10)}) {
    AnswerSheet read;
    EXPECT_EQ(DecodeAnswerCode(typed, read), CodeProblem::None) << typed;
    EXPECT_EQ(read.answers, Sheet('F', 5, 1026).answers) << typed;
  }
}

TEST(AnswerCode, EveryMistypedCharacterAndEverySwapIsCaught) {
  const std::string code = EncodeAnswerCode(Sheet('M', 7, 777));
  AnswerSheet read;
  for (std::size_t at = 0; at < code.size(); ++at) {
    if (code[at] == '-') continue;
    // Typos are drawn from the code's own alphabet, so neither the length nor the character test
    // can refuse them and the check alone has to.
    for (char other : clienttool::CodeAlphabet) {
      if (other == code[at]) continue;
      std::string typo = code;
      typo[at] = other;
      EXPECT_EQ(DecodeAnswerCode(typo, read), CodeProblem::Check) << typo;
    }
    // The neighbour is the next code character, stepping over a hyphen: at index 3, with the
    // hyphen at 4, it is index 5. Equal neighbours are passed over, as swapping them gives the
    // same valid code.
    std::size_t next = at + 1 < code.size() && code[at + 1] == '-' ? at + 2 : at + 1;
    if (next < code.size() && code[next] != code[at]) {
      std::string swapped = code;
      std::swap(swapped[at], swapped[next]);
      EXPECT_EQ(DecodeAnswerCode(swapped, read), CodeProblem::Check) << swapped;
    }
  }
}

// Index 5 is the first character after the first hyphen; replacing it keeps the length right, so U
// and * must be refused as characters, not by the check.
TEST(AnswerCode, RefusesWhatIsNoCode) {
  const std::string code = EncodeAnswerCode(Sheet('M', 2, 5));
  struct Case {
    std::string typed;
    CodeProblem problem;
  };
  const Case cases[] = {
      {"", CodeProblem::Length},
      {code.substr(0, code.size() - 1), CodeProblem::Length},  // truncated
      {code + "7", CodeProblem::Length},
      {code.substr(0, 5) + "U" + code.substr(6), CodeProblem::Character},
      {code.substr(0, 5) + "*" + code.substr(6), CodeProblem::Character},
  };
  for (const Case& c : cases) {
    AnswerSheet read;
    EXPECT_EQ(DecodeAnswerCode(c.typed, read), c.problem) << c.typed;
  }
}

TEST(AnswerCode, FingerprintTellsQuestionnairesApart) {
  const std::string delivered = testdir::ReadFile(PIMO_BINARY_DIR "/data/Questions.Dat");
  ASSERT_FALSE(delivered.empty());
  const int fingerprint = clienttool::QuestionsFingerprint(delivered);
  EXPECT_EQ(fingerprint, clienttool::QuestionsFingerprint(delivered));
  EXPECT_GE(fingerprint, 0);
  EXPECT_LE(fingerprint, 0x3FFF);
  std::string changed = delivered;
  // Relies on the word "task" being in the delivered questions, since the result of find is used
  // as an index unchecked.
  changed[changed.find("task")] = 'T';  // one letter of one question
  EXPECT_NE(clienttool::QuestionsFingerprint(changed), fingerprint);
  EXPECT_NE(clienttool::QuestionsFingerprint(delivered + "\r\n"), fingerprint);
}

}  // namespace
