// One row per person: record number, role, first and last name, sex, profile
// code and primary style. Names are Unicode; every CP437 glyph is one column wide.
#include "tools/clients/listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/clients/client_data.h"

namespace clienttool {
namespace {

// The order of the fields is shared by Header, TableHeader, Numeric and MakeRow. A new or moved
// field has to change in all four, or values land under the wrong title and numbers lose their
// alignment or gain JSON quotes.
constexpr std::size_t FieldCount = 7;
using Row = std::array<std::string, FieldCount>;
const Row Header = {"record", "role", "first_name", "last_name", "sex", "profile_code", "style"};
const Row TableHeader = {"#", "ROLE", "FIRST NAME", "LAST NAME", "SEX", "CODE", "STYLE"};
// Numbers line up on the right in the table, and are bare in JSON.
constexpr std::array<bool, FieldCount> Numeric = {true, false, false, false, false, true, false};

// The position in people is the record number, so the list must come in file order with the owner
// at 0.
Row MakeRow(const std::vector<records::SubjectRecord>& people, std::size_t n) {
  const records::SubjectRecord& r = people[n];
  return {std::to_string(n),
          n == 0 ? "owner" : "client",
          Utf8Text(r.FirstName),
          Utf8Text(r.LastName),
          r.Sex.str(),
          std::to_string(r.ProfileCode),
          std::string(StyleName(r.ProfileCode))};
}

void WriteTable(const std::vector<Row>& rows, std::ostream& out) {
  std::array<std::size_t, FieldCount> width{};
  // Widths start from the titles and grow to the widest value, so no row is wider than its column
  // and the subtraction for pad below cannot wrap around. Columns is used rather than size()
  // because the text is UTF-8: "José" has 5 bytes but fills 4 columns.
  for (std::size_t f = 0; f < FieldCount; ++f) width[f] = Columns(TableHeader[f]);
  for (const Row& row : rows)
    for (std::size_t f = 0; f < FieldCount; ++f) width[f] = std::max(width[f], Columns(row[f]));
  auto writeRow = [&](const Row& row) {
    std::string line;
    for (std::size_t f = 0; f < FieldCount; ++f) {
      std::string pad(width[f] - Columns(row[f]), ' ');
      line += Numeric[f] ? pad + row[f] : row[f] + pad;
      if (f + 1 < FieldCount) line += "  ";
    }
    // Cuts the padding behind the last field. For a line of blanks only, npos + 1 is 0 and the
    // whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  };
  writeRow(TableHeader);
  for (const Row& row : rows) writeRow(row);
}

// A text field that a spreadsheet would take for a formula (OWASP's list of
// first characters) is quoted with an apostrophe in front, so that it stays text.
bool LooksLikeFormula(const std::string& text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Returns the field bare where it can. A numeric field is never treated as a formula, so a leading
// minus stays part of the number. The text =1+1 becomes "'=1+1", and a"b becomes "a""b". A leading
// blank is quoted too, as some readers would trim it.
std::string CsvField(const std::string& text, bool numeric) {
  const bool formula = !numeric && LooksLikeFormula(text);
  bool quoted = formula || text.find_first_of(",\"\r\n") != std::string::npos || (!text.empty() && text.front() == ' ');
  if (!quoted) return text;
  std::string out = formula ? "\"'" : "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void WriteCsv(const std::vector<Row>& rows, std::ostream& out) {
  auto writeRow = [&](const Row& row) {
    for (std::size_t f = 0; f < FieldCount; ++f) out << (f ? "," : "") << CsvField(row[f], Numeric[f]);
    out << "\r\n";
  };
  writeRow(Header);
  for (const Row& row : rows) writeRow(row);
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass the test for
    // control characters below; as unsigned they are copied unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Separators go in front of each object and field but the first, so none is left trailing. An
// empty list still gives a valid empty array.
void WriteJson(const std::vector<Row>& rows, std::ostream& out) {
  out << "[";
  for (std::size_t n = 0; n < rows.size(); ++n) {
    out << (n ? ",\n  {" : "\n  {");
    for (std::size_t f = 0; f < FieldCount; ++f) {
      out << (f ? ", " : "") << JsonString(Header[f]) << ": " << (Numeric[f] ? rows[n][f] : JsonString(rows[n][f]));
    }
    out << "}";
  }
  out << "\n]\n";
}

}  // namespace

void ListClients(const std::vector<records::SubjectRecord>& people, ListFormat format, std::ostream& out) {
  std::vector<Row> rows;
  for (std::size_t n = 0; n < people.size(); ++n) rows.push_back(MakeRow(people, n));
  // No default case, so that compilers can warn when a new ListFormat has no writer here.
  switch (format) {
    case ListFormat::Table: WriteTable(rows, out); break;
    case ListFormat::Csv: WriteCsv(rows, out); break;
    case ListFormat::Json: WriteJson(rows, out); break;
  }
}

}  // namespace clienttool
