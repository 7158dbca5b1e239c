// One questionnaire run: ask every question in file order with its names and
// pronouns filled in, take one answer each, and tally the answers' letters.
#include "evaluation/questionnaire.h"

#include <algorithm>

#include "evaluation/style_tally.h"
#include "records/subject_record.h"
#include "screen/attributes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/writer.h"

namespace evaluation {
namespace {

// Runs the screen side of one evaluation: the table is read, then each question is expanded,
// placed, shown and answered before the next begins. Row and column helpers keep text, marker and
// clearing in step, since they share the same positions. The only result is the shared tally,
// which stays filled after the run for the profile lookup.
constexpr char Diamond = 4;

int AnswerRow(int answer) { return 12 + 2 * answer; }

// Row 11 holds the prompt; the others are AnswerRow(1) to AnswerRow(4), so a change there must be
// repeated here.
void ClearQuestionRows() {
  for (int row : {11, 14, 16, 18, 20}) {
    console::ConsoleGoto(1, row);
    console::ConsoleClearEol();
  }
}

void AskQuestion(QuestionRecord& question, const records::SubjectRecord& names, int number, int& numberColumn) {
  ClearQuestionRows();
  MarkCurrentQuestion(numberColumn, number);
  // Must come before the columns are worked out: names change the text lengths that centring uses.
  ExpandQuestion(question, names);
  screen::WriteAt(PromptColumn(question), 11, 30, question.Prompt);
  int answerColumn = AnswerColumn(question);
  for (int j = 1; j <= 4; ++j) screen::WriteAt(answerColumn, AnswerRow(j), 31, question.Answers[j - 1].Text);
  int chosen = SelectAnswer(MarkerColumn(answerColumn));
  TallyAnswer(question.Answers[chosen - 1].Code);
  MarkQuestionDone(numberColumn, number);
}

}  // namespace

int PromptColumn(const QuestionRecord& question) {
  return std::max(1, 40 - static_cast<int>(question.Prompt.size()) / 2);
}

// Centres the four answers as one block by half their average length: 100 characters in total give
// 40 - 100 / 8 = 28, with the marker at 25.
int AnswerColumn(const QuestionRecord& question) {
  int total = 0;
  for (const Answer& answer : question.Answers) total += static_cast<int>(answer.Text.size());
  int column = std::max(1, 40 - total / 8);
  // The marker needs a column of its own left of the answers, or removing it
  // would blank their first letter.
  return std::max(column, 2);
}

int MarkerColumn(int answerColumn) { return std::max(1, answerColumn - 3); }

void RunQuestionnaire(const records::Subject& subject) {
  ResetTally();
  screen::ParkCursor();
  QuestionTable table;
  ReadQuestions(table);
  // Column of "1" in the number line; MarkQuestionDone advances it from there.
  int numberColumn = 14;
  console::CurrentAttr = attr::YellowOnBlue;
  for (int row : {13, 16}) {  // the loading notice goes
    console::ConsoleGoto(1, row);
    console::ConsoleClearEol();
  }
  const records::SubjectRecord names = SubjectNames(subject);
  for (int i = 1; i <= table.Count; ++i) AskQuestion(table.Questions[i - 1], names, i, numberColumn);
}

int SelectAnswer(int markerColumn) {
  int selected = 1;
  for (;;) {
    screen::WriteAt(markerColumn, AnswerRow(selected), 30, std::string_view(&Diamond, 1));
    screen::ParkCursor();
    std::uint8_t key = console::GetKey();
    // Blanked before the key is acted on, so a moving marker leaves no trail.
    screen::WriteAt(markerColumn, AnswerRow(selected), 30, " ");
    screen::ParkCursor();
    if (key == keys::Enter) return selected;
    if (key == keys::Extended) {
      // An extended key arrives as two codes; the second must be consumed here or it would be
      // taken for a key of its own.
      std::uint8_t scan = console::GetKey();
      if (scan == keys::Up) selected = selected == 1 ? 4 : selected - 1;
      if (scan == keys::Down) selected = selected == 4 ? 1 : selected + 1;
    } else if (key == keys::Space) {
      selected = selected == 4 ? 1 : selected + 1;
    }
  }
}

void MarkCurrentQuestion(int column, int number) {
  screen::WriteAt(column, 6, attr::WhiteOnBlack, screen::IntToText(number, 1));
  console::CurrentAttr = attr::YellowOnBlue;
}

void MarkQuestionDone(int& column, int number) {
  screen::WriteAt(column, 6, attr::BlackOnCyan, screen::IntToText(number, 1));
  // Digits plus one blank: 1 to 9 take two columns each, so 10 stands at 14 + 18 = 32.
  column += number > 9 ? 3 : 2;
  console::CurrentAttr = attr::YellowOnBlue;
}

}  // namespace evaluation
