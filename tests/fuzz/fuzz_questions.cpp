// "Questions.Dat" of any bytes: the reader keeps to 24 questions of 80-character
// texts, and the questionnaire asks every question it read, counting at most
// one style letter per answer. The first byte picks the answers.
#include <cstdint>

#include "evaluation/questionnaire.h"
#include "evaluation/style_tally.h"
#include "records/subject.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::Prepare();
  fuzz::WriteInput(evaluation::QuestionFileName, data + 1, size - 1);
  fuzz::Run([&] {
    evaluation::QuestionTable table;
    int count = evaluation::ReadQuestions(table);
    if (count < 0 || count > evaluation::MaxQuestions || count != table.Count) __builtin_trap();
    for (int i = 0; i < count; ++i) {
      const evaluation::QuestionRecord& q = table.Questions[i];
      if (q.Prompt.size() > 80) __builtin_trap();
      for (const evaluation::Answer& a : q.Answers)
        if (a.Text.size() > 80) __builtin_trap();
    }

    // One answer per question: Down presses and Space from the first byte, then Enter.
    screen::test_seam::Clear();
    for (int i = 0; i < count; ++i) {
      int moves = (data[0] >> (i % 4 * 2)) & 3;
      for (int m = 0; m < moves; ++m) {
        if (m % 2) screen::test_seam::Key(keys::Space);
        else screen::test_seam::Extended(keys::Down);
      }
      screen::test_seam::Key(keys::Enter);
    }
    evaluation::QuestionScreen();
    evaluation::RunQuestionnaire(records::Subject{"Ann", "Lee", "F"});
    const evaluation::Tally& t = evaluation::StyleTally;
    if (t.S + t.E + t.A + t.D > count) __builtin_trap();
    if (screen::test_seam::Remaining() != 0) __builtin_trap();
  });
  return 0;
}
