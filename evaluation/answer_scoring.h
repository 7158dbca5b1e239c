// Scoring answers that were given elsewhere (a questionnaire page, a paper
// form, a CSV file): the same tally and profile lookup as a run at the screen.
#pragma once
#include <span>

#include "evaluation/questionnaire.h"

namespace evaluation {

// The profile code of one run in which answers[i] (1..4) was chosen for
// question i + 1 of table, every asked question answered. Leaves StyleTally
// as that run would.
int ScoreAnswers(const QuestionTable& table, std::span<const int> answers);

}  // namespace evaluation
