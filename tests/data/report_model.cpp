// Fragment loading and the 66-column re-break for the data tests; codes are filled in by the
// program's own template code expansion.
#include "report_model.h"

#include "data_set.h"
#include "report/template_codes.h"

#include <algorithm>

namespace reportmodel {
namespace {

std::string Cut(std::string s) { return s.size() > 80 ? s.substr(0, 80) : s; }

std::string TrimRight(std::string s)
{
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool Has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

}  // namespace

std::string ExpandLine(std::string line, const Person& one, const Person& two, int centre, int pronounSubject)
{
  clients::SubjectRecord first, second;
  first.FirstName = one.first;
  first.LastName = one.last;
  first.Sex = std::string(1, one.sex);
  second.FirstName = two.first;
  second.LastName = two.last;
  second.Sex = std::string(1, two.sex);
  Str80 text(line);
  report::ExpandCodes(text, first, second, centre, pronounSubject);
  return text.str();
}

std::vector<std::string> LoadFragments(const std::vector<std::pair<std::string, int>>& files,
                                       const Person& owner, const Person& client)
{
  std::vector<std::string> lines;
  for (const auto& [name, pronounSubject] : files) {
    bool wellEnded = true;
    for (std::string line : dataset::ReadLines(name, wellEnded)) {
      // The cut comes before expansion, so the limit of 80 applies to the text with its codes
      // still in it. Trimming makes a line of blanks empty, which the blank-line rule below needs.
      line = TrimRight(Cut(line));
      if (Has(line, "$")) line = ExpandLine(line, owner, client, 33, pronounSubject);
      lines.push_back(line);
      const size_t n = lines.size();
      // A third empty line in a row is dropped again, also where one file ends and the next
      // begins, since lines runs on across files.
      if (n > 2 && lines[n - 1].empty() && lines[n - 2].empty() && lines[n - 3].empty()) lines.pop_back();
    }
  }
  return lines;
}

std::vector<std::string> Rebreak(std::vector<std::string> lines)
{
  lines.resize(std::max<size_t>(lines.size(), 750));
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string& a = lines[i];
    std::string& b = lines[i + 1];
    // Neighbouring lines are joined when both have text. An empty line keeps paragraphs apart,
    // unless the line before it is over 67 characters and spills into it.
    if (!((!a.empty() && !b.empty()) || a.size() > 67)) continue;
    std::string w = a + " " + b;
    size_t k = w.find_first_not_of(' ');
    while (k != std::string::npos && k + 3 < w.size()) {
      // k stays put after an erase, so a longer run shrinks to one blank: "ab   cd" becomes "ab
      // cd". Leading blanks are left alone.
      if (w[k] == ' ' && w[k + 1] == ' ')
        w.erase(k, 1);
      else
        ++k;
    }
    // Padding puts a blank at index 66 when the joined text is shorter; then all of it goes into
    // a, and b becomes empty. Two lines of 80 and the blank between them make 161.
    w.resize(161, ' ');
    size_t cut = w.rfind(' ', 66);
    if (cut == std::string::npos) cut = 66;
    a = w.substr(0, cut + 1);
    std::string rest = TrimRight(w.substr(cut + 1));
    // An empty rest gives npos, which min turns into its size, 0.
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
    b = Cut(rest);
  }
  for (std::string& line : lines) line = TrimRight(line.size() > 66 ? line.substr(0, 66) : line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::pair<std::string, int>> FragmentFiles(int ownerCode, int clientCode)
{
  // Client code 34 ends in 4 and gives "D", hence "Scrn240D.Dat"; a last digit above 4 falls back
  // to "?", which keeps the index inside the string.
  const std::string letter(1, "?SAED"[clientCode % 10 <= 4 ? clientCode % 10 : 0]);
  return {{std::to_string(ownerCode) + "-1.Typ", 1}, {std::to_string(clientCode) + "-2.Typ", 2},
          {"Scrn240" + letter + ".Dat", 2},          {"Scrn260" + letter + ".Dat", 2},
          {"Cloz-" + letter + ".Dat", 2},            {"Scrn270.Dat", 2},
          {"Scrn780.Dat", 2},                        {"Scrn790.Dat", 2}};
}

}  // namespace reportmodel
