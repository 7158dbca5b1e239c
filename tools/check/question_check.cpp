// "Questions.Dat": blocks of nine lines (the question, a skipped line, four
// answers as style letter, separator and text, three skipped lines), read
// the way the questionnaire reads them.
#include <cctype>

#include "evaluation/questionnaire.h"
#include "tools/check/checks.h"

namespace check {
namespace {

// Walks the question file block by block and reports where a block departs from its fixed layout.
// CheckQuestions first checks the lines of the whole file, then turns each question number into a
// file line and goes through that block. CheckAnswer judges one answer and hands back its style
// letter, and the letters collected show which style a question lacks. The result is the number of
// questions asked, or 0 when there are none or the file could not be read.
constexpr int BlockLines = 9;
constexpr int SkippedLines[] = {2, 7, 8, 9};  // within a block

bool HoldsText(std::string_view line) { return line.find_first_not_of(' ') != std::string_view::npos; }

char StyleOf(char letter) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Small letters are accepted and returned as capitals; 0 means no style and works as false where
  // the letters are collected.
  return std::string_view("SEAD").find(upper) == std::string_view::npos ? 0 : upper;
}

// Checks answer `number` (1..4) of question `question`; returns its style letter or 0.
char CheckAnswer(const std::string& line, int lineNumber, int question, int number, Problems& problems) {
  const std::string name(evaluation::QuestionFileName);
  const std::string which = "answer " + std::to_string(number) + " of question " + std::to_string(question);
  if (line.empty()) {
    Add(problems, name, lineNumber, which + " is an empty line");
    return 0;
  }
  char style = StyleOf(line[0]);
  if (style == 0) {
    Add(problems, name, lineNumber,
        which + " has no style letter (S, E, A or D) in column 1, but \"" + Shown(line.substr(0, 1)) + "\"");
    return 0;
  }
  if (line.size() > 1 && std::isalnum(static_cast<unsigned char>(line[1])))
    Add(problems, name, lineNumber, which + ": column 2 must separate the style letter from the text");
  else if (line.size() < 3 || !HoldsText(std::string_view(line).substr(2)))
    Add(problems, name, lineNumber, which + " has no text");
  // The letter counts even if the separator or the text was found wrong, so the question is not
  // also reported as lacking that style.
  return style;
}

}  // namespace

int CheckQuestions(const std::filesystem::path& dir, Problems& problems) {
  const std::string name(evaluation::QuestionFileName);
  DataFile file = NeedFile(dir, name, "the questionnaire ends with a run-time error", problems);
  if (!file.present) return 0;
  Text text = SplitText(file.bytes);
  CheckLines(name, text, 80, "only the first 80 are read", problems);
  CheckTemplateCodes(name, text, problems);

  const int lineCount = static_cast<int>(text.lines.size());
  // Rounds up, so that a partial block at the end counts as a question: 18 lines give 2 blocks, 19
  // give 3.
  const int blocks = (lineCount + BlockLines - 1) / BlockLines;
  if (blocks == 0) {
    Add(problems, name, 0, "no questions");
    return 0;
  }
  if (blocks > evaluation::MaxQuestions)
    Add(problems, name, evaluation::MaxQuestions * BlockLines + 1,
        "the file holds " + std::to_string(blocks) + " questions; only the first " +
            std::to_string(evaluation::MaxQuestions) + " are asked");

  const int asked = std::min(blocks, evaluation::MaxQuestions);
  for (int question = 1; question <= asked; ++question) {
    const int first = (question - 1) * BlockLines + 1;  // line number of the question text
    const int have = std::min(BlockLines, lineCount - first + 1);
    auto line = [&](int inBlock) -> const std::string& { return text.lines[first + inBlock - 2]; };
    // Six lines hold the question and its four answers, so the last block may lack its closing
    // skipped lines. Going on with fewer would index past the end of the lines.
    if (have < 6) {
      Add(problems, name, first,
          "question " + std::to_string(question) + " is cut short: the file ends after " + std::to_string(have) +
              " of its " + std::to_string(BlockLines) + " lines");
      continue;
    }
    if (!HoldsText(line(1))) Add(problems, name, first, "question " + std::to_string(question) + " has no text");
    for (int inBlock : SkippedLines)
      if (inBlock <= have && HoldsText(line(inBlock)))
        Add(problems, name, first + inBlock - 1,
            "line " + std::to_string(inBlock) + " of question " + std::to_string(question) +
                " is skipped by the questionnaire, but holds text");

    // Four answers for four letters: a letter used twice always leaves another one out, so repeats
    // show up as missing letters.
    std::string styles;
    for (int answer = 1; answer <= 4; ++answer)
      if (char style = CheckAnswer(line(answer + 2), first + answer + 1, question, answer, problems)) styles += style;
    std::string missing;
    // The comma operator keeps both appends under the if; without E and D the list reads "E, D".
    for (char style : std::string_view("SEAD"))
      if (styles.find(style) == std::string::npos) missing += missing.empty() ? "" : ", ", missing += style;
    if (!missing.empty())
      Add(problems, name, first,
          "question " + std::to_string(question) + " has no answer with the letter" +
              (missing.size() > 1 ? "s " : " ") + missing);
  }
  return asked;
}

}  // namespace check
