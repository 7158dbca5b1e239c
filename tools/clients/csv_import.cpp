// Reading a form tool's CSV export into answered clients.
#include "tools/clients/csv_import.h"

#include <fstream>
#include <sstream>

#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"

namespace clienttool {
namespace {

// The UTF-8 form of U+FEFF. SplitCsv drops it first; left in, it would join the first field, and a
// quote right behind it would no longer open a quoted field.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Narrows the view instead of copying, so the result points into the caller's text and must not
// outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The delimiter of the first line: the one of ';' and ',' that stands more
// often outside quotes.
char FindDelimiter(std::string_view text) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice and leaves it as it was, so escaped quotes need no
    // case of their own.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  // A tie goes to the comma, also 0 to 0 in a file of one column. "Ann;Doe;F;1,2" has three
  // semicolons against one comma and gives ';'.
  return semicolons > commas ? ';' : ',';
}

// Sets sex only on success. ImportClients also uses the failure to recognise a header row.
bool ParseSex(std::string_view text, char& sex) {
  const std::string lower = Lowered(Trimmed(text));
  if (lower == "m" || lower == "male") sex = 'M';
  else if (lower == "f" || lower == "female") sex = 'F';
  else return false;
  return true;
}

// 1-4 or A-D (either case).
int ParseAnswer(std::string_view text) {
  text = Trimmed(text);
  // "12" and an empty field both give 0, which ClientOfRow takes as no answer. "c" gives 'c' - 'a'
  // + 1 = 3.
  if (text.size() != 1) return 0;
  char c = text[0];
  if (c >= '1' && c <= '4') return c - '0';
  if (c >= 'a' && c <= 'd') return c - 'a' + 1;
  if (c >= 'A' && c <= 'D') return c - 'A' + 1;
  return 0;
}

bool ReadWhole(const std::string& path, std::string& text, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read it";
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

// One pass over the bytes with two states, inside and outside quotes. UTF-8 needs no decoding,
// since quotes, delimiters and line ends never occur inside a longer character.
bool SplitCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& why) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  const char delimiter = FindDelimiter(text);
  rows.clear();
  CsvRow row{1, {}};
  std::string field;
  // fieldStarted turns true at an opening quote or at the first byte that is neither blank nor
  // tab. Only before that does a quote open a quoted field; later ones are plain text.
  bool quoted = false, fieldStarted = false;
  int line = 1;
  auto endField = [&] {
    row.fields.push_back(field);
    field.clear();
    fieldStarted = false;
  };
  auto endRow = [&] {
    endField();
    // An empty line yields one blank field and is dropped, while a line with even one delimiter
    // stays a row.
    bool blank = row.fields.size() == 1 && Trimmed(row.fields[0]).empty();
    if (!blank) rows.push_back(row);
    // line has already moved past the break, so the new row gets the number of the line it starts
    // on.
    row = CsvRow{line, {}};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Two quotes inside quotes stand for one. The pair must be tested before the closing quote,
      // or its first half would end the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == delimiter) {
      endField();
    } else if (c == '\r' || c == '\n') {
      // CR LF is one break; without the skip each such line would count twice.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRow();
    } else {
      field += c;
      if (c != ' ' && c != '\t') fieldStarted = true;
    }
  }
  if (quoted) {
    why = "a quoted field that starts on line " + std::to_string(row.line) + " never ends";
    return false;
  }
  // A last line without a line break is still open here. After a final break both are empty and no
  // row is added.
  if (!field.empty() || !row.fields.empty()) endRow();
  return true;
}

// Fills client as the checks pass, so after false it may be half filled and has to be thrown away,
// as ImportClients does.
bool ClientOfRow(const CsvRow& row, int questions, AnsweredClient& client, std::string& why) {
  // Spare blank fields at the end are dropped from a copy: with 10 questions, 15 fields whose last
  // two are blank shrink to 13 and pass.
  std::vector<std::string> fields = row.fields;
  while (fields.size() > static_cast<std::size_t>(3 + questions) && Trimmed(fields.back()).empty()) fields.pop_back();
  if (fields.size() != static_cast<std::size_t>(3 + questions)) {
    why = std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
          "; a row has first name, last name, sex and " + std::to_string(questions) + " answers";
    return false;
  }
  if (!FormName(Trimmed(fields[0]), client.first, why) || !FormName(Trimmed(fields[1]), client.last, why)) return false;
  if (!ParseSex(fields[2], client.sex)) {
    why = "the sex is \"" + Printable(fields[2]) + "\", not M or F";
    return false;
  }
  client.answers.fill(0);
  for (int q = 0; q < questions; ++q) {
    const std::string& text = fields[static_cast<std::size_t>(3 + q)];
    const int answer = ParseAnswer(text);
    if (answer == 0) {
      why = "answer " + std::to_string(q + 1) + " is \"" + Printable(text) + "\", not 1-4 or A-D";
      return false;
    }
    client.answers[static_cast<std::size_t>(q)] = answer;
  }
  client.source = "line " + std::to_string(row.line);
  return true;
}

int ImportClients(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::string shown = Printable(command.csvPath);
  std::string text, why;
  if (!ReadWhole(command.csvPath, text, why)) {
    err << "pimo-clients: " << shown << ": " << why << "; nothing was imported\n";
    return ExitUsage;
  }
  Questionnaire questionnaire;
  if (!LoadQuestionnaire(questionnaire, err)) return ExitUsage;
  std::vector<CsvRow> rows;
  if (!SplitCsv(text, rows, why)) {
    err << "pimo-clients: " << shown << ": " << why << "; nothing was imported\n";
    return ExitProblems;
  }
  // sex only gives ParseSex a place to write. A first row of fewer than three fields is no header;
  // it stays and is reported as bad.
  char sex = 0;
  if (!rows.empty() && rows[0].fields.size() > 2 && !ParseSex(rows[0].fields[2], sex)) rows.erase(rows.begin());

  std::vector<AnsweredClient> clients;
  int bad = 0;
  // Rows go on being checked after a bad one, so a single run reports them all.
  for (const CsvRow& row : rows) {
    AnsweredClient client;
    if (ClientOfRow(row, questionnaire.table.Count, client, why)) {
      clients.push_back(client);
      continue;
    }
    ++bad;
    err << "pimo-clients: " << shown << " line " << row.line << ": " << why << "\n";
  }
  if (bad > 0 && !command.skipBad) {
    err << "pimo-clients: " << bad << (bad == 1 ? " bad row" : " bad rows")
        << "; nothing was imported (--skip-bad imports the good ones)\n";
    return ExitProblems;
  }
  // Also reached when --skip-bad has left nothing to import.
  if (clients.empty()) {
    err << "pimo-clients: " << shown << " holds no clients; nothing was imported\n";
    return ExitProblems;
  }
  int saved = SaveAnsweredClients(clients, questionnaire, dir, "nothing was imported", out, err);
  if (saved == ExitOk && bad > 0) out << bad << (bad == 1 ? " bad row was" : " bad rows were") << " skipped\n";
  return saved;
}

}  // namespace clienttool
