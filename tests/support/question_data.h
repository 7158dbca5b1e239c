// Small data files for evaluation tests: "Questions.Dat" blocks and a
// "Codes.Fmt" whose every byte is known from its offset.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testdata {

// One question block of nine lines; answers are given with their letter and
// separator, as they stand in the file ("S-An answer").
inline std::vector<std::string> QuestionBlock(const std::string& prompt, const std::array<std::string, 4>& answers) {
  return {prompt, "", answers[0], answers[1], answers[2], answers[3], "", "", ""};
}

inline void WriteQuestions(const std::vector<std::vector<std::string>>& blocks) {
  std::vector<std::string> lines;
  for (const auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  testdir::WriteFile("Questions.Dat", testdir::CrLf(lines));
}

// A question whose four answers carry the letters S, E, A, D in this order.
inline std::vector<std::string> SeadQuestion(const std::string& prompt) {
  return QuestionBlock(prompt, {"S Sure", "E Eager", "A Able", "D Daring"});
}

// The profile table's byte at each offset, distinct enough to tell indexes apart.
inline std::uint8_t CodeAt(int offset) { return static_cast<std::uint8_t>(offset % 251); }

inline void WriteCodes(int size = 6667) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(CodeAt(i));
  testdir::WriteFile("Codes.Fmt", bytes);
}

}  // namespace testdata
