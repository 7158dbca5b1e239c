// Laying out the questionnaire on printer pages.
#include "tools/clients/paper_form.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/printer/pdf_render.h"
#include "printing/report_pages.h"
#include "records/subject_record.h"
#include "report/template_codes.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

constexpr int TextColumns = 72;  // within the page's 80, with a margin
constexpr int LinesPerPage = 60;
constexpr char FirstNameMark = '\x01';
constexpr char LastNameMark = '\x02';
constexpr std::string_view NameBlank = "__________";
constexpr std::string_view PronounCodes[] = {"$CS1", "$CS2", "$CS3", "$CS4", "$CS5", "$S1", "$S2", "$S3", "$S4", "$S5"};

// The word a pronoun code gives for one sex, by the program's own expansion.
std::string PronounFor(std::string_view code, char sex) {
  // Only the sex is filled in, and the same person stands for both subjects, so the result depends
  // on nothing but the code and the sex.
  records::SubjectRecord person;
  person.Sex = std::string_view(&sex, 1);
  Str80 line(code);
  report::ExpandCodes(line, person, person, 40, report::PronounsOf::Subject1);
  return line.str();
}

// Searching resumes behind each match in the old text, so the replacement is never searched again,
// even if it contains what. An empty what would never advance and loop forever.
void ReplaceEvery(std::string& text, std::string_view what, std::string_view with) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from).append(with);
    from = at + what.size();
  }
  text = result.append(text, from);
}

// Fills each line with as many words as fit and turns any run of white space into one blank. With
// width 10, "tick the one" breaks after "the", since 8 + 1 + 3 is 12. A word longer than the width
// gets a line of its own, uncut. Text without words gives one empty line, so a question always
// keeps its number.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::string Trimmed(const Str15& name) {
  std::string text = name.str();
  // For a name of blanks only, npos + 1 is 0 and the text becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Centred(std::string_view text) {
  // "Questionnaire" has 13 letters and gets (80 - 13) / 2 = 33 blanks. Text wider than the page
  // gets none.
  int blanks = (80 - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<std::size_t>(blanks > 0 ? blanks : 0), ' ').append(text);
}

// Lines gathered into pages: a block never splits across a page.
struct Sheets {
  std::string bytes;
  // Lines already on the current page.
  int line = 0;
  void Block(const std::vector<std::string>& lines) {
    // With 55 lines on the page, a block of 7 would reach 62 and so starts a new one. The test for
    // line > 0 keeps a block longer than a page from putting an empty page before itself.
    if (line > 0 && line + static_cast<int>(lines.size()) > LinesPerPage) {
      bytes += printing::FormFeed;
      line = 0;
    }
    for (const std::string& text : lines) {
      bytes.append(text).append("\r\n");
      ++line;
    }
  }
};

}  // namespace

