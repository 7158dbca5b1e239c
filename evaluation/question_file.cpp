// Reading "Questions.Dat": blocks of nine lines (question, a skipped line,
// four answers as letter, separator and text, three skipped lines).
#include <vector>

#include "evaluation/questionnaire.h"
#include "platform/files.h"
#include "report/template_codes.h"

namespace evaluation {
namespace {

// A short answer line gives what it has: the letter and the separator are
// taken only from the line itself, never from the line after it.
Answer ReadAnswer(files::TextFile& file) {
  Answer answer;
  if (!files::TextAtLineEnd(file)) answer.Code = files::ReadChar(file);
  if (!files::TextAtLineEnd(file)) files::ReadChar(file);
  answer.Text = files::ReadLine(file, 80);
  return answer;
}

}  // namespace

records::SubjectRecord SubjectNames(const records::Subject& subject) {
  records::SubjectRecord names;
  names.FirstName = subject.FirstName;
  names.LastName = subject.LastName;
  names.Sex = subject.Sex;
  return names;
}

void ExpandQuestion(QuestionRecord& question, const records::SubjectRecord& names) {
  auto expand = [&names](Str80& line) {
    report::ExpandCodes(line, names, names, 40, report::PronounsOf::Subject1);
    report::ExpandCodes(line, names, names, 40, report::PronounsOf::Subject2);
  };
  expand(question.Prompt);
  for (Answer& answer : question.Answers) expand(answer.Text);
}

int ReadQuestions(QuestionTable& table) {
  std::vector<char> buffer(files::TextBufferSize);
  files::TextFile file;
  files::OpenText(file, QuestionFileName, buffer);
  table.Count = 0;
  // The table and the number line hold 24; further blocks are ignored.
  while (!files::TextAtEnd(file) && table.Count < MaxQuestions) {
    QuestionRecord& question = table.Questions[table.Count];
    ++table.Count;
    question.Prompt = files::ReadLine(file, 80);
    files::SkipLine(file);
    for (Answer& answer : question.Answers) answer = ReadAnswer(file);
    for (int i = 0; i < 3; ++i) files::SkipLine(file);
  }
  files::CloseText(file);
  return table.Count;
}

}  // namespace evaluation
