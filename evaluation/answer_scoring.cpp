// Answers given elsewhere, counted answer by answer as SelectAnswer's choices are.
#include "evaluation/answer_scoring.h"

#include "evaluation/style_tally.h"

namespace evaluation {

int ScoreAnswers(const QuestionTable& table, std::span<const int> answers) {
  ResetTally();
  for (int i = 0; i < table.Count && i < static_cast<int>(answers.size()); ++i) {
    const int chosen = answers[static_cast<std::size_t>(i)];
    if (chosen >= 1 && chosen <= 4) TallyAnswer(table.Questions[i].Answers[chosen - 1].Code);
  }
  return ComputeProfileCode();
}

}  // namespace evaluation
