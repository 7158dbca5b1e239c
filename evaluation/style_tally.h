// The style tally of one questionnaire run, its levels 1..6 per letter, and
// the profile code: the byte of "Codes.Fmt" at the four-digit profile index.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace evaluation {

inline constexpr std::string_view ProfileTableName = "Codes.Fmt";

struct Tally {
  std::uint8_t S = 0;
  std::uint8_t E = 0;
  std::uint8_t A = 0;
  std::uint8_t D = 0;
};
// The counts of the latest run, kept until the next ResetTally.
extern Tally StyleTally;

// Inclusive count ranges for the levels 6 (first pair) down to 1 (last pair).
struct CountRange {
  int low;
  int high;
};
using LevelColumn = std::array<CountRange, 6>;
inline constexpr LevelColumn SLevels = {{{0, 3}, {4, 4}, {5, 5}, {6, 7}, {8, 10}, {11, 19}}};
inline constexpr LevelColumn ELevels = {{{0, 1}, {2, 2}, {3, 3}, {4, 5}, {6, 7}, {8, 19}}};
inline constexpr LevelColumn ALevels = {{{0, 3}, {4, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 16}}};
inline constexpr LevelColumn DLevels = {{{0, 1}, {2, 2}, {3, 4}, {5, 8}, {9, 12}, {13, 21}}};

void ResetTally();
// Counts the style letter of a chosen answer; other characters count nothing.
void TallyAnswer(char letter);
// The level 1..6 of a count; a count above the top of its column is level 1.
int StyleLevel(int count, const LevelColumn& pairs);
// The digits D, E, S, A (thousands to units) of the current tally's levels.
int ProfileIndex();
int ComputeProfileCode();
// One byte of "Codes.Fmt", the file opened afresh for each lookup.
int ReadProfileByte(int offset);

}  // namespace evaluation
