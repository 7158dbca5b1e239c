// Every owner and client pair, composed by the program from the delivered data set, gives
// a report that fits, loses no words, keeps its paragraphs apart and reads as one
// coach's letter: no repeated advice, the owner addressed as "you", one title, the
// client named in the first line, and page breaks where each part begins.
#include "composed_report.h"
#include "data_set.h"
#include "evaluation/style_tally.h"
#include "report/composition.h"
#include "tools/check/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using composed::Person;

const int Codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
const char* const StyleNames[] = {"", "Steady", "Analytical", "Expressive", "Driving"};
constexpr int PageBodyLines = 52;

std::vector<std::string> FileLines(const std::string& name) {
  bool wellEnded = true;
  return dataset::ReadLines(name, wellEnded);
}

std::string FileText(const std::string& name) {
  std::string text;
  for (const std::string& line : FileLines(name)) text += line + "\n";
  return text;
}

// The file's lines run together, so that a phrase can be found across a line end.
std::string Prose(const std::string& name) {
  std::string text;
  for (const std::string& line : FileLines(name)) text += line + " ";
  return text;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The checker's warnings on repeated sentences, paragraph openings and page fill,
// here on the report the program composed for these people.
std::vector<std::string> ReadingWarnings(int owner, int client, const Person& ownerPerson, const Person& clientPerson,
                                         const std::vector<std::string>& report) {
  check::ComposedPair pair;
  pair.ownerCode = owner;
  pair.clientCode = client;
  for (int order = 1; order <= report::FragmentCount; ++order) {
    pair.names[order - 1] = report::FragmentName(order, owner, client);
    pair.fragments[order - 1] = FileLines(pair.names[order - 1]);
  }
  pair.owner = records::MakeRecord(ownerPerson.first, ownerPerson.last, std::string(1, ownerPerson.sex), owner);
  pair.client = records::MakeRecord(clientPerson.first, clientPerson.last, std::string(1, clientPerson.sex), client);
  pair.lines = report;
  std::set<std::string> seen;
  check::Problems warnings;
  check::CheckReportText(pair, seen, warnings);
  std::vector<std::string> shown;
  for (const check::Problem& w : warnings) shown.push_back(check::FormatProblem(w));
  return shown;
}

size_t FirstPageBreak(const std::vector<std::string>& report) {
  for (size_t i = 0; i < report.size(); ++i)
    if (report[i].find('\0') != std::string::npos) return i + 1;
  return 0;
}

std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

// The words of each paragraph, a paragraph being a run of lines with text.
std::vector<std::vector<std::string>> Paragraphs(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> paragraphs;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (i == 0 || lines[i - 1].empty()) paragraphs.emplace_back();
    for (const std::string& word : Words({lines[i]})) paragraphs.back().push_back(word);
  }
  return paragraphs;
}

