// The profile index: the four style levels (1..6) as the digits D, E, S, A,
// thousands to units. It is the offset of the profile code in "Codes.Fmt",
// which the evaluation, the table generator and the checker all use.
#pragma once

namespace evaluation {

inline constexpr int MaxStyleLevel = 6;

constexpr int ProfileIndexOf(int d, int e, int s, int a) { return d * 1000 + e * 100 + s * 10 + a; }

// A byte for every offset up to the highest index, 6666.
inline constexpr int ProfileTableSize =
    ProfileIndexOf(MaxStyleLevel, MaxStyleLevel, MaxStyleLevel, MaxStyleLevel) + 1;

}  // namespace evaluation
