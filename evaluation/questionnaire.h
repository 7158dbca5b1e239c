// The questionnaire: up to 24 questions from "Questions.Dat", each with four
// answers carrying a style letter; one answer is chosen per question and its
// letter counted in the style tally.
#pragma once
#include <array>
#include <string_view>

#include "platform/text.h"
#include "records/subject.h"
#include "records/subject_record.h"

namespace evaluation {

inline constexpr std::string_view QuestionFileName = "Questions.Dat";
inline constexpr int MaxQuestions = 24;

struct Answer {
  char Code = ' ';  // the style letter; anything else counts for no style
  Str80 Text;
};

struct QuestionRecord {
  Str80 Prompt;
  std::array<Answer, 4> Answers;
};

// Filled afresh at the start of every run; texts are expanded in this copy.
struct QuestionTable {
  std::array<QuestionRecord, MaxQuestions> Questions;
  int Count = 0;
};

void QuestionScreen();
// Asks every question about subject (names and pronouns filled in) and
// tallies the answers.
void RunQuestionnaire(const records::Subject& subject);
// Reads at most MaxQuestions blocks of nine lines; sets and returns the count.
int ReadQuestions(QuestionTable& table);
// The person being questioned as a name block: names as entered, not padded.
records::SubjectRecord SubjectNames(const records::Subject& subject);
// Names and pronouns of the person filled into the question and its answers.
void ExpandQuestion(QuestionRecord& question, const records::SubjectRecord& names);
// The chosen answer 1..4; the diamond marker stands at markerColumn.
int SelectAnswer(int markerColumn);
void MarkCurrentQuestion(int column, int number);
// Marks the number answered and moves column on to the next number.
void MarkQuestionDone(int& column, int number);

// Where the question and the answers stand: centred from their lengths,
// never left of column 1.
int PromptColumn(const QuestionRecord& question);
int AnswerColumn(const QuestionRecord& question);
int MarkerColumn(int answerColumn);

}  // namespace evaluation
