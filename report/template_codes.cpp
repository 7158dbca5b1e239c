// Expanding template codes, step by step in a fixed order: names, page
// break, pronouns, capitals, centring. Every step cuts the line to 80.
#include "report/template_codes.h"

#include <string>

#include "platform/text.h"

namespace report {
namespace {

struct PronounCode {
  std::string_view code;
  std::string_view male;
  std::string_view female;
};

// In this order: "$S1" must not be taken for the tail of "$CS1", and it is not,
// since the character after "$" differs.
constexpr PronounCode PronounCodes[] = {
    {"$S1", "he", "she"},    {"$S2", "him", "her"},  {"$S3", "his", "her"},  {"$S4", "his", "hers"},
    {"$S5", "Mr.", "Ms."},   {"$CS1", "He", "She"},  {"$CS2", "Him", "Her"}, {"$CS3", "His", "Her"},
    {"$CS4", "His", "Hers"}, {"$CS5", "Mr.", "Ms."},
};

// The codes that are not pronouns or titles.
constexpr std::string_view OtherCodes[] = {"$F1", "$F2", "$L1", "$L2", "$FF", "$CP", "$CL"};

bool Contains(const Str80& line, std::string_view text) { return line.view().find(text) != std::string_view::npos; }

}  // namespace

bool StartsTemplateCode(std::string_view text) {
  for (std::string_view code : OtherCodes)
    if (text.starts_with(code)) return true;
  for (const PronounCode& p : PronounCodes)
    if (text.starts_with(p.code)) return true;
  return false;
}

Str80 ReplaceAll(std::string_view lineIn, std::string_view codeIn, std::string_view replacementIn) {
  Str80 line(lineIn);
  Str80 code(codeIn);
  Str80 replacement(replacementIn);
  if (code.empty()) return line;
  // Names come from "Pimo.Dat"; one that holds a code (a damaged file) would
  // otherwise be replaced for ever. A real line never needs this many rounds.
  constexpr int MaxRounds = 255;
  for (int round = 0; round < MaxRounds; ++round) {
    std::size_t at = line.view().find(code.view());
    if (at == std::string_view::npos) break;
    std::string next(line.view().substr(0, at));
    next += replacement.view();
    next += line.view().substr(at + code.size());
    line = next;
  }
  return line;
}

void ExpandCodes(Str80& line, const records::SubjectRecord& subject1, const records::SubjectRecord& subject2,
                 int centreColumn, PronounsOf pronouns) {
  if (!Contains(line, "$")) return;
  line = strings::TrimRight(line);

  if (Contains(line, "$F")) {
    line = ReplaceAll(line, "$F1", subject1.FirstName);
    line = ReplaceAll(line, "$F2", subject2.FirstName);
  }
  if (Contains(line, "$L")) {
    line = ReplaceAll(line, "$L1", subject1.LastName);
    line = ReplaceAll(line, "$L2", subject2.LastName);
  }
  if (Contains(line, "$FF")) line = ReplaceAll(line, "$FF", PageBreakMark);

  if (Contains(line, "$S") || Contains(line, "$CS")) {
    const records::SubjectRecord& subject = pronouns == PronounsOf::Subject2 ? subject2 : subject1;
    char sex = subject.Sex.empty() ? ' ' : UpCase(subject.Sex[0]);
    if (sex == 'M' || sex == 'F') {
      for (const PronounCode& p : PronounCodes) line = ReplaceAll(line, p.code, sex == 'M' ? p.male : p.female);
    }
  }

  if (Contains(line, "$CP")) {
    line = ReplaceAll(line, "$CP", "");
    std::string upper(line.view());
    for (char& c : upper) c = UpCase(c);
    line = upper;
  }

  if (Contains(line, "$CL")) {
    line = ReplaceAll(line, "$CL", " ");
    std::string_view text = line.view();
    std::size_t first = text.find_first_not_of(' ');
    Str80 trimmed = strings::TrimRight(first == std::string_view::npos ? std::string_view() : text.substr(first));
    int blanks = centreColumn - static_cast<int>(trimmed.size()) / 2;
    if (blanks < 0) blanks = 0;
    if (blanks > 70) blanks = 70;
    line = std::string(static_cast<std::size_t>(blanks), ' ') + trimmed.str();
  }
}

}  // namespace report
