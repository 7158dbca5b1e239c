// Packing answers into the 80 bits of an answer code and reading them back.
#include "tools/clients/answer_code.h"

namespace clienttool {
namespace {

// 16 characters of 5 bits each.
constexpr int CodeBits = 80;
// 2 + 1 + 48 + 14 bits; also the position where the check begins.
constexpr int CheckedBits = 65;
constexpr std::uint32_t CrcPolynomial = 0x4599;

// The code's bits, first bit first.
using Bits = std::array<bool, CodeBits>;

// Writes the highest bit first and moves `at` on, so successive calls lay fields side by side:
// value 5 in width 3 gives 1, 0, 1. The caller must leave room for `width` bits.
void PutBits(Bits& bits, int& at, std::uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) bits[static_cast<std::size_t>(at++)] = (value >> i) & 1;
}

std::uint32_t GetBits(const Bits& bits, int& at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 1) | (bits[static_cast<std::size_t>(at++)] ? 1 : 0);
  return value;
}

std::uint32_t Crc15(const Bits& bits) {
  std::uint32_t crc = 0;
  for (int i = 0; i < CheckedBits; ++i) {
    // The register's top bit is compared with the next message bit before the shift; the mask then
    // keeps the register at 15 bits.
    const bool top = ((crc >> 14) & 1) != bits[static_cast<std::size_t>(i)];
    crc = (crc << 1) & 0x7FFF;
    if (top) crc ^= CrcPolynomial;
  }
  return crc;
}

// Look-alikes are mapped after the change to capitals, so a small "l" or "o" is read as well.
int SymbolValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  std::size_t at = CodeAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

int QuestionsFingerprint(std::string_view fileBytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : fileBytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  // Folds the 32 bits into 14 by laying the pieces of 14, 14 and 4 bits over each other, so the
  // high bits count too.
  return static_cast<int>((hash ^ (hash >> 14) ^ (hash >> 28)) & 0x3FFF);
}

std::string EncodeAnswerCode(const AnswerSheet& sheet) {
  Bits bits{};
  int at = 0;
  PutBits(bits, at, 0, 2);
  PutBits(bits, at, sheet.sex == 'F' ? 1 : 0, 1);
  // Answers 1 to 4 become 0 to 3. An unasked question also becomes 0, so decoding gives it back as
  // 1; only the questionnaire tells how many answers count.
  for (int answer : sheet.answers) PutBits(bits, at, answer >= 1 && answer <= 4 ? answer - 1 : 0, 2);
  PutBits(bits, at, static_cast<std::uint32_t>(sheet.fingerprint) & 0x3FFF, 14);
  PutBits(bits, at, Crc15(bits), 15);
  std::string code;
  at = 0;
  for (int symbol = 0; symbol < CodeBits / 5; ++symbol) {
    // Hyphens go before symbols 4, 8 and 12, counted from 0.
    if (symbol > 0 && symbol % 4 == 0) code += '-';
    code += CodeAlphabet[GetBits(bits, at, 5)];
  }
  return code;
}

CodeProblem DecodeAnswerCode(std::string_view code, AnswerSheet& sheet) {
  Bits bits{};
  int at = 0;
  for (char c : code) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    const int value = SymbolValue(c);
    if (value < 0) return CodeProblem::Character;
    // `at` moves in steps of 5, so below 80 there is room for a whole symbol; a 17th one is
    // refused here.
    if (at >= CodeBits) return CodeProblem::Length;
    PutBits(bits, at, static_cast<std::uint32_t>(value), 5);
  }
  if (at != CodeBits) return CodeProblem::Length;
  at = CheckedBits;
  // The check comes before the format, so that a typing slip in the first character is not taken
  // for a newer format.
  if (GetBits(bits, at, 15) != Crc15(bits)) return CodeProblem::Check;
  at = 0;
  if (GetBits(bits, at, 2) != 0) return CodeProblem::Format;
  AnswerSheet read;
  read.sex = GetBits(bits, at, 1) ? 'F' : 'M';
  for (int& answer : read.answers) answer = static_cast<int>(GetBits(bits, at, 2)) + 1;
  read.fingerprint = static_cast<int>(GetBits(bits, at, 14));
  // The caller's sheet is written only here, so it keeps its old contents when a code is refused.
  sheet = read;
  return CodeProblem::None;
}

std::string_view CodeProblemText(CodeProblem problem) {
  switch (problem) {
    case CodeProblem::None: return "";
    case CodeProblem::Length: return "not the 16 characters of an answer code";
    case CodeProblem::Character: return "holds a character that is neither a letter nor a digit";
    case CodeProblem::Check: return "mistyped: its check does not match (compare it character by character)";
    case CodeProblem::Format: return "made by a newer questionnaire page than this pimo-clients reads";
  }
  return "";
}

}  // namespace clienttool
