// The answer code a client brings back from the questionnaire page: 16
// characters in four groups ("7KQ2-M0XR-..."), from the 32 letters and digits
// that cannot be taken for one another (no I, L, O or U). Its 80 bits, first
// bit first:
//   2  format (0)
//   1  sex: 0 male, 1 female
//  48  24 answers, each the answer's number minus 1 (0 past the last question)
//  14  fingerprint of the "Questions.Dat" the page was made from
//  15  check: CRC-15 (polynomial 0x4599) of the 65 bits before it
// The page's script builds the same bits; a changed layout needs a new format.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace clienttool {

inline constexpr int CodeAnswers = 24;
inline constexpr std::string_view CodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

struct AnswerSheet {
  char sex = 'M';                          // 'M' or 'F'
  std::array<int, CodeAnswers> answers{};  // 1..4; 0 for no question
  int fingerprint = 0;                     // QuestionsFingerprint of the file
};

enum class CodeProblem { None, Length, Character, Check, Format };

// The fingerprint of a questionnaire file's bytes, 14 bits.
int QuestionsFingerprint(std::string_view fileBytes);

std::string EncodeAnswerCode(const AnswerSheet& sheet);
// Blanks and hyphens are ignored, letters taken in either case, and O, I and L
// read as 0, 1 and 1. A sheet only with CodeProblem::None.
CodeProblem DecodeAnswerCode(std::string_view code, AnswerSheet& sheet);
// What is wrong with a code, as a message says it after "answer code CODE: ".
std::string_view CodeProblemText(CodeProblem problem);

}  // namespace clienttool
