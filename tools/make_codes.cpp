// Writes the profile table "Codes.Fmt": the profile code for every questionnaire result.
//
// The table is indexed by a four-digit number whose digits are the levels of
// D, E, S and A (thousands to units). Each level is 1..6, level 1 meaning the
// most answers for that style, so the used offsets run from 1111 to 6666.
// The byte at such an offset is the profile code, made by one rule:
//
//   primary style  the style with the lowest level; when several share the
//                  lowest level, the first of them in the order S, A, E, D wins
//                  (the order of the style digits below).
//   strength       from the gap between the primary level and the next lowest
//                  level of the other three styles (0 on a tie):
//                  gap 0 or 1 gives 1, gap 2 gives 2, gap 3 or more gives 3.
//   code           strength * 10 + style digit, the style digit being
//                  1 S (Steady), 2 A (Analytical), 3 E (Expressive), 4 D (Driving).
//
// So the table holds twelve codes, 11..14, 21..24 and 31..34. Offsets that no
// questionnaire can reach hold 0. The file is 6667 bytes, offsets 0..6666.
//
// Usage: make-codes OUTPUT-FILE

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "evaluation/profile_index.h"

namespace codes {

// Levels in style-digit order: S, A, E, D.
using Levels = std::array<int, 4>;

int ProfileCodeFor(const Levels& levels) {
  int primary = 0;
  for (int style = 1; style < 4; ++style)
    if (levels[style] < levels[primary]) primary = style;  // strict: ties keep the earlier style
  int runnerUp = 7;
  for (int style = 0; style < 4; ++style)
    if (style != primary && levels[style] < runnerUp) runnerUp = levels[style];
  const int gap = runnerUp - levels[primary];
  const int strength = gap <= 1 ? 1 : gap == 2 ? 2 : 3;
  return strength * 10 + primary + 1;
}

std::vector<unsigned char> BuildTable() {
  std::vector<unsigned char> table(evaluation::ProfileTableSize, 0);
  evaluation::ForEachProfile([&](int d, int e, int s, int a, int index) {
    table[index] = static_cast<unsigned char>(ProfileCodeFor({s, a, e, d}));
  });
  return table;
}

}  // namespace codes

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-codes OUTPUT-FILE\n";
    return 2;
  }
  const std::vector<unsigned char> table = codes::BuildTable();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  out.close();
  if (!out) {
    std::cerr << "make-codes: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
