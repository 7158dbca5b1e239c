// Filling the questionnaire page with the questions of "Questions.Dat".
#include "tools/clients/questionnaire_page.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/cp437.h"
#include "records/subject_record.h"
#include "tools/clients/client_data.h"
#include "tools/clients/clients_tool.h"
#include "tools/clients/new_file.h"

namespace clienttool {
namespace {

// The names stand in the expanded texts as these bytes; the page's script
// puts in the names the client types (3 and 4 in capitals, for "$CP" lines).
constexpr char FirstNameMark = '\x01';
constexpr char LastNameMark = '\x02';
constexpr char FirstNameCapitals = '\x03';
constexpr char LastNameCapitals = '\x04';

// Once expanded, the text no longer shows whether it held "$CP", so raw is searched for it. The
// name marks are picked out before ToUtf8 and stay single bytes. Blanks at both ends are cut, and
// a text of blanks only comes back empty.
std::string PageText(std::string_view raw, const Str80& expanded) {
  const bool capitals = raw.find("$CP") != std::string_view::npos;
  std::string text;
  for (char c : expanded.view()) {
    if (c == FirstNameMark) text += capitals ? FirstNameCapitals : FirstNameMark;
    else if (c == LastNameMark) text += capitals ? LastNameCapitals : LastNameMark;
    else if (c != '\0') text += cp437::ToUtf8(static_cast<std::uint8_t>(c));
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The questions as the one sex's pronouns give them, as a JSON array.
std::string QuestionsJson(const evaluation::QuestionTable& table, char sex) {
  // The record stands in for the client: marks for the names, but a real sex, since the pronouns
  // must be settled here.
  records::SubjectRecord names;
  names.FirstName = std::string_view(&FirstNameMark, 1);
  names.LastName = std::string_view(&LastNameMark, 1);
  names.Sex = std::string_view(&sex, 1);
  std::string json = "[";
  for (int q = 0; q < table.Count; ++q) {
    // ExpandQuestion changes the record it is given, so it works on a copy; the table has to stay
    // raw for PageText and for the run with the other sex.
    evaluation::QuestionRecord expanded = table.Questions[q];
    evaluation::ExpandQuestion(expanded, names);
    const evaluation::QuestionRecord& raw = table.Questions[q];
    json += q ? ",\n" : "\n";
    json.append("{\"prompt\":").append(JsonString(PageText(raw.Prompt.view(), expanded.Prompt)));
    json.append(",\"answers\":[");
    for (int a = 0; a < 4; ++a) {
      if (a) json += ',';
      json.append(JsonString(PageText(raw.Answers[a].Text.view(), expanded.Answers[a].Text)));
    }
    json += "]}";
  }
  return json + "]";
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Six characters and the closing zero take 7 bytes.
    char escaped[8];
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == '<' || byte == '>' || byte == '&') {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      // The whole three-byte sequence is compared, so utf8[i + 2] exists and other characters that
      // begin with the same two bytes, such as dashes, pass through unchanged. Adding 2 here and 1
      // in the loop skips the sequence.
      json += escaped;
    } else if (utf8.substr(i).starts_with("\xE2\x80\xA8") || utf8.substr(i).starts_with("\xE2\x80\xA9")) {
      json += utf8[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      json += static_cast<char>(byte);
    }
  }
  return json + "\"";
}

std::string QuestionnairePage(const Questionnaire& questionnaire, std::string_view ownerName,
                              std::string_view replyTo) {
  // The questions go in twice, once for each sex, because the client's sex is not known when the
  // page is written. Names and reply address pass through JsonString; the fingerprint is a bare
  // number.
  std::string data = "{\"fingerprint\":" + std::to_string(questionnaire.fingerprint) +
                     ",\n\"owner\":" + JsonString(ownerName) + ",\n\"replyTo\":" + JsonString(replyTo) +
                     ",\n\"questions\":{\"M\":" + QuestionsJson(questionnaire.table, 'M') +
                     ",\n\"F\":" + QuestionsJson(questionnaire.table, 'F') + "}}";
  std::string page(QuestionnairePageTemplate);
  constexpr std::string_view Slot = "/*QUESTIONNAIRE*/";
  // The template must contain the slot: without it find gives npos and replace throws
  // std::out_of_range. Only the first one is filled, and the inserted data is not searched again.
  page.replace(page.find(Slot), Slot.size(), data);
  return page;
}

int WriteQuestionnaire(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err) {
  Questionnaire questionnaire;
  if (!LoadQuestionnaire(questionnaire, err)) return ExitUsage;
  // Stays empty when ReadOwner fails, and the page is written all the same.
  std::string owner;  // a page without the owner's name is still a page
  records::SubjectRecord ownerRecord;
  if (ReadOwner(dir, ownerRecord)) owner = FullName(ownerRecord);
  std::string written;
  // WriteNewFile leaves the cause in errno for the message below, and in written the name it took,
  // which may be a numbered one.
  if (!WriteNewFile(command.htmlPath, QuestionnairePage(questionnaire, owner, command.replyTo), written)) {
    err << "pimo-clients: " << Printable(command.htmlPath) << ": cannot write: " << std::strerror(errno) << "\n";
    return ExitUsage;
  }
  out << Printable(written) << "\n";
  return ExitOk;
}

}  // namespace clienttool
