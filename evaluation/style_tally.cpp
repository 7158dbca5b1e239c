// Counting style letters, turning counts into levels, and the profile lookup.
#include "evaluation/style_tally.h"

#include "evaluation/profile_index.h"
#include "platform/files.h"
#include "platform/text.h"

namespace evaluation {

Tally StyleTally;

void ResetTally() { StyleTally = Tally{}; }

void TallyAnswer(char letter) {
  // At most 24 questions are asked, so no counter can overflow.
  switch (UpCase(letter)) {
    case 'S': ++StyleTally.S; break;
    case 'E': ++StyleTally.E; break;
    case 'A': ++StyleTally.A; break;
    case 'D': ++StyleTally.D; break;
    default: break;
  }
}

int StyleLevel(int count, const LevelColumn& pairs) {
  // Counts beyond the table (up to 24 answers of one letter) are the most of
  // that style, so they keep a digit 1..6 in the profile index.
  int level = 1;
  for (int k = 0; k < 6; ++k)
    if (pairs[k].low <= count && count <= pairs[k].high) level = 6 - k;
  return level;
}

int ProfileIndex() {
  int s = StyleLevel(StyleTally.S, SLevels);
  int e = StyleLevel(StyleTally.E, ELevels);
  int a = StyleLevel(StyleTally.A, ALevels);
  int d = StyleLevel(StyleTally.D, DLevels);
  return ProfileIndexOf(d, e, s, a);
}

int ComputeProfileCode() { return ReadProfileByte(ProfileIndex()); }

int ReadProfileByte(int offset) {
  files::RecordFile file;
  files::Open(file, ProfileTableName, 1, files::Access::ReadOnly);
  files::Seek(file, offset);
  std::uint8_t byte = 0;
  files::Read(file, &byte);  // a file too short for the index ends here with the report
  files::Close(file);
  return byte;
}

}  // namespace evaluation
