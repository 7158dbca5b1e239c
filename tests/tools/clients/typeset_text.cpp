/*
 * Reduces report lines and the text that pdftotext reads from a PDF to the same form, a flat list
 * of lower-case words, so that line breaks and the case of headings don't count when the two are
 * compared. The PDF's side first loses its running headers, date, page footers and title, and is
 * then split at white space.
 */
#include "tests/tools/clients/typeset_text.h"

#include <sstream>

#include "tests/tools/clients/run_tool.h"

namespace typesettest {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void Erase(std::string& text, const std::string& what) {
  // Each search starts again at the front, so what must not be empty or the loop would not end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

}  // namespace

std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(Lower(word));
  }
  return words;
}

std::vector<std::string> DocumentWords(const std::string& pdfPath, const std::string& client, const std::string& owner,
                                       const std::string& date) {
  std::string text = tooltest::CommandOutput("pdftotext -enc UTF-8 " + tooltest::Quote(pdfPath) + " -");
  // The longest phrase goes first: with the date already erased it would no longer match.
  Erase(text, "Personal Inner Motivational Objectives \u00b7 for " + owner + " \u00b7 " + date);
  Erase(text, client + " \u00b7 for " + owner);
  Erase(text, date);
  for (int page = 1; page < 100; ++page) {
    for (int count = page; count < 100; ++count)
      Erase(text, "Page " + std::to_string(page) + " of " + std::to_string(count) + "\n");
  }
  // The title: the client's name once, before the first heading.
  std::size_t title = text.find(client);
  if (title != std::string::npos) text.erase(title, client.size());
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(Lower(word));
  return words;
}

}  // namespace typesettest