// Pronouns are replaced before ExpandCodes runs, because it would settle on one sex. The names go
// through it as one-byte marks, which can then be found in the result whatever code put them
// there.
std::string PaperText(std::string_view raw) {
  std::string text(raw);
  for (std::string_view code : PronounCodes) {
    const std::string male = PronounFor(code, 'M');
    const std::string female = PronounFor(code, 'F');
    std::string both = male;
    if (female != male) both.append(" or ").append(female);
    ReplaceEvery(text, code, both);
  }
  records::SubjectRecord names;
  names.FirstName = std::string_view(&FirstNameMark, 1);
  names.LastName = std::string_view(&LastNameMark, 1);
  Str80 line(text);
  report::ExpandCodes(line, names, names, 40, report::PronounsOf::Subject1);
  text = line.str();
  // A full name becomes a single mark and so one blank to fill in, not two. This must come before
  // the loop, which turns marks into blanks.
  ReplaceEvery(text, std::string{FirstNameMark, ' ', LastNameMark}, std::string(1, FirstNameMark));
  // A name addressed between commas goes with its comma.
  for (char mark : {FirstNameMark, LastNameMark}) {
    // "At work, NAME, you" loses the comma and the name and reads "At work, you". At the start of
    // the text, "NAME, when you" becomes "When you".
    ReplaceEvery(text, std::string{',', ' ', mark}, "");
    if (text.size() > 2 && text[0] == mark && text[1] == ',') {
      text.erase(0, 2);
      while (!text.empty() && text[0] == ' ') text.erase(0, 1);
      if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    ReplaceEvery(text, std::string(1, mark), NameBlank);
  }
  // Sheets alone decides where pages end.
  ReplaceEvery(text, std::string(report::PageBreakMark), "");
  return text;
}

std::string PaperFormBytes(const Questionnaire& questionnaire, std::string_view ownerName) {
  Sheets sheets;
  std::vector<std::string> head = {"", Centred("Personal Inner Motivational Objectives"), Centred("Questionnaire"), ""};
  if (!ownerName.empty()) head.push_back(Centred(std::string("for ").append(ownerName)));
  head.insert(head.end(),
              {"", "    First name: ____________________    Last name: ____________________", "",
               "    Sex (M/F):  ____", "", "    For each question, tick the one answer that is most like you.", ""});
  sheets.Block(head);
  const evaluation::QuestionTable& table = questionnaire.table;
  for (int q = 0; q < table.Count; ++q) {
    std::string number = std::to_string(q + 1) + ".";
    // Pads to four columns, " 12." for question 12, so that the prompts line up. The number may
    // have three digits at most, as a longer one would make the count of blanks wrap around.
    number.insert(0, 4 - number.size(), ' ');
    std::vector<std::string> block;
    // Four columns of number and one blank stand before the prompt, which leaves 72 - 5 = 67 for
    // its text.
    std::vector<std::string> prompt = Wrapped(PaperText(table.Questions[q].Prompt.view()), TextColumns - 5);
    for (std::size_t i = 0; i < prompt.size(); ++i)
      block.push_back(std::string(i == 0 ? number : "    ").append(" ").append(prompt[i]));
    for (int a = 0; a < 4; ++a) {
      // Ten columns for the tick box, one digit and two blanks come first, which leaves 72 - 13 =
      // 59.
      std::vector<std::string> answer = Wrapped(PaperText(table.Questions[q].Answers[a].Text.view()), TextColumns - 13);
      for (std::size_t i = 0; i < answer.size(); ++i)
        block.push_back(std::string(i == 0 ? "      [ ] " : "          ")
                            .append(std::to_string(a + 1))
                            .append("  ")
                            .append(answer[i]));
    }
    // The blank line belongs to the block, so it counts when Sheets decides whether the question
    // still fits.
    block.push_back("");
    sheets.Block(block);
  }
  // Block puts a form feed only between pages; the last page gets its own here.
  return sheets.bytes + printing::FormFeed;
}

int WritePaperForm(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err) {
  Questionnaire questionnaire;
  if (!LoadQuestionnaire(questionnaire, err)) return ExitUsage;
  // The name stays in code page 437, as PaperFormBytes expects. When ReadOwner fails it is empty
  // and the "for" line is left out.
  std::string owner;  // a form without the owner's name is still a form
  records::SubjectRecord ownerRecord;
  if (ReadOwner(dir, ownerRecord))
    owner = Trimmed(ownerRecord.FirstName).append(" ").append(Trimmed(ownerRecord.LastName));
  int number = 1;
  std::string written;
  if (!printer_port::WritePdfFile(PaperFormBytes(questionnaire, owner), command.pdfPath, number, written, 0600)) {
    err << "pimo-clients: " << Printable(command.pdfPath) << ": cannot write: " << std::strerror(errno) << "\n";
    return ExitUsage;
  }
  // The name really written is printed, not the one asked for.
  out << Printable(written) << "\n";
  return ExitOk;
}

}  // namespace clienttool
