// The profile index: the four style levels (1..6) as the digits D, E, S, A,
// thousands to units. It is the offset of the profile code in "Codes.Fmt",
// which the evaluation, the table generator and the checker all use.
#pragma once

namespace evaluation {

inline constexpr int MaxStyleLevel = 6;

constexpr int ProfileIndexOf(int d, int e, int s, int a) { return d * 1000 + e * 100 + s * 10 + a; }

// Calls visit(d, e, s, a, index) for every profile a questionnaire can reach:
// each level 1..6.
template <typename Visit>
constexpr void ForEachProfile(Visit visit) {
  for (int d = 1; d <= MaxStyleLevel; ++d)
    for (int e = 1; e <= MaxStyleLevel; ++e)
      for (int s = 1; s <= MaxStyleLevel; ++s)
        for (int a = 1; a <= MaxStyleLevel; ++a) visit(d, e, s, a, ProfileIndexOf(d, e, s, a));
}

// A byte for every offset up to the highest index, 6666.
inline constexpr int ProfileTableSize = ProfileIndexOf(MaxStyleLevel, MaxStyleLevel, MaxStyleLevel, MaxStyleLevel) + 1;

}  // namespace evaluation