size_t LongestBlankRun(const std::vector<std::string>& lines) {
  size_t longest = 0, run = 0;
  for (const std::string& line : lines) {
    run = line.empty() ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct Names {
  const char* label;
  Person owner, client;
};

// Name lengths change where the re-break falls; from two letters to the full fifteen,
// every paragraph must still come out whole and apart from the next.
const Names NameSets[] = {
    {"ordinary", {"Margaret", "Holloway", 'F'}, {"Tom", "Baker", 'M'}},
    {"ordinary", {"Tom", "Baker", 'M'}, {"Jessica", "Lambert", 'F'}},
    {"ordinary", {"Christopher", "Williamson", 'M'}, {"Margaret", "Holloway", 'F'}},
    {"shortest", {"Al", "Ng", 'M'}, {"Jo", "Li", 'F'}},
    {"longest", {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'F'}, {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'M'}},
    {"longest", {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'M'}, {"Abcdefghijklmno", "Pqrstuvwxyzabcd", 'F'}},
};

TEST(ReportText, EveryPairFitsKeepsEveryWordAndKeepsItsParagraphsApart) {
  composed::DataSetDir dataSet;
  const std::vector<int> clientCodes(std::begin(Codes), std::end(Codes));
  size_t longest = 0;
  for (const Names& names : NameSets)
    for (int owner : Codes) {
      composed::WriteClients(names.owner, owner, names.client, clientCodes);
      for (size_t record = 1; record <= clientCodes.size(); ++record) {
        const int client = clientCodes[record - 1];
        const std::string pair = std::to_string(owner) + "/" + std::to_string(client) + " " + names.label;
        const auto report = composed::Compose(static_cast<int>(record));
        const auto loaded = composed::Loaded(owner, client);
        longest = std::max(longest, report.size());
        ASSERT_LE(report.size(), 500u) << pair;
        ASSERT_EQ(Words(report), Words(composed::Written(names.owner, owner, names.client, client)))
            << pair << ": words were lost or cut on the way from the fragment files";
        ASSERT_TRUE(Paragraphs(report) == Paragraphs(loaded)) << pair << ": paragraphs ran together or split";
        ASSERT_LE(LongestBlankRun(report), LongestBlankRun(loaded)) << pair << ": a paragraph left an extra blank line";
        ASSERT_EQ(ReadingWarnings(owner, client, names.owner, names.client, report), std::vector<std::string>{})
            << pair;
        // The first line names the client; the owner's section follows and fills the first
        // page and no more, so the paragraph the closing page sends the owner back to, "With
        // ... Clients", is on page 1 as it says.
        ASSERT_FALSE(report.empty()) << pair;
        ASSERT_TRUE(Holds(report[0], "YOUR REPORT ON " + Upper(names.client.first + " " + names.client.last)))
            << pair << ": " << report[0];
        ASSERT_GT(FirstPageBreak(report), 0u) << pair;
        ASSERT_LE(FirstPageBreak(report), static_cast<size_t>(PageBodyLines)) << pair;
        const std::string heading = "WITH " + Upper(StyleNames[client % 10]) + " CLIENTS";
        const auto at =
            std::find_if(report.begin(), report.end(), [&](const std::string& l) { return Holds(l, heading); });
        ASSERT_LT(static_cast<size_t>(at - report.begin()), FirstPageBreak(report)) << pair << ": " << heading;
      }
    }
  EXPECT_GT(longest, 100u);
}

TEST(ReportText, TheDeliveredDataSetGivesTheCheckerNothingToReport) {
  std::vector<std::string> found;
  for (const check::Problem& p : check::CheckDataSet(dataset::DataDir).problems)
    found.push_back(check::FormatProblem(p));
  EXPECT_EQ(found, std::vector<std::string>{});
}

// The owner's fragment speaks to the owner and about how the owner meets each style,
// under one heading per style; the client's fragments speak of the client by name and
// pronoun, and the checklist at the end sends the owner back to that heading.
TEST(ReportText, OwnerIsYouClientIsNamedAndThePairIsLinkedByStyle) {
  const char* const clientCodesOnly[] = {"$S1", "$S2", "$S3", "$S4", "$S5", "$CS", "$F2", "$L2"};
  for (int code : Codes) {
    const std::string style = StyleNames[code % 10];
    const std::string ownerFile = std::to_string(code) + "-1.Typ";
    std::string ownerBody;
    for (const std::string& line : FileLines(ownerFile)) {
      const bool heading = line.rfind("$CL$CP ", 0) == 0;
      if (!heading) ownerBody += line + " ";
      EXPECT_FALSE(heading && Holds(line, "$S")) << ownerFile << ": " << line;
    }
    EXPECT_TRUE(Holds(FileText(ownerFile), "$CL$CP Your Own Style: " + style)) << ownerFile;
    for (int other = 1; other <= 4; ++other)
      EXPECT_TRUE(Holds(FileText(ownerFile), "$CL$CP With " + std::string(StyleNames[other]) + " Clients\n"))
          << ownerFile;
    for (const char* code : clientCodesOnly) EXPECT_FALSE(Holds(ownerBody, code)) << ownerFile << ": " << code;
    EXPECT_FALSE(Holds(ownerBody, "$F1") || Holds(ownerBody, "$L1")) << ownerFile << ": names belong in headings";
    for (int other = 1; other <= 4; ++other)
      EXPECT_TRUE(Holds(ownerBody, std::string(StyleNames[other]) + " client"))
          << ownerFile << ": " << StyleNames[other];

    const std::string clientFile = std::to_string(code) + "-2.Typ";
    const std::string letter(report::StyleLetter(code));
    for (const std::string& name :
         {clientFile, "Scrn240" + letter + ".Dat", "Scrn260" + letter + ".Dat", "Cloz-" + letter + ".Dat"}) {
      const std::string text = Prose(name);
      EXPECT_TRUE(Holds(text, "$F2") && (Holds(text, "$S") || Holds(text, "$CS"))) << name;
      EXPECT_FALSE(Holds(text, "$F1") || Holds(text, "$L1")) << name << ": the owner is \"you\"";
    }
    EXPECT_TRUE(Holds(Prose("Cloz-" + letter + ".Dat"), "Read \"With " + style + " Clients\" on page 1 again"))
        << letter;
  }
}

// Each owner fragment's paragraph on a style is its own: it names what to do in the
// first meeting, how to present, how to close and what to avoid, and no sentence of it
// stands word for word in another owner fragment.
TEST(ReportText, EachOwnerHasItsOwnAdviceForEachStyle) {
  std::map<std::string, std::string> firstSeen;  // sentence -> owner file
  for (int code : Codes) {
    const std::string ownerFile = std::to_string(code) + "-1.Typ";
    const std::vector<std::string> lines = FileLines(ownerFile);
    for (int style = 1; style <= 4; ++style) {
      const std::string heading = "$CL$CP With " + std::string(StyleNames[style]) + " Clients";
      auto at = std::find(lines.begin(), lines.end(), heading);
      ASSERT_NE(at, lines.end()) << ownerFile << ": " << heading;
      std::string paragraph;
      for (auto line = at + 2; line != lines.end() && !line->empty(); ++line) paragraph += *line + " ";
      for (const char* step : {"first meeting", "Present", "Close", "Avoid"})
        EXPECT_TRUE(Holds(paragraph, step)) << ownerFile << ", " << heading << ": " << step;
      std::istringstream sentences(paragraph);
      for (std::string sentence; std::getline(sentences, sentence, '.');) {
        if (Words({sentence}).size() < 6) continue;
        auto [earlier, isNew] = firstSeen.emplace(sentence.substr(sentence.find_first_not_of(' ')), ownerFile);
        EXPECT_TRUE(isNew || earlier->second == ownerFile)
            << ownerFile << " repeats " << earlier->second << ":" << sentence;
      }
    }
  }
}

// Strength 1 is balanced with a lean, strength 3 strongly marked, strength 2 plainly
// marked; no wording calls a balanced profile's style its "leading" one.
TEST(ReportText, EachStrengthHasItsOwnWording) {
  for (int code : Codes) {
    const int strength = code / 10;
    for (const std::string& name : {std::to_string(code) + "-1.Typ", std::to_string(code) + "-2.Typ"}) {
      const std::string text = Prose(name);
      EXPECT_EQ(Holds(text, "balanced") && Holds(text, "lean toward"), strength == 1) << name;
      EXPECT_EQ(Holds(text, "strongly marked"), strength == 3) << name;
      EXPECT_EQ(Holds(text, "a marked "), strength == 2) << name;
      EXPECT_FALSE(Holds(text, "leading style")) << name;
    }
  }
  // Six answers of each style give levels 3, 2, 3, 4 (D, E, S, A): a balanced profile
  // with a lean toward Expressive.
  evaluation::ResetTally();
  for (int i = 0; i < 6; ++i)
    for (char letter : {'S', 'E', 'A', 'D'}) evaluation::TallyAnswer(letter);
  EXPECT_EQ(evaluation::ProfileIndex(), 3234);
  EXPECT_EQ(static_cast<unsigned char>(dataset::ReadBytes("Codes.Fmt").at(3234)), 13);
}

// The page header carries the title and nothing else does. Page breaks open the
// client's part, the page on talking with the client and the checklist for the next
// meeting, so that no break falls inside a paragraph whatever the names.
TEST(ReportText, OneTitleAndPageBreaksWherePartsBegin) {
  const std::string title = "Personal Inner Motivational Objectives";
  EXPECT_TRUE(Holds(FileLines("Header.Dat").at(0), title));
  for (const std::string& name : dataset::FileNames()) {
    if (name == "Codes.Fmt" || name == "Header.Dat" || name == "Screen.Dat" || name == "Inform.Dat" ||
        name == "Questions.Dat")
      continue;
    const std::string text = FileText(name);
    EXPECT_FALSE(Holds(text, title)) << name;
    const bool clientFragment = name.size() == 8 && name.compare(2, 6, "-2.Typ") == 0;
    const bool talkingPage = name.starts_with("Scrn260");
    EXPECT_EQ(Holds(text, "$FF"), clientFragment || talkingPage || name.starts_with("Cloz-")) << name;
    if (!Holds(text, "$FF")) continue;
    EXPECT_EQ(text.find("$FF"), text.rfind("$FF")) << name;
    if (clientFragment || talkingPage) {
      EXPECT_EQ(text.rfind("\n$FF\n\n$CL$CP ", 0), 0u) << name << ": the break opens the file";
    } else {
      EXPECT_TRUE(Holds(text, "\n$FF\n\n$CL$CP Before You Meet $F2 Again\n")) << name;
    }
  }
}

}  // namespace
