// Reading a typeset report back: the words of its text in reading order,
// without the running header, the title lines and the page footers.
#pragma once
#include <string>
#include <vector>

namespace typesettest {

// The words of the report lines (lower case), from the first line on.
std::vector<std::string> Words(const std::vector<std::string>& lines);
// The words of the PDF's text as pdftotext reads it, the page furniture of a
// report on client for owner dated date left out.
std::vector<std::string> DocumentWords(const std::string& pdfPath, const std::string& client, const std::string& owner,
                                       const std::string& date);

}  // namespace typesettest
