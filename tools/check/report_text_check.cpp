// Warnings on a composed report as its owner reads it: a sentence the report
// repeats, paragraphs that open with the same words, and printed pages that a
// page break leaves less than half full. Each warning names the fragment line
// its text comes from.
#include <algorithm>
#include <cctype>
#include <map>

#include "printing/report_pages.h"
#include "report/composition.h"
#include "report/template_codes.h"
#include "tools/check/checks.h"
#include "tools/check/report_origins.h"

namespace check {
namespace {

// A repeated sentence this long reads as the same advice given twice.
constexpr std::size_t RepeatedSentenceWords = 8;
// Paragraphs whose first words match read like a form.
constexpr std::size_t OpeningWords = 3;
// Body lines of a printed page, as report printing lays them out.
constexpr int PageBodyLines = printing::BodyLinesPerPage;

// A run of words (a sentence, or a paragraph's opening) and its first word's place.
struct Phrase {
  std::vector<std::string> words;
  std::size_t firstWord = 0;
};

std::string Joined(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < words.size() && i < count; ++i) text += (i ? " " : "") + words[i];
  return text;
}

struct ReportPhrases {
  std::vector<Phrase> sentences;
  std::vector<Phrase> openings;
};

// Paragraphs are runs of lines with text; sentences end at a full stop, a
// question or exclamation mark, or the paragraph's end (headings).
ReportPhrases FindPhrases(const std::vector<std::string>& lines) {
  ReportPhrases phrases;
  std::size_t wordIndex = 0;
  Phrase sentence, opening;
  bool inParagraph = false;
  auto endSentence = [&] {
    if (!sentence.words.empty()) phrases.sentences.push_back(sentence);
    sentence = {};
  };
  auto endParagraph = [&] {
    endSentence();
    if (opening.words.size() == OpeningWords) phrases.openings.push_back(opening);
    opening = {};
    inParagraph = false;
  };
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      endParagraph();
      continue;
    }
    for (const std::string& raw : SplitWords(line)) {
      const std::string word = Normalised(raw);
      if (!word.empty()) {
        if (sentence.words.empty()) sentence.firstWord = wordIndex;
        sentence.words.push_back(word);
        if (!inParagraph) opening.firstWord = wordIndex;
        inParagraph = true;
        if (opening.words.size() < OpeningWords) opening.words.push_back(word);
      }
      if (EndsSentence(raw)) endSentence();
      ++wordIndex;
    }
  }
  endParagraph();
  return phrases;
}

void CheckRepeatedSentences(const ComposedPair& pair, const ReportPhrases& phrases, const Origins& origins,
                            std::set<std::string>& seen, Problems& problems) {
  std::map<std::string, Source> firstSeen;
  for (const Phrase& sentence : phrases.sentences) {
    if (sentence.words.size() < RepeatedSentenceWords) continue;
    const Source here = OriginOf(origins.words, sentence.firstWord, pair);
    const std::string key = Joined(sentence.words, sentence.words.size());
    auto [earlier, isNew] = firstSeen.emplace(key, here);
    if (isNew || !seen.insert("sentence " + Where(earlier->second) + " " + Where(here)).second) continue;
    AddWarning(problems, here.file, here.line,
               "the sentence \"" + Shown(Joined(sentence.words, 6)) + " ...\" (" +
                   std::to_string(sentence.words.size()) + " words) repeats the one at " + Where(earlier->second) +
                   InReport(pair));
  }
}

void CheckParagraphOpenings(const ComposedPair& pair, const ReportPhrases& phrases, const Origins& origins,
                            std::set<std::string>& seen, Problems& problems) {
  std::map<std::string, Source> firstSeen;
  for (const Phrase& opening : phrases.openings) {
    const Source here = OriginOf(origins.words, opening.firstWord, pair);
    const std::string key = Joined(opening.words, OpeningWords);
    auto [earlier, isNew] = firstSeen.emplace(key, here);
    if (isNew || !seen.insert("opening " + Where(earlier->second) + " " + Where(here)).second) continue;
    AddWarning(problems, here.file, here.line,
               "the paragraph opens with \"" + Shown(key) + "\" as the one at " + Where(earlier->second) + " does" +
                   InReport(pair));
  }
}

