// Prompts, boxes and string operations, driven by key scripts on the page.
#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "screen/keys.h"
#include "screen/prompts.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"

namespace {

using screen::AskChoice;
using screen::EditField;

// Feeds scripted keys to the prompts and checks the characters, colours and cursor they leave on
// the emulated page. A test queues its keys first and then calls the prompt, which reads them as
// if typed. When the script runs dry the wait throws KeysExhausted, and several tests leave out
// the final Enter on purpose to inspect a half-finished entry. The string tests need no screen,
// while the console tests at the end start a headless one themselves.
const std::string Block(1, static_cast<char>(219));

class Prompts : public headless::ScreenTest {};

TEST_F(Prompts, CenterAtLeavesTheExtraColumnOnTheRight) {
  console::CurrentAttr = 30;
  // The start column is 40 minus half the length, rounded down: 38 characters start at 40 - 19 =
  // 21 and end at 58, so column 59 must still be blank.
  screen::CenterAt(std::string(38, 'a'), 2);
  EXPECT_TRUE(page::Shows(21, 2, 30, std::string(38, 'a')));
  EXPECT_EQ(page::At(59, 2).ch, ' ');
  screen::CenterAt("x", 3);
  EXPECT_TRUE(page::Shows(40, 3, 30, "x"));
  screen::CenterAt("fourteen chars", 4);
  EXPECT_TRUE(page::Shows(33, 4, 30, "fourteen chars"));
}

TEST_F(Prompts, ParkCursorHidesTheCursorBelowTheScreen) {
  console::ConsoleGoto(10, 10);
  screen::ParkCursor();
  // The visible screen has 25 rows, so a cursor in row 26 is not seen.
  EXPECT_EQ(page::HardwareCursor().row, 26);
  EXPECT_EQ(page::HardwareCursor().col, 1);
}

TEST_F(Prompts, ShadowBoxPaintsTheBoxAndItsShadow) {
  // The shadow is the box moved by two columns and one row, covering columns 17 to 67 and rows 10
  // to 16, with the box itself on top.
  screen::ShadowBox(15, 9, 65, 15);
  EXPECT_TRUE(page::Blank(15, 9, 65, 15, 51));
  EXPECT_TRUE(page::Blank(66, 10, 67, 16, 0));
  EXPECT_TRUE(page::Blank(17, 16, 65, 16, 0));
  EXPECT_EQ(page::At(16, 16).attr, 7);  // the shadow starts two columns in
  EXPECT_EQ(page::At(66, 9).attr, 7);   // and one row down
  // The colour left behind matters to the text written next: 63 is 3 * 16 + 15, the same
  // background 3 as the box's 51 but with a bright foreground.
  EXPECT_EQ(console::CurrentAttr, 63);
}

struct ChoiceCase {
  const char* name;
  std::string keys;
  std::string allowed;
  char result;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class AskChoiceCases : public Prompts, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AskChoiceCases, AcceptsOneAllowedKeyConfirmedByEnter) {
  const ChoiceCase& c = GetParam();
  screen::test_seam::Type(c.keys);
  EXPECT_EQ(AskChoice(58, 12, 48, c.allowed), c.result);
  // Nothing may be left over, which shows that the prompt read the whole script and returned only
  // at the last Enter.
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  // The blank after the letter shows that the input block was erased on return.
  EXPECT_TRUE(page::Shows(58, 12, 48, std::string(1, c.result) + " "));
}

// In "\rxq\rn\r" both early Enters come while no letter is accepted, so they do nothing. The
// extended key needs an explicit length of 3 because its first byte is zero, and the literal is
// split because "\01" would be read as one octal escape.
INSTANTIATE_TEST_SUITE_P(Keys, AskChoiceCases,
                         ::testing::Values(ChoiceCase{"SmallLetterTurnsCapital", "y\r", "YN", 'Y'},
                                           ChoiceCase{"OtherKeysAndEarlyEnterIgnored", "\rxq\rn\r", "YN", 'N'},
                                           ChoiceCase{"BackspaceAllowsANewChoice", "Y\bN\r", "YN", 'N'},
                                           ChoiceCase{"SecondLetterIgnored", "YN\r", "YN", 'Y'},
                                           // Alt+N arrives as 0 and scan code 49, which is the digit 1.
                                           ChoiceCase{"ExtendedKeyIsTwoKeys",
                                                      std::string("\0"
                                                                  "1\r",
                                                                  3),
                                                      "12345E", '1'},
                                           ChoiceCase{"MenuLetter", "e\r", "12345E", 'E'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prompts, AskChoiceMovesItsBlockAndCursor) {
  // Without an Enter the prompt is still waiting when the keys run out, so the page shows it in
  // mid-entry.
  screen::test_seam::Type("y");
  EXPECT_THROW(AskChoice(58, 12, 48, "YN"), screen::test_seam::KeysExhausted);
  // After the letter the block stands in the next column with the cursor on it.
  EXPECT_TRUE(page::Shows(58, 12, 48, "Y" + Block));
  EXPECT_EQ(page::HardwareCursor().col, 59);
  EXPECT_EQ(page::HardwareCursor().row, 12);
  screen::test_seam::Type("y\b");
  EXPECT_THROW(AskChoice(58, 12, 48, "YN"), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(58, 12, 48, Block + " "));
  EXPECT_EQ(page::HardwareCursor().col, 58);
}

TEST_F(Prompts, AskSendToPrinterDrawsItsQuestion) {
  screen::test_seam::Type("n\r");
  EXPECT_EQ(screen::AskSendToPrinter(), 'N');
  // The question takes 34 columns, 23 to 56, which leaves one blank before the answer cell in
  // column 58.
  EXPECT_TRUE(page::Shows(23, 12, 63, "Send Report To Printer ( Y / N ) :"));
  EXPECT_TRUE(page::Blank(1, 1, 80, 8, 31));
  EXPECT_EQ(page::At(58, 12).attr, 48);
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

struct FieldCase {
  const char* name;
  std::string keys;
  int maxLen;
  bool sexOnly;
  std::string result;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class EditFieldCases : public Prompts, public ::testing::WithParamInterface<FieldCase> {};

// The text starts in column 39. Fifteen letters reach column 53, so the blank checked after them
// lies in column 54.
TEST_P(EditFieldCases, TakesLettersWithTheCaseRule) {
  const FieldCase& c = GetParam();
  screen::test_seam::Type(c.keys);
  EXPECT_EQ(EditField(13, c.maxLen, c.sexOnly).str(), c.result);
  EXPECT_EQ(screen::test_seam::Remaining(), 0u);
  EXPECT_TRUE(page::Shows(39, 13, 48, c.result + " "));
}

// An extended key arrives as a zero byte followed by its scan code; the zero is added with an
// explicit count because a C string would end there.
std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Scan codes 72, 80, 75 and 77 are the ASCII letters H, P, K and M, and the case rule turns them
// into "Hpkm". For the same reason the right arrow answers M in the sex field.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldCases,
    ::testing::Values(
        FieldCase{"SmallLetters", "aBC\r", 15, false, "Abc"}, FieldCase{"Capitals", "SMITH\r", 15, false, "Smith"},
        FieldCase{"EnterOnEmptyIgnored", "\r\rx\r", 15, false, "X"},
        FieldCase{"NoDigitsBlanksOrPunctuation", "o'n e-1l\r", 15, false, "Onel"},
        FieldCase{"SixteenthLetterIgnored", std::string(16, 'q') + "\r", 15, false, "Q" + std::string(14, 'q')},
        FieldCase{"BackspaceThenEnter", std::string(15, 'w') + "\b\r", 15, false, "W" + std::string(13, 'w')},
        // Arrow and editing keys type their scan codes as letters.
        FieldCase{"ArrowsTypeLetters", Ext(72) + Ext(80) + Ext(75) + Ext(77) + "\r", 15, false, "Hpkm"},
        FieldCase{"SexSmallF", "xf\r", 1, true, "F"}, FieldCase{"SexOneLetterOnly", "mf\r", 1, true, "M"},
        FieldCase{"SexRightArrowIsM", Ext(77) + "\r", 1, true, "M"}, FieldCase{"SexBackspace", "m\bf\r", 1, true, "F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prompts, EditFieldBlanksFifteenCellsFromColumn38) {
  // The marks fill columns 36 to 55, so the first cell left of the field and the first one right
  // of it can be seen to survive.
  screen::WriteAt(36, 13, 7, std::string(20, '#'));
  screen::test_seam::Type("a");
  EXPECT_THROW(EditField(13, 15, false), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(38, 13, 48, " A" + Block + std::string(12, ' ')));
  EXPECT_EQ(page::At(37, 13).ch, '#');
  EXPECT_EQ(page::At(53, 13).ch, '#');
  EXPECT_EQ(page::HardwareCursor().col, 40);
}

// The width is a minimum: 123 in width 2 keeps its three digits, and the sign of -5 counts towards
// width 3.
TEST(StringOperations, IntToTextPadsOnTheLeftAndNeverCuts) {
  struct {
    long value;
    int width;
    const char* text;
  } cases[] = {{7, 1, "7"}, {7, 3, "  7"}, {123, 2, "123"}, {-5, 3, " -5"}, {0, 0, "0"}};
  for (auto& c : cases) EXPECT_EQ(screen::IntToText(c.value, c.width).str(), c.text) << c.value;
}

TEST(StringOperations, TrimRightRemovesOnlyTrailingBlanks) {
  struct {
    std::string in;
    std::string out;
  } cases[] = {{"Abc" + std::string(12, ' '), "Abc"}, {"", ""}, {"a b", "a b"}, {"   ", ""}, {"a\t", "a\t"}};
  // The tab case shows that only the blank character is removed, not other white space.
  for (auto& c : cases) EXPECT_EQ(screen::TrimRight(c.in).str(), c.out) << c.in;
}

// The fill text repeats and may stop partway: "ab" in width 5 gives "ababa".
TEST(StringOperations, PadRightFillsOrCutsToTheWidth) {
  struct {
    std::string text;
    std::string fill;
    int width;
    std::string out;
  } cases[] = {{"Abc", " ", 15, "Abc" + std::string(12, ' ')},
               {std::string(20, 'z'), " ", 15, std::string(15, 'z')},
               {"", "ab", 5, "ababa"},
               {"x", ".", 1, "x"}};
  for (auto& c : cases) EXPECT_EQ(screen::PadRight(c.text, c.fill, c.width).str(), c.out) << c.text;
}

TEST(Strings, AssignmentCutsToTheDeclaredMaximum) {
  Str15 name(std::string(20, 'n'));
  EXPECT_EQ(name.size(), 15u);
  Str<1> one("MF");
  EXPECT_EQ(one.str(), "M");
  Str80 line = Str255(std::string(100, 'l'));
  EXPECT_EQ(line.size(), 80u);
  Str255 joined = Str15("Ab") + " " + Str15("Cd");
  EXPECT_EQ(joined.str(), "Ab Cd");
  Str255 big(std::string(300, 'b'));
  EXPECT_EQ(big.size(), 255u);
  // Appending to a full string drops the added text and keeps the length at 255.
  big += "more";
  EXPECT_EQ(big.size(), 255u);
}

TEST(KeyScript, AnEmptyScriptFailsTheWaitInsteadOfHanging) {
  screen::test_seam::StartHeadless(3);
  screen::test_seam::Type("a");
  EXPECT_TRUE(console::KeyWaiting());
  EXPECT_EQ(console::GetKey(), 'a');
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_THROW(console::GetKey(), screen::test_seam::KeysExhausted);
  console::WaitMs(15);
  console::WaitMs(100);
  // The clock must equal the exact sum of both waits, 15 + 100, so reading keys adds nothing to
  // it.
  EXPECT_EQ(screen::test_seam::ClockMs(), 115u);
}

TEST(Console, ClearFillsTheWindowDownToTheHiddenRowAndHomesTheCursor) {
  headless::StartScreen();
  console::CurrentAttr = 30;
  console::ConsoleGoto(5, 5);
  console::ConsoleClear();
  EXPECT_TRUE(page::Blank(1, 1, 80, 25, 30));
  // A 4096-byte page holds 2048 cells of two bytes; 25 rows of 80 use 2000, which leaves 48 for
  // row 26.
  EXPECT_TRUE(page::Blank(1, 26, 48, 26, 30));  // as much of row 26 as the page holds
  EXPECT_EQ(page::HardwareCursor().col, 1);
  EXPECT_EQ(page::HardwareCursor().row, 1);
  console::ConsoleGoto(1, 25);
  // A different colour from the one used for the full clear lets row 25 be told apart from the
  // untouched row 24.
  console::CurrentAttr = 31;
  console::ConsoleClearEol();
  EXPECT_TRUE(page::Blank(1, 25, 80, 25, 31));
  EXPECT_TRUE(page::Blank(1, 24, 80, 24, 30));
}

TEST(Console, WriteLineWritesAtTheCursorAndMovesToTheNextRow) {
  headless::StartScreen();
  console::ConsoleClear();
  console::WriteLine("first");
  console::WriteLine("");
  // The bell character rings without taking a cell, so the cursor stops in column 6, right after
  // the five letters.
  console::Write("third\a");
  EXPECT_TRUE(page::Shows(1, 1, 7, "first"));
  EXPECT_TRUE(page::Shows(1, 3, 7, "third "));
  EXPECT_EQ(screen::test_seam::Bells(), 1u);
  EXPECT_EQ(page::HardwareCursor().col, 6);
}

}  // namespace
