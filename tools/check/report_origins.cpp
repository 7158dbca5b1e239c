// The fragment lines as the report loads them, cut at 80 and with codes filled
// in, word by word.
#include "tools/check/report_origins.h"

#include <algorithm>
#include <cctype>

#include "report/composition.h"
#include "report/template_codes.h"

namespace check {

// Traces a word of a composed report back to the fragment file and line it came from. FindOrigins
// prepares the pair's fragment lines again and records one source for each word, and one for each
// page break mark, in fragment order. OriginOf then looks a source up by the word's number in the
// report. That works only if the caller counts words with SplitWords too, and if composing keeps
// the words in number and order.
std::string Where(const Source& source) { return source.file + ":" + std::to_string(source.line); }

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // Only blanks separate words, and a run of them yields no empty word.
  while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
    std::size_t end = std::min(line.find(' ', at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

Origins FindOrigins(const ComposedPair& pair) {
  // Copies, because the pair is const and the trimmed names are wanted only here.
  records::SubjectRecord owner = pair.owner, client = pair.client;
  report::TrimNames(owner);
  report::TrimNames(client);
  Origins origins;
  for (int order = 1; order <= report::FragmentCount; ++order) {
    const report::FragmentLines& lines = pair.fragments[order - 1];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Codes are filled in before the words are counted, since a name of two words in place of
      // one code shifts every later word by one.
      const Str80 line = report::PrepareLine(std::string_view(lines[i]).substr(0, Str80::capacity), owner, client,
                                             report::FragmentPronouns(order));
      const Source source{pair.names[order - 1], static_cast<int>(i) + 1};
      // A line of three words adds its source three times and an empty line adds none.
      origins.words.insert(origins.words.end(), SplitWords(line.view()).size(), source);
      origins.marks.insert(origins.marks.end(),
                           std::count(line.view().begin(), line.view().end(), report::PageBreakMark[0]), source);
    }
  }
  return origins;
}

Source OriginOf(const std::vector<Source>& origins, std::size_t index, const ComposedPair& pair) {
  return index < origins.size() ? origins[index] : Source{pair.names[0], 0};
}

std::string Normalised(std::string_view word) {
  std::string text;
  for (char c : word) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  auto first = std::find_if(text.begin(), text.end(), isWordChar);
  auto last = std::find_if(text.rbegin(), text.rend(), isWordChar).base();
  // Only the ends are stripped: "Don't," becomes "don't". For a word without letters or digits,
  // first is the end and last the beginning, which gives an empty string.
  return first < last ? std::string(first, last) : std::string();
}

bool EndsSentence(std::string_view word) {
  while (!word.empty() && (word.back() == '"' || word.back() == '\'' || word.back() == ')')) word.remove_suffix(1);
  // Closing quotes and brackets are gone by now, so a word such as done.") still ends its
  // sentence.
  return !word.empty() && (word.back() == '.' || word.back() == '!' || word.back() == '?');
}

std::string InReport(const ComposedPair& pair) {
  return " (report for owner code " + std::to_string(pair.ownerCode) + " and client code " +
         std::to_string(pair.clientCode) + ")";
}

}  // namespace check
