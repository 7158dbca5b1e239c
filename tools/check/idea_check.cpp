// A warning on an idea a report says twice in other words: two sentences, in
// the same paragraph or in paragraphs at most two apart, that share three
// content words in any order. A content word has four letters or more and is
// not one of the small words below (nor a word every page of advice uses:
// client, meeting, first, the style names) or a name of the two people.
// Words count as the same when their first five letters match, so
// "excitement" meets "exciting" and "decides" meets "decided". Three words
// catch "lose interest once the exciting part is over" against "lose interest
// once the first excitement has passed"; four would let it through.
#include <algorithm>
#include <set>

#include "records/subject_record.h"
#include "report/report_state.h"
#include "tools/check/checks.h"
#include "tools/check/report_origins.h"

namespace check {
namespace {

constexpr std::size_t SharedWords = 3;
constexpr int ParagraphsApart = 2;
constexpr std::size_t ShortestContentWord = 4;
constexpr std::size_t LettersCompared = 5;
// Real paragraphs hold a few sentences; this bounds the work on a file that is
// one endless paragraph.
constexpr std::size_t SentencesBack = 50;

const std::set<std::string_view> SmallWords = {
    "analytical", "driving", "expressive", "steady",   "style",   "styles", "balanced", "marked", "strongly",
    "client",     "clients", "meeting",    "meetings", "first",   "person", "usually",  "manner", "about",
    "after",      "again",   "also",       "another",  "because", "been",   "before",   "being",  "both",
    "does",       "down",    "each",       "either",   "else",    "even",   "ever",     "every",  "from",
    "have",       "having",  "hers",       "herself",  "himself", "here",   "into",     "just",   "less",
    "more",       "most",    "much",       "must",     "never",   "once",   "only",     "other",  "others",
    "over",       "same",    "should",     "some",     "such",    "than",   "that",     "their",  "them",
    "then",       "there",   "these",      "they",     "this",    "those",  "through",  "till",   "under",
    "until",      "upon",    "very",       "what",     "when",    "where",  "whether",  "which",  "while",
    "will",       "with",    "within",     "without",  "would",   "could",  "your",     "yours",  "yourself"};

struct Sentence {
  std::set<std::string> keys;
  std::vector<std::string> words;  // as written, for the message
  std::vector<std::string> normalised;
  std::size_t firstWord = 0;
  int paragraph = 0;
};

std::set<std::string> NameWords(const ComposedPair& pair) {
  std::set<std::string> names;
  for (const records::SubjectRecord* subject : {&pair.owner, &pair.client})
    for (const std::string& part : {subject->FirstName.str(), subject->LastName.str()})
      for (const std::string& word : SplitWords(part)) names.insert(Normalised(word));
  return names;
}

std::vector<Sentence> FindSentences(const std::vector<std::string>& lines, const std::set<std::string>& names) {
  std::vector<Sentence> sentences;
  Sentence sentence;
  std::size_t wordIndex = 0;
  int paragraph = 0;
  bool inParagraph = false;
  auto endSentence = [&] {
    if (!sentence.words.empty()) sentences.push_back(sentence);
    sentence = {};
  };
  for (const std::string& line : lines) {
    if (line.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos) {
      endSentence();
      if (inParagraph) ++paragraph;
      inParagraph = false;
      continue;
    }
    inParagraph = true;
    for (const std::string& raw : SplitWords(line)) {
      const std::string word = Normalised(raw);
      if (!word.empty()) {
        if (sentence.words.empty()) {
          sentence.firstWord = wordIndex;
          sentence.paragraph = paragraph;
        }
        sentence.words.push_back(raw);
        sentence.normalised.push_back(word);
        if (word.size() >= ShortestContentWord && !SmallWords.contains(word) && !names.contains(word))
          sentence.keys.insert(word.substr(0, LettersCompared));
      }
      if (EndsSentence(raw)) endSentence();
      ++wordIndex;
    }
  }
  endSentence();
  return sentences;
}

std::vector<std::string> Shared(const Sentence& a, const Sentence& b) {
  std::vector<std::string> shared;
  std::set_intersection(a.keys.begin(), a.keys.end(), b.keys.begin(), b.keys.end(), std::back_inserter(shared));
  return shared;
}

std::string Opening(const Sentence& sentence) {
  std::string text;
  for (std::size_t i = 0; i < sentence.words.size() && i < 6; ++i) text += (i ? " " : "") + sentence.words[i];
  return Shown(text) + (sentence.words.size() > 6 ? " ..." : "");
}

}  // namespace

void CheckRepeatedIdeas(const ComposedPair& pair, std::set<std::string>& seen, Problems& problems) {
  // A report too long to be shown has a problem of its own.
  if (static_cast<int>(pair.lines.size()) > report::MaxReportLines) return;
  const std::vector<Sentence> sentences = FindSentences(pair.lines, NameWords(pair));
  const Origins origins = FindOrigins(pair);
  for (std::size_t later = 0; later < sentences.size(); ++later)
    for (std::size_t earlier = later; earlier-- > 0 && later - earlier <= SentencesBack;) {
      if (sentences[later].paragraph - sentences[earlier].paragraph > ParagraphsApart) break;
      const std::vector<std::string> shared = Shared(sentences[earlier], sentences[later]);
      // A sentence repeated word for word has a warning of its own.
      if (shared.size() < SharedWords || sentences[earlier].normalised == sentences[later].normalised) continue;
      const Source here = OriginOf(origins.words, sentences[later].firstWord, pair);
      const Source there = OriginOf(origins.words, sentences[earlier].firstWord, pair);
      if (!seen.insert("idea " + Where(there) + " " + Where(here)).second) continue;
      std::string words;
      for (const std::string& key : shared) words += (words.empty() ? "" : ", ") + key;
      AddWarning(problems, here.file, here.line,
                 "the sentence \"" + Opening(sentences[later]) + "\" says again what the one at " + Where(there) +
                     " says (shared words " + Shown(words) + ")" + InReport(pair));
    }
}

}  // namespace check
