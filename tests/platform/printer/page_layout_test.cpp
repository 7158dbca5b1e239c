// The line printer emulation: byte streams and the pages they print.
#include <gtest/gtest.h>

#include <string>

#include "platform/printer/page_layout.h"

namespace {

using printer_port::LayOutPages;
using printer_port::PageLines;

// Each expected page lists its first lines; the rest of its 66 lines are empty.
struct LayoutCase {
  const char* name;
  // May hold zero bytes, so a case with one passes an explicit length; a plain literal would end
  // at the first zero byte.
  std::string bytes;
  // An empty list means no page at all, while one empty inner list means a single page of blank
  // lines.
  std::vector<std::vector<std::string>> pages;
};

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string LineText(int i) { return std::string(1, 'L').append(std::to_string(i)); }

std::string Lines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out.append(LineText(i)).append("\r\n");
  return out;
}

std::vector<std::string> NumberedLines(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(LineText(i));
  return out;
}

const std::vector<LayoutCase> Cases = {
    {"CrLfLines", "AB\r\nCD\r\n", {{"AB", "CD"}}},
    {"EmptyLinesKeepTheirPlace", "\r\n\r\nThird\r\n", {{"", "", "Third"}}},
    {"CarriageReturnPrintsOverFromColumnOne", "ABC\rX\r\n", {{"XBC"}}},
    {"BlankPrintsNothingOverACharacter", "ABC\r  D\r\n", {{"ABD"}}},
    {"LineFeedAloneKeepsTheColumn", "AB\nCD", {{"AB", "  CD"}}},
    {"FormFeedStartsANewPage", "one\r\n\ftwo\r\n", {{"one"}, {"two"}}},
    {"FormFeedThenCrLfStartsOnLineTwo", "one\f\r\ntwo\r\n", {{"one"}, {"", "two"}}},
    {"FormFeedReturnsTheCarriage", "abc\fX", {{"abc"}, {"X"}}},
    {"EightyColumnsWrapWithoutLineEnd", Repeat('x', 80) + "y\r\n", {{Repeat('x', 80), "y"}}},
    {"EightyColumnsThenCrLfLeaveABlankLine", Repeat('x', 80) + "\r\nz", {{Repeat('x', 80), "", "z"}}},
    {"LongLineWrapsAtColumnEighty", Repeat('a', 79) + "bc", {{Repeat('a', 79) + "b", "c"}}},
    {"LineSixtySevenIsOnTheNextPage", Lines(67), {NumberedLines(1, 66), {"L67"}}},
    {"Cp437BytesPrintAsThemselves", "\xC9\xCD\xBB \xB1\xB1 \xDB\x82\r\n", {{"\xC9\xCD\xBB \xB1\xB1 \xDB\x82"}}},
    {"ControlBytesPrintNothing",
     std::string("A\0B\x07"
                 "C\x1B\x7F"
                 "D",
                 8),
     {{"ABCD"}}},
    {"TabToNextEighthColumn", "a\tb\r\n", {{"a       b"}}},
    {"EmptyStreamHasNoPage", "", {}},
    {"OnlyLineFeedsHaveNoPage", "\r\n\r\n ", {}},
    {"TrailingFormFeedAddsNoPage", "a\r\n\f\r\n", {{"a"}}},
    {"FormFeedAloneEjectsABlankSheet", "\f", {{}}},
};

// GoogleTest finds this through the argument's namespace and shows the name instead of the
// struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, PrintsTheExpectedPages) {
  const LayoutCase& c = GetParam();
  auto pages = LayOutPages(c.bytes);
  // Ends the test on a different count, since the loop indexes both lists with the same number.
  ASSERT_EQ(pages.size(), c.pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> expected = c.pages[p];
    // Pads the listed lines with empty ones to a full page, so a character printed on an unlisted
    // line fails the comparison.
    expected.resize(printer_port::PageLineCount);
    EXPECT_EQ(PageLines(pages[p]), expected) << "page " << p + 1;
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, LayoutTable, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
