// The re-break of one long paragraph, as pimo-check composes it for every
// owner-and-client pair: lines of 14 words (69 columns), so that every line
// carries words on to the next. Prints the time per composition and per 1000
// lines at doubling lengths; linear work keeps the second figure flat.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "report/composition.h"

int main() {
  std::string line = "word";
  for (int i = 1; i < 14; ++i) line += " word";
  const records::SubjectRecord subject = records::MakeRecord("Wwwwwwwwwwwwwww", "Wwwwwwwwwwwwwww", "M", 11);
  std::printf("%8s %12s %16s\n", "lines", "ms each", "ms per 1000");
  for (int lines = 900; lines <= 14400; lines *= 2) {
    std::array<report::FragmentLines, report::FragmentCount> fragments{report::FragmentLines(lines, line)};
    constexpr int Rounds = 10;
    std::size_t composed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < Rounds; ++round)
      composed += report::ComposeFragments(fragments, subject, subject).size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%8d %12.2f %16.3f%s\n", lines, ms / Rounds, ms / Rounds / lines * 1000, composed ? "" : " (none)");
  }
}
