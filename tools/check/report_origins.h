// Where the words of a composed report come from: the fragment file and line
// of every word and of every page-break mark, so that a warning on the report
// can name the text to edit.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/check/checks.h"

namespace check {

struct Source {
  std::string file;
  int line = 0;
};

// "FILE:LINE".
std::string Where(const Source& source);

std::vector<std::string> SplitWords(std::string_view line);

// The report's words and page-break marks in order, each with its source. The
// re-break moves words between lines but keeps their order.
struct Origins {
  std::vector<Source> words;
  std::vector<Source> marks;
};

Origins FindOrigins(const ComposedPair& pair);

// The source of word or mark `index`; the owner's fragment where there is none.
Source OriginOf(const std::vector<Source>& origins, std::size_t index, const ComposedPair& pair);

// A word as it counts for likeness: lower case, without the punctuation around it.
std::string Normalised(std::string_view word);
// Whether a word ends a sentence: a full stop, a question or exclamation mark,
// also inside closing quotes or brackets.
bool EndsSentence(std::string_view word);

// " (report for owner code N and client code M)", for a warning's end.
std::string InReport(const ComposedPair& pair);

}  // namespace check
