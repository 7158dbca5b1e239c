// Checks on the lines of text files: lengths, control characters, template
// codes; and the three files of the printed header and BILLBOARD's screens.
#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "report/template_codes.h"
#include "tools/check/checks.h"

namespace check {
namespace {

// Two hex digits with the prefix make four characters, so the buffer has room to spare: byte 26
// gives "0x1A".
std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// A tab (9) counts as a control character here, while bytes of 128 and up pass as text.
bool IsControl(unsigned char byte) { return byte < 32 || byte == 127; }

// Only blanks are passed over, so an empty line holds no text but a line with a lone tab does.
bool HoldsText(const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; }

// The first line from `from` (counting from 1) that holds text; 0 for none.
int FirstTextLineFrom(const Text& text, int from) {
  for (int i = from; i <= static_cast<int>(text.lines.size()); ++i)
    if (HoldsText(text.lines[i - 1])) return i;
  return 0;
}

// BILLBOARD shows its lines as they stand: a code there is a slip.
void CheckUnfilledCodes(const std::string& file, const Text& text, Problems& problems) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string& line = text.lines[i];
    // The search goes on one character after the dollar sign, not after the code, so a dollar sign
    // right behind another one is looked at too.
    for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
      std::string_view rest = std::string_view(line).substr(at);
      if (!report::StartsTemplateCode(rest)) continue;
      // Codes that begin with "$CS" are quoted with four characters, the others with three.
      std::size_t length = rest.starts_with("$CS") ? 4 : 3;
      Add(problems, file, static_cast<int>(i) + 1,
          "template code \"" + std::string(rest.substr(0, length)) + "\" at column " + std::to_string(at + 1) +
              " is shown as written; BILLBOARD fills in no codes");
    }
  }
}

}  // namespace

void Add(Problems& problems, const std::string& file, int line, std::string message) {
  problems.push_back({file, line, std::move(message)});
}

void AddWarning(Problems& problems, const std::string& file, int line, std::string message) {
  problems.push_back({file, line, std::move(message), true});
}

// Reports at most one problem, with a read error taking precedence over absence. The file is
// returned in each case, so a caller must test `present` before it uses the bytes. The note about
// a cut file is given only under the general limit MaxFileBytes; a caller that passes another
// limit gets no message about the size and has to judge it by itself.
DataFile NeedFile(const std::filesystem::path& dir, const std::string& name, std::string_view whenMissing,
                  Problems& problems, std::size_t maxBytes) {
  DataFile file = ReadDataFile(dir, name, maxBytes);
  if (!file.error.empty()) Add(problems, name, 0, "cannot be read: " + file.error);
  else if (!file.present) Add(problems, name, 0, "missing: " + std::string(whenMissing));
  else if (file.size > maxBytes && maxBytes == MaxFileBytes)
    Add(problems, name, 0,
        std::to_string(file.size) + " bytes; only the first " + std::to_string(maxBytes) + " are checked");
  return file;
}

void CheckLines(const std::string& file, const Text& text, std::size_t maxLength, std::string_view cutNote,
                Problems& problems) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string& line = text.lines[i];
    const int number = static_cast<int>(i) + 1;
    if (line.size() > maxLength)
      Add(problems, file, number, "line of " + std::to_string(line.size()) + " characters; " + std::string(cutNote));
    // One message covers all control characters of a line: the first is named with its column, the
    // rest are only counted. Three of them give "(and 2 more in this line)".
    int controls = 0;
    std::size_t first = 0;
    // `controls++ == 0` holds only at the first hit, so `first` keeps that position while the
    // count goes on.
    for (std::size_t k = 0; k < line.size(); ++k)
      if (IsControl(static_cast<unsigned char>(line[k])) && controls++ == 0) first = k;
    if (controls > 0) {
      std::string message = "control character " + Hex(static_cast<unsigned char>(line[first])) + " at column " +
                            std::to_string(first + 1);
      if (controls > 1) message += " (and " + std::to_string(controls - 1) + " more in this line)";
      Add(problems, file, number, message);
    }
  }
  // Ctrl-Z has its own message because it ends the text rather than standing in a line; a
  // ctrlZLine of 0 means there was none.
  if (text.ctrlZLine > 0)
    Add(problems, file, text.ctrlZLine,
        "control character 0x1A (Ctrl-Z) at column " + std::to_string(text.ctrlZColumn) +
            " ends the text; nothing after it is read");
}