// One printed page: how many body lines it holds, its first and last report
// lines (from 1), and whether a page-break mark ended it (the mark's number from 0).
struct Page {
  int bodyLines = 0;
  int firstLine = 0;
  int lastLine = 0;
  int mark = -1;
};

// As report printing lays the report out: a page breaks when its body is full,
// after a line with a page-break mark, and after the last line, so a mark on
// the last line leaves a page of its own with the header alone.
std::vector<Page> PrintedPages(const std::vector<std::string>& lines) {
  std::vector<Page> pages;
  Page page;
  int marks = 0;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (page.bodyLines == PageBodyLines) {
      pages.push_back(page);
      page = {};
    }
    if (page.bodyLines++ == 0) page.firstLine = static_cast<int>(j) + 1;
    page.lastLine = static_cast<int>(j) + 1;
    if (int inLine = static_cast<int>(std::count(lines[j].begin(), lines[j].end(), report::PageBreakMark[0]));
        inLine > 0) {
      page.mark = marks;
      marks += inLine;
      pages.push_back(page);
      page = {};
    }
  }
  pages.push_back(page);
  return pages;
}

// How many lines the owner's part composes to on its own.
int OwnerLineCount(const ComposedPair& pair) {
  std::array<report::FragmentLines, report::FragmentCount> ownerOnly{pair.fragments[0]};
  return static_cast<int>(report::ComposeFragments(ownerOnly, pair.owner, pair.client).size());
}

// The owner's part may end its page early: the page that holds the end of the
// owner's text and whose mark follows it with nothing but empty lines between.
bool ClosesOwnersPart(const ComposedPair& pair, const Page& page, int ownerLines) {
  if (page.lastLine < ownerLines || page.firstLine > ownerLines) return false;
  for (int line = ownerLines + 1; line < page.lastLine; ++line)
    if (!pair.lines[line - 1].empty()) return false;
  return true;
}

void CheckPageFill(const ComposedPair& pair, const Origins& origins, std::set<std::string>& seen, Problems& problems) {
  const std::vector<Page> pages = PrintedPages(pair.lines);
  const int lineCount = static_cast<int>(pair.lines.size());
  const int needed = std::max(1, (lineCount + PageBodyLines - 1) / PageBodyLines);
  // One more page than the lines need is fair: the client's part may start a page.
  if (static_cast<int>(pages.size()) > needed + 1 &&
      seen.insert("pages " + pair.names[0] + " " + std::to_string(pair.clientCode)).second)
    AddWarning(problems, pair.names[0], 0,
               "with client code " + std::to_string(pair.clientCode) + " the report prints on " +
                   std::to_string(pages.size()) + " pages; its " + std::to_string(lineCount) + " lines need " +
                   std::to_string(needed) + " at " + std::to_string(PageBodyLines) + " lines a page");

  int ownerLines = -1;  // composed when a short page first needs it
  for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
    const Page& page = pages[p];
    if (page.mark < 0 || page.bodyLines * 2 >= PageBodyLines) continue;
    if (ownerLines < 0) ownerLines = OwnerLineCount(pair);
    if (ClosesOwnersPart(pair, page, ownerLines)) continue;
    const Source mark = OriginOf(origins.marks, static_cast<std::size_t>(page.mark), pair);
    if (!seen.insert("page " + Where(mark)).second) continue;
    AddWarning(problems, mark.file, mark.line,
               "the page break leaves page " + std::to_string(p + 1) + " with " + std::to_string(page.bodyLines) +
                   " of " + std::to_string(PageBodyLines) + " lines, less than half full" + InReport(pair));
  }
}

}  // namespace

void CheckReportText(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems) {
  const Origins origins = FindOrigins(pair);
  const ReportPhrases phrases = FindPhrases(pair.lines);
  CheckRepeatedSentences(pair, phrases, origins, seen, problems);
  CheckParagraphOpenings(pair, phrases, origins, seen, problems);
  CheckPageFill(pair, origins, seen, problems);
  CheckPageLayout(pair, seen, problems);
  CheckRepeatedIdeas(pair, seen, problems);
}

}  // namespace check
