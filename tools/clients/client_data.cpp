// Finding, checking and naming the people of the client file.
#include "tools/clients/client_data.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/cp437.h"
#include "platform/printable.h"
#include "records/client_file_check.h"
#include "records/subject_record.h"
#include "report/composition.h"
#include "tools/check/data_files.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

// Only A to Z change. The bytes of other UTF-8 letters pass as they are, so an accented capital
// and its small letter count as different.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// n is both the number shown and the index into people, so it must lie within the vector. Each
// line ends in a newline; FindClient removes the last one.
std::string Candidate(const std::vector<records::SubjectRecord>& people, int n) {
  return "  #" + std::to_string(n) + "  " + Printable(FullName(people[static_cast<std::size_t>(n)])) + " (" +
         people[static_cast<std::size_t>(n)].Sex.str() + ")\n";
}

// Clients of whom one word of the name is the first or the last name.
std::string NearNames(const std::vector<records::SubjectRecord>& people, const std::string& name) {
  // A word has to equal a whole first or last name, so a name that itself contains a blank is not
  // found by one of its parts.
  const std::vector<std::string> words = Words(name);
  std::string list;
  for (std::size_t n = 1; n < people.size(); ++n) {
    for (const std::string& word : words) {
      if (SameIgnoringCase(word, Utf8Text(people[n].FirstName)) ||
          SameIgnoringCase(word, Utf8Text(people[n].LastName))) {
        list += Candidate(people, static_cast<int>(n));
        // One matching word is enough; going on would list a client twice when both words fit.
        break;
      }
    }
  }
  return list;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are what makes b[i] valid throughout the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  // Only ' ' separates words, and runs of blanks give no empty ones: " a  b" yields "a" and "b".
  // After the last word, at is one past the size, which ends the loop.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// owner is written only when true is returned. The messages of LoadClientFile go into a stream
// that is dropped, so a missing or damaged file stays unmentioned.
bool ReadOwner(const std::string& dir, records::SubjectRecord& owner) {
  std::vector<records::SubjectRecord> people;
  std::ostringstream ignored;
  if (LoadClientFile(InDir(dir, std::string(records::ClientFileName)), people, ignored) != ExitOk || people.empty())
    return false;
  owner = people[0];
  return true;
}

// shownPath appears only in messages; the file read is the one in the current directory. people is
// assigned only on ExitOk and keeps its former content otherwise.
int LoadClientFile(const std::string& shownPath, std::vector<records::SubjectRecord>& people, std::ostream& err,
                   std::string_view consequence) {
  // One byte more than the largest valid file shows that a file is too long.
  const files::WholeFile file = records::TryReadClientFile(records::LargestClientFile);
  if (file.code != 0) {
    err << "pimo-clients: " << Printable(shownPath) << ": cannot read: " << file.reason << "\n";
    return ExitUsage;
  }
  // The check comes before decoding, so that no record of a damaged file reaches a caller.
  std::string damage = records::FindDamage(file.bytes);
  if (!damage.empty()) {
    err << "pimo-clients: " << Printable(shownPath) << " " << damage << "; " << consequence << "\n";
    return ExitProblems;
  }
  people = records::DecodeAll(file.bytes);
  return ExitOk;
}

std::string InDir(const std::string& dir, const std::string& name) {
  // "data" and "data/" both give "data/Pimo.Dat", and "." gives the bare name.
  return dir == "." ? name : dir + (dir.ends_with('/') ? "" : "/") + name;
}

std::string Utf8Text(std::string_view bytes) {
  std::string text;
  // char may be signed, so the cast keeps bytes above 127 from turning negative before the table
  // lookup.
  for (char c : bytes) text += cp437::ToUtf8(static_cast<std::uint8_t>(c));
  // For empty or all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string CannotRead(const check::DataFile& file) {
  return "cannot read: " + (file.error.empty() ? std::string("No such file or directory") : file.error);
}

std::size_t Columns(std::string_view text) {
  // Skips UTF-8 continuation bytes, whose top two bits are 10. Of C3 A9 the first byte counts and
  // the second does not, giving one column.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string FullName(const records::SubjectRecord& record) {
  // Each part is trimmed by itself, so the blanks that pad a first name do not come between the
  // two.
  return Utf8Text(record.FirstName) + " " + Utf8Text(record.LastName);
}

std::string_view StyleName(int profileCode) {
  std::string_view letter = report::StyleLetter(profileCode);
  if (letter == "S") return "Steady";
  if (letter == "A") return "Analytical";
  if (letter == "E") return "Expressive";
  if (letter == "D") return "Driving";
  return "";
}

int FindClient(const std::vector<records::SubjectRecord>& people, const std::string& name, std::string& error) {
  // Entry 0 is the owner, so there is one client fewer than entries. An empty vector gives -1,
  // which lets neither a number nor the loop through.
  const int count = static_cast<int>(people.size()) - 1;
  if (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    // At most three digits after the "#" are converted, which keeps atoi from overflowing. "#1234"
    // becomes 0 and is refused like any number out of range.
    int n = name.size() <= 4 ? std::atoi(name.c_str() + 1) : 0;
    if (n >= 1 && n <= count) return n;
    error = "there is no client " + name + " (the clients are #1 to #" + std::to_string(count) + ")";
    return 0;
  }
  std::vector<int> exact;
  std::vector<int> folded;
  for (int n = 1; n <= count; ++n) {
    std::string full = FullName(people[static_cast<std::size_t>(n)]);
    if (full == name) exact.push_back(n);
    if (SameIgnoringCase(full, name)) folded.push_back(n);
  }
  // An exact match is also in folded, so folded counts only when exact is empty. Typing "Ann Lee"
  // picks that client even beside an "ANN LEE".
  const std::vector<int>& found = exact.empty() ? folded : exact;
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    std::string near = NearNames(people, name);
    error = "no client is named " + Printable(name) +
            (near.empty() ? "; pimo-clients list shows them all" : "; clients of a similar name:\n" + near);
  } else {
    error = "several clients are named " + Printable(name) + "; name one by its number:\n";
    for (int n : found) error += Candidate(people, n);
  }
  // The lists of candidates end in a newline, and callers add their own after the error.
  if (!error.empty() && error.back() == '\n') error.pop_back();
  return 0;
}

std::string Printable(std::string_view text) { return printable::Escape(text); }

}  // namespace clienttool
