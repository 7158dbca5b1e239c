// Every pronoun code stands where its word fits: composed for a woman and for a
// man, the two reports differ only in pronouns and titles, and each pronoun
// sits in its role. The man's words tell the roles apart ("him" against "his"),
// the woman's the possessive forms ("her" against "hers").
#include "data_set.h"
#include "records/subject_record.h"
#include "report/composition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

namespace {

const int Codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};

std::vector<std::string> FileLines(const std::string& name) {
  bool wellEnded = true;
  return dataset::ReadLines(name, wellEnded);
}

using Fragments = std::array<report::FragmentLines, report::FragmentCount>;

std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

std::vector<std::string> Composed(const Fragments& fragments, const char* sex) {
  return Words(report::ComposeFragments(fragments, records::MakeRecord("Margaret", "Holloway", sex, 11),
                                        records::MakeRecord("Susan", "Whitfield", sex, 11)));
}

std::string Bare(const std::string& word) {
  std::string text;
  for (char c : word)
    if (std::isalpha(static_cast<unsigned char>(c)))
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsPhrase(const std::string& word) {
  return !word.empty() && std::ispunct(static_cast<unsigned char>(word.back()));
}

// Words that cannot follow a possessive ("his meet"), an object ("him will") or
// come before a subject ("with he").
const std::set<std::string> NotAfterPossessive = {
    "and",  "or",  "but",   "meet", "meets", "is", "are",  "was",  "will", "can",  "may",
    "to",   "the", "a",     "an",   "of",    "in", "on",   "at",   "with", "for",  "by",
    "that", "who", "which", "when", "if",    "as", "than", "then", "not",  "does", "has"};
const std::set<std::string> NotAfterObject = {"is",    "was",  "will",   "would", "can", "could", "may",
                                              "might", "must", "should", "has",   "had", "does",  "did"};
const std::set<std::string> Prepositions = {"to", "with", "for", "about", "of", "from", "at", "on", "by", "around"};
const std::set<std::string> NotBeforeSubject = {"to",   "with", "for",    "about", "of",    "from", "at",
                                                "on",   "by",   "around", "give",  "let",   "help", "ask",
                                                "tell", "show", "thank",  "meet",  "follow"};

// The faults of one composed report, word by word against its other-sex twin.
std::vector<std::string> PronounFaults(const std::vector<std::string>& man, const std::vector<std::string>& woman) {
  if (man.size() != woman.size()) return {"the two reports have different numbers of words"};
  std::vector<std::string> faults;
  for (size_t i = 0; i < man.size(); ++i) {
    const std::string m = Bare(man[i]), w = Bare(woman[i]);
    if (m == w) continue;
    const std::string next = i + 1 < man.size() ? Bare(man[i + 1]) : "";
    const std::string before = i > 0 ? Bare(man[i - 1]) : "";
    const std::string context = (i > 0 ? man[i - 1] + " " : "") + man[i] + (i + 1 < man.size() ? " " + man[i + 1] : "");
    std::string fault;
    if (m == "he" && w == "she") {
      if (NotBeforeSubject.contains(before)) fault = "subject after \"" + before + "\"";
    } else if (m == "him" && w == "her") {
      // "the people around him can ..." is right: there the object ends a phrase.
      if (!EndsPhrase(man[i]) && NotAfterObject.contains(next) && !Prepositions.contains(before))
        fault = "object before \"" + next + "\"";
    } else if (m == "his" && w == "her") {
      if (EndsPhrase(man[i]) || NotAfterPossessive.contains(next)) fault = "possessive without its noun";
    } else if (m == "his" && w == "hers") {
      if (!EndsPhrase(man[i]) && !NotAfterPossessive.contains(next)) fault = "\"hers\" before a noun";
    } else if (!(m == "himself" && w == "herself") && !(m == "mr" && w == "ms")) {
      fault = "\"" + man[i] + "\" and \"" + woman[i] + "\" are no pronoun pair";
    }
    if (!fault.empty()) faults.push_back(fault + ": " + context);
  }
  return faults;
}

std::vector<std::string> FaultsOfLine(const std::string& line) {
  Fragments fragments;
  fragments[1] = {line};
  return PronounFaults(Composed(fragments, "M"), Composed(fragments, "F"));
}

TEST(ReportPronouns, EachCodeIsCheckedInItsRole) {
  struct Case {
    const char* line;
    bool fault;
  };
  const Case cases[] = {
      {"It is where your style and $S3 meet.", true},  // "her meet": the possessive as a subject
      {"Give $S2 time, and $S1 will decide; let $S2 choose.", false},
      {"The people around $S2 can be trusted.", false},
      {"Talk with $S1 about it.", true},
      {"Tell $S2 will be there.", true},
      {"$CS3 word counts, and the choice is $S4.", false},
      {"The choice is $S4 decision.", true},
      {"$CS1 keeps $S3 word, and $S1 expects the same of $S2self.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!FaultsOfLine(c.line).empty(), c.fault) << c.line;
}

TEST(ReportPronouns, EveryPairReadsRightForAWomanAndForAMan) {
  for (int owner : Codes)
    for (int client : Codes) {
      Fragments fragments;
      for (int order = 1; order <= report::FragmentCount; ++order)
        fragments[order - 1] = FileLines(report::FragmentName(order, owner, client));
      EXPECT_EQ(PronounFaults(Composed(fragments, "M"), Composed(fragments, "F")), std::vector<std::string>{})
          << "owner " << owner << ", client " << client;
    }
}

}  // namespace