void CheckTemplateCodes(const std::string& file, const Text& text, Problems& problems) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string& line = text.lines[i];
    for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
      // The reverse of CheckUnfilledCodes: here a dollar sign is a problem when it does not begin
      // a known code. Up to four characters are quoted, fewer at the line's end.
      if (report::StartsTemplateCode(std::string_view(line).substr(at))) continue;
      Add(problems, file, static_cast<int>(i) + 1,
          "unknown template code \"" + Shown(line.substr(at, 4)) + "\" at column " + std::to_string(at + 1));
    }
  }
}

// Both names have 15 letters, the most that a name may have, so a line expanded with this record
// shows how wide names can make it.
records::SubjectRecord LongNamed(const char* sex, int profileCode) {
  return records::MakeRecord("Wwwwwwwwwwwwwww", "Wwwwwwwwwwwwwww", sex, profileCode);
}

void CheckHeaderFile(const std::filesystem::path& dir, Problems& problems) {
  const std::string name = "Header.Dat";
  DataFile file = NeedFile(dir, name, "printing a report ends with a run-time error", problems);
  // NeedFile has already reported the missing file, so there is nothing to add.
  if (!file.present) return;
  Text text = SplitText(file.bytes);
  CheckLines(name, text, 80, "only the first 80 are read", problems);
  CheckTemplateCodes(name, text, problems);
  // Blank lines after the third are accepted; only the first one with text is reported.
  if (int extra = FirstTextLineFrom(text, 4)) Add(problems, name, extra, "only the first three lines are read");
  // The page number takes the columns after 72 of the first header line.
  if (!text.lines.empty()) {
    // The line is expanded once for each sex, since a code's text may differ in length between
    // them, and the wider result counts. Trailing blanks are trimmed first because they print
    // nothing. A result of exactly 72 columns passes; 75 is reported.
    int widest = 0;
    for (const char* sex : {"M", "F"}) {
      records::SubjectRecord subject = LongNamed(sex, 0);
      Str80 line(std::string_view(text.lines[0]).substr(0, 80));
      report::ExpandCodes(line, subject, subject, 40, report::PronounsOf::Subject1);
      widest = std::max(widest, static_cast<int>(strings::TrimRight(line).size()));
    }
    if (widest > 72)
      Add(problems, name, 1,
          "printed only up to column 72, but with 15-letter names it reaches column " + std::to_string(widest));
  }
}

void CheckScreenFile(const std::filesystem::path& dir, Problems& problems) {
  const std::string name = "Screen.Dat";
  DataFile file = NeedFile(dir, name, "BILLBOARD ends with a run-time error", problems);
  if (!file.present) return;
  Text text = SplitText(file.bytes);
  CheckLines(name, text, 80, "only the first 80 are shown", problems);
  CheckUnfilledCodes(name, text, problems);
  // A file without lines lacks both titles, a file with one line only the second.
  if (text.lines.size() < 2) Add(problems, name, 0, text.lines.empty() ? "no title lines" : "no second title line");
  if (int extra = FirstTextLineFrom(text, 8))
    Add(problems, name, extra, "only the first seven lines are read (two titles and five lines)");
}

void CheckInformFile(const std::filesystem::path& dir, Problems& problems) {
  const std::string name = "Inform.Dat";
  // The same text serves a missing file and one without text, as both lead to the same screen.
  const char* shownInstead = "BILLBOARD shows \"Loading!  Please Wait...\" instead of the information screen";
  DataFile file = NeedFile(dir, name, shownInstead, problems);
  if (!file.present) return;
  Text text = SplitText(file.bytes);
  CheckLines(name, text, 70, "only the first 70 are shown", problems);
  CheckUnfilledCodes(name, text, problems);
  // A file of blank lines counts as having no text, just like an empty one.
  if (FirstTextLineFrom(text, 1) == 0) Add(problems, name, 0, std::string("no text: ") + shownInstead);
  if (int extra = FirstTextLineFrom(text, 19)) Add(problems, name, extra, "only the first 18 lines are shown");
}

}  // namespace check
