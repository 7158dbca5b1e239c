// "Codes.Fmt" and the fragment files: the codes the table can produce, the
// files each of them needs, the files none of them reaches, and the length of
// every owner-and-client pair's report, composed by the report's own code,
// with the warnings on its text.
#include <algorithm>
#include <map>

#include "evaluation/profile_index.h"
#include "evaluation/style_tally.h"
#include "report/composition.h"
#include "report/report_state.h"
#include "tools/check/checks.h"

namespace check {
namespace {

// Follows the profile table to the fragment files and on to the reports they compose.
// CheckProfileTable comes first: it collects the valid codes found at the offsets a questionnaire
// can reach. CheckFragments takes that set, derives the file names the codes need, compares them
// with the directory's entries and checks each fragment it finds. It then composes a report for
// every pair of codes whose fragments were all read, and leaves the pair count and the longest
// length in the summary.
constexpr std::size_t TableSize = evaluation::ProfileTableSize;

// The offsets a questionnaire can reach: four digits 1..6 (D, E, S, A levels).
std::vector<int> UsedOffsets() {
  std::vector<int> offsets;
  evaluation::ForEachProfile([&](int, int, int, int, int index) { offsets.push_back(index); });
  return offsets;
}

// Only codes that pass this test enter the set, so fragment names are never built from a code
// without a style letter.
bool EndsInStyle(int code) { return !report::StyleLetter(code).empty(); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Who needs a fragment file: the codes (or style letters) it serves.
std::map<std::string, std::string> NeededFragments(const std::set<int>& codes) {
  std::map<std::string, std::string> needed;
  for (int code : codes) {
    const std::string forCode = "profile code " + std::to_string(code);
    const std::string forStyle = "codes ending in " + std::to_string(code % 10);
    for (int order = 1; order <= report::FragmentCount; ++order) {
      // The code stands on both sides, so one pass yields the names it needs as owner and as
      // client. This covers mixed pairs only as long as no name depends on both codes at once.
      std::string name = report::FragmentName(order, code, code);
      if (needed.contains(name)) continue;
      // The first code to need a name decides the wording. For code 23, orders 1 and 2 say
      // "profile code 23", orders 3 to 5 "codes ending in 3", and the rest "every report".
      needed[name] = order <= 2 ? forCode : order <= 5 ? forStyle : "every report";
    }
  }
  return needed;
}

// A name that differs only in capitals from the one the program opens.
std::string SameButCase(const std::vector<std::string>& entries, const std::string& name) {
  // With equal sizes the prefix test compares the whole name.
  for (const std::string& entry : entries)
    if (entry.size() == name.size() && StartsWithNoCase(entry, name)) return entry;
  return "";
}

}  // namespace

bool LooksLikeFragment(std::string_view name) {
  // Capitals are ignored here but count in the lookup of needed names, so a wrongly capitalised
  // fragment is still read and checked, and is also reported as reached by no code.
  return EndsWithNoCase(name, ".Typ") ||
         ((StartsWithNoCase(name, "Scrn") || StartsWithNoCase(name, "Cloz-")) && EndsWithNoCase(name, ".Dat"));
}

std::set<int> CheckProfileTable(const std::filesystem::path& dir, bool& tableRead, Problems& problems) {
  const std::string name(evaluation::ProfileTableName);
  std::set<int> codes;
  DataFile file = NeedFile(dir, name, "the evaluation ends with a run-time error", problems, TableSize);
  // Lets the caller tell a table that could not be read from one that holds no valid code; the
  // returned set is empty in both cases.
  tableRead = file.present;
  if (!file.present) return codes;
  if (file.bytes.size() < TableSize)
    Add(problems, name, 0,
        std::to_string(file.bytes.size()) + " bytes; the table needs " + std::to_string(TableSize) +
            " (offsets up to 6666)");

  // Grouping by code gives one message for each bad value instead of one for each offset, with at
  // most three offsets listed.
  std::map<int, std::vector<int>> wrong;  // code -> offsets
  for (int offset : UsedOffsets()) {
    // A short table has been reported once already; its lost offsets are passed over, which also
    // keeps the index below within bytes.
    if (static_cast<std::size_t>(offset) >= file.bytes.size()) continue;
    // Without the cast, a byte above 127 could become a negative code.
    int code = static_cast<unsigned char>(file.bytes[offset]);
    if (EndsInStyle(code)) codes.insert(code);
    else wrong[code].push_back(offset);
  }
  for (const auto& [code, offsets] : wrong) {
    std::string where;
    for (std::size_t i = 0; i < offsets.size() && i < 3; ++i) where += (i ? ", " : "") + std::to_string(offsets[i]);
    if (offsets.size() > 3) where += ", ...";
    Add(problems, name, 0,
        "code " + std::to_string(code) + " at " + std::to_string(offsets.size()) + " used offset" +
            (offsets.size() > 1 ? "s" : "") + " (" + where + ") does not end in 1 to 4");
  }
  return codes;
}

void CheckFragments(const std::filesystem::path& dir, const std::vector<std::string>& entries,
                    const std::set<int>& codes, Problems& problems, Summary& summary) {
  const std::map<std::string, std::string> needed = NeededFragments(codes);
  const std::set<std::string> present(entries.begin(), entries.end());

  for (const auto& [name, who] : needed) {
    if (present.contains(name)) continue;
    std::string message = "missing: needed for " + who;
    if (std::string other = SameButCase(entries, name); !other.empty())
      message += " (there is " + Shown(other) + "; names must match in capitals too)";
    Add(problems, name, 0, message);
  }

  // Every fragment file there is read and checked, reached or not.
  std::map<std::string, report::FragmentLines> texts;
  for (const std::string& entry : entries) {
    if (!LooksLikeFragment(entry)) continue;
    if (!needed.contains(entry)) Add(problems, Shown(entry), 0, "no profile code reaches this file");
    DataFile file = NeedFile(dir, entry, "", problems);
    if (!file.present) continue;
    Text text = SplitText(file.bytes);
    CheckLines(Shown(entry), text, 80, "only the first 80 are read", problems);
    CheckTemplateCodes(Shown(entry), text, problems);
    // Only needed files that were read get in here, so a name absent from texts marks a pair that
    // cannot be composed.
    if (needed.contains(entry)) texts[entry] = std::move(text.lines);
  }

  // Every pair, with the longest names and both sexes on each side.
  std::set<std::string> seen;
  // Pairs are ordered and include a code with itself: 3 codes make 9 pairs, each composed four
  // times for the sexes. They all share seen.
  for (int owner : codes) {
    for (int client : codes) {
      ComposedPair pair;
      pair.ownerCode = owner;
      pair.clientCode = client;
      bool complete = true;
      for (int order = 1; order <= report::FragmentCount && complete; ++order) {
        pair.names[order - 1] = report::FragmentName(order, owner, client);
        auto found = texts.find(pair.names[order - 1]);
        if (found == texts.end()) complete = false;
        else pair.fragments[order - 1] = found->second;
      }
      // A pair that lacks a fragment is neither composed nor counted in pairsComposed.
      if (!complete) continue;
      int longest = 0;
      for (const char* ownerSex : {"M", "F"})
        for (const char* clientSex : {"M", "F"}) {
          pair.owner = LongNamed(ownerSex, owner);
          pair.client = LongNamed(clientSex, client);
          // The lines go into pair before CheckReportText, which is handed the pair and not the
          // lines.
          pair.lines = report::ComposeFragments(pair.fragments, pair.owner, pair.client);
          longest = std::max(longest, static_cast<int>(pair.lines.size()));
          CheckReportText(pair, seen, problems);
        }
      ++summary.pairsComposed;
      // The longest of the four versions stands for the pair, so a pair that is too long gets one
      // message, not four.
      summary.longestReport = std::max(summary.longestReport, longest);
      if (longest > report::MaxReportLines)
        Add(problems, pair.names[0], 0,
            "with client code " + std::to_string(client) + " the report composes to " + std::to_string(longest) +
                " lines, more than " + std::to_string(report::MaxReportLines));
    }
  }
}

}  // namespace check
