// Report composition: the eight fragments loaded with the blank-line rule,
// paragraphs re-broken top down, every line normalised to 66 columns, with
// the progress told to the caller as the work goes on. One composition serves
// the program's report table and the unlimited table of the tools.
//
// The re-break works on std::string lines, wider than a stored line, so that
// no character is lost while a paragraph flows forward; only the normalised
// 66-column lines are stored into ReportLines.
#include "report/composition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "records/subject_record.h"
#include "records/working_copy.h"
#include "report/template_codes.h"

namespace report {
namespace {

constexpr int ReportWidth = 66;
constexpr int CentreColumn = 33;
// A break blank may stand one column past the report width; it is cut later.
constexpr std::size_t BreakColumn = 67;
// The joined text is padded to this length before the break is looked for.
constexpr std::size_t JoinWidth = 161;
// All steps of a first report: 9 of loading are counted apart, so the
// formatting steps (749 + 750) reach 99 percent of this.
constexpr double ProgressSteps = 1507.0;

enum class Stem { OwnerCode, ClientCode, Styled, Fixed };
constexpr PronounsOf Owner = PronounsOf::Subject1;
constexpr PronounsOf Client = PronounsOf::Subject2;
struct Fragment {
  Stem stem;
  std::string_view text;
  PronounsOf pronouns;
};
// In the order they are loaded; pronouns of the owner's fragment speak of the owner.
constexpr Fragment Fragments[] = {
    {Stem::OwnerCode, "-1.Typ", Owner},   {Stem::ClientCode, "-2.Typ", Client}, {Stem::Styled, "Scrn240", Client},
    {Stem::Styled, "Scrn260", Client},    {Stem::Styled, "Cloz-", Client},      {Stem::Fixed, "Scrn270.Dat", Client},
    {Stem::Fixed, "Scrn780.Dat", Client}, {Stem::Fixed, "Scrn790.Dat", Client},
};
static_assert(std::size(Fragments) == FragmentCount);

// Lines from 1, as in ReportLines; entry 0 is unused.
using Lines = std::vector<std::string>;

// Never more than two empty lines in a row, across fragments too: whether the
// line just loaded at last is a third one, to be dropped.
bool ThirdEmptyLineAt(const Lines& lines, std::size_t last) {
  return last > 2 && lines[last].empty() && lines[last - 1].empty() && lines[last - 2].empty();
}

void TrimRightInPlace(std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// The text a paragraph carries on to the next line: text from start on. No
// pair of characters before clean is a double blank that a squeeze would take
// out, so the squeeze of a long carry only looks at what was joined to its end,
// and each re-break costs the length of one line, not of the carry: a
// paragraph of any length is re-broken in linear time.
struct Carried {
  std::string text;
  std::size_t start = 0;
  std::size_t clean = 0;
  std::string_view View() const { return std::string_view(text).substr(start); }
};

void Carry(Carried& carried, std::string line) {
  carried.text = std::move(line);
  carried.start = 0;
  carried.clean = 0;
}

// Runs of blanks after the indentation shrink to one; the last two characters
// are never looked at, so a double blank there stays.
void SqueezeBlanks(Carried& carried) {
  std::string& text = carried.text;
  std::size_t k = text.find_first_not_of(' ', carried.start);
  if (k == std::string::npos) return;
  k = std::max(k, carried.clean);
  while (k + 3 < text.size()) {
    if (text[k] == ' ' && text[k + 1] == ' ') text.erase(k, 1);
    else ++k;
  }
}

// Joins the next line to the carried text, gives back the line that fills up to
// the last word ending by column 66, and carries what is left over. Nothing is
// cut: a long rest is broken again when its own turn comes.
std::string Rebreak(Carried& carried, std::string_view next) {
  std::string& text = carried.text;
  if (carried.start > 0 && carried.start >= text.size() / 2) {  // what the lines took is dropped now and then
    text.erase(0, carried.start);
    carried.clean -= std::min(carried.clean, carried.start);
    carried.start = 0;
  }
  text += ' ';
  text += next;
  SqueezeBlanks(carried);
  const std::size_t squeezed = text.size();
  if (squeezed - carried.start < JoinWidth) text.resize(carried.start + JoinWidth, ' ');

  const std::string_view joined = carried.View();
  std::size_t blank = joined.rfind(' ', BreakColumn - 1);
  // A word that fills the first 67 columns is broken at the report width.
  std::size_t keep = blank == std::string_view::npos ? ReportWidth : blank + 1;
  std::string first(joined.substr(0, keep));

  const std::size_t rest = carried.start + keep;
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || last < rest) {
    Carry(carried, "");
    return first;
  }
  text.resize(last + 1);
  carried.start = text.find_first_not_of(' ', rest);
  // The squeeze looked at every pair up to three from the end of the joined
  // text; those the rest still holds whole stay clean.
  carried.clean = std::max(carried.start, std::min(squeezed >= 3 ? squeezed - 3 : 0, last));
  return first;
}

// The re-break down the lines (from 1): each line joined with the next where
// a paragraph goes on. growing: the lines grow for as long as carried words
// reach the last one; otherwise what the last line carries stays in it.
void RebreakLines(std::vector<std::string>& lines, bool growing, int& counter, const Progress& progress) {
  Carried carried;
  Carry(carried, std::move(lines[1]));
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    AdvanceProgress(counter, progress);
    if (NeedsJoin(carried.View(), lines[i + 1])) {
      lines[i] = Rebreak(carried, lines[i + 1]);
    } else {
      lines[i] = std::string(carried.View());
      Carry(carried, std::move(lines[i + 1]));
    }
    if (growing && i + 2 == lines.size() && !carried.View().empty()) lines.emplace_back();
  }
  lines.back() = std::string(carried.View());
}

// The program's table holds MaxReportLines lines; the tools' grows as far as
// the text goes.
enum class Table { Program, Unlimited };

// One fragment line loaded: cut at 80, prepared, and dropped again when it is
// a third empty line in a row. A full program table takes no more lines.
void LoadLine(Lines& lines, std::string_view text, const records::SubjectRecord& owner,
              const records::SubjectRecord& client, PronounsOf pronouns, Table table) {
  if (table == Table::Program && lines.size() > static_cast<std::size_t>(MaxReportLines)) return;
  lines.push_back(PrepareLine(text.substr(0, Str80::capacity), owner, client, pronouns).str());
  if (ThirdEmptyLineAt(lines, lines.size() - 1)) lines.pop_back();
}

// Every line of a fragment file, read through its own text buffer and loaded
// as it is read, so that a long file takes no more memory than the table.
void LoadFragmentFile(Lines& lines, std::string_view fileName, const records::SubjectRecord& owner,
                      const records::SubjectRecord& client, PronounsOf pronouns) {
  std::vector<char> buffer(files::TextBufferSize);
  files::TextFile file;
  files::OpenText(file, Str80(fileName).view(), buffer);
  while (!files::TextAtEnd(file))
    LoadLine(lines, files::ReadLine(file, Str80::capacity), owner, client, pronouns, Table::Program);
  files::CloseText(file);
}

// The composition: the owner and the client (names trimmed), the eight
// fragments from their files (texts empty) or from texts in memory, loaded
// with the blank-line rule, then the paragraphs re-broken and every line cut
// to the report width without its trailing blanks, up to the last that holds
// text. One progress step when the subjects are in hand and one per fragment;
// the count starts again for the formatting, one step per re-break and one
// per line.
std::vector<std::string> Compose(std::span<const FragmentLines> texts, records::SubjectRecord owner,
                                 records::SubjectRecord client, Table table, const Progress& progress) {
  TrimNames(owner);
  TrimNames(client);
  int counter = 0;
  AdvanceProgress(counter, progress);
  Lines lines(1);
  for (int order = 1; order <= FragmentCount; ++order) {
    const PronounsOf pronouns = Fragments[order - 1].pronouns;
    if (texts.empty())
      LoadFragmentFile(lines, FragmentName(order, owner.ProfileCode, client.ProfileCode), owner, client, pronouns);
    else
      for (const std::string& text : texts[static_cast<std::size_t>(order - 1)])
        LoadLine(lines, text, owner, client, pronouns, table);
    AdvanceProgress(counter, progress);
  }

  if (progress.formattingBegins) progress.formattingBegins();
  counter = 0;
  // Lines after the loaded ones start empty: a paragraph may flow into them.
  // The program's table ends at MaxReportLines, and what flows past its last
  // line is lost; the unlimited table grows while carried words reach its end.
  lines.resize(table == Table::Program ? MaxReportLines + 1
                                       : std::max<std::size_t>(lines.size() + 1, MaxReportLines + 1));
  RebreakLines(lines, table == Table::Unlimited, counter, progress);
  lines.erase(lines.begin());
  for (std::string& line : lines) {
    line.resize(std::min<std::size_t>(line.size(), ReportWidth));
    TrimRightInPlace(line);
    AdvanceProgress(counter, progress);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

void TrimNames(records::SubjectRecord& subject) {
  subject.FirstName = strings::TrimRight(subject.FirstName);
  subject.LastName = strings::TrimRight(subject.LastName);
}

Str80 PrepareLine(std::string_view text, const records::SubjectRecord& owner, const records::SubjectRecord& client,
                  PronounsOf pronouns) {
  Str80 line = strings::TrimRight(text);
  if (line.view().find('$') != std::string_view::npos) ExpandCodes(line, owner, client, CentreColumn, pronouns);
  return line;
}

std::string_view StyleLetter(int profileCode) {
  switch (profileCode % 10) {
    case 1: return "S";
    case 2: return "A";
    case 3: return "E";
    case 4: return "D";
    default: return "";
  }
}

std::string FragmentName(int order, int ownerCode, int clientCode) {
  const Fragment& f = Fragments[order - 1];
  switch (f.stem) {
    case Stem::OwnerCode: return strings::IntToText(ownerCode, 0).str() + std::string(f.text);
    case Stem::ClientCode: return strings::IntToText(clientCode, 0).str() + std::string(f.text);
    case Stem::Styled: return std::string(f.text) + std::string(StyleLetter(clientCode)) + ".Dat";
    case Stem::Fixed: break;
  }
  return std::string(f.text);
}

bool NeedsJoin(std::string_view a, std::string_view b) {
  return (!a.empty() && !b.empty()) || a.size() > static_cast<std::size_t>(ReportWidth);
}

void AdvanceProgress(int& counter, const Progress& progress) {
  ++counter;
  int percent = static_cast<int>(std::lround(counter / ProgressSteps * 100.0));
  if (percent <= LastPercentShown) return;
  if (percent > 100) percent = 100;
  LastPercentShown = percent;
  if (progress.percentReached) progress.percentReached(percent);
}

void LoadFragment(std::string_view fileName, PronounsOf pronouns) {
  Lines lines(1);
  for (int i = 1; i <= ReportLineCount; ++i) lines.push_back(ReportLines[i].str());
  LoadFragmentFile(lines, fileName, ReportOwner, ReportClient, pronouns);
  ReportLineCount = static_cast<int>(lines.size()) - 1;
  for (int i = 1; i <= ReportLineCount; ++i) ReportLines[i] = lines[i];
}

void ComposeReport(const records::SubjectRecord& owner, const records::SubjectRecord& client,
                   const Progress& progress) {
  ReportOwner = owner;
  ReportClient = client;
  TrimNames(ReportOwner);
  TrimNames(ReportClient);
  ReportLineCount = 0;
  const std::vector<std::string> lines = Compose({}, ReportOwner, ReportClient, Table::Program, progress);
  // Every line of the table is 66 characters, the report's and the blank ones after it.
  for (int i = 1; i <= MaxReportLines; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    ReportLines[i] = strings::PadRight(at < lines.size() ? lines[at] : std::string(), " ", ReportWidth);
  }
  ReportLineCount = static_cast<int>(lines.size());
}

void ComposeReport(int recordNumber, const Progress& progress) {
  const std::vector<records::SubjectRecord> people = records::ReadClientFile();
  ComposeReport(records::RecordAt(people, 0), records::RecordAt(people, recordNumber), progress);
}

std::vector<std::string> ComposeFragments(std::span<const FragmentLines, FragmentCount> fragments,
                                          records::SubjectRecord owner, records::SubjectRecord client) {
  return Compose(fragments, std::move(owner), std::move(client), Table::Unlimited, {});
}

PronounsOf FragmentPronouns(int order) { return Fragments[order - 1].pronouns; }

}  // namespace report
