// Line output with the scripted printer: the 80-character rule, the error box
// with its state texts and hints, busy printers, refused writes and ESC.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/printer/test_seam.h"
#include "printing/printer_lines.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "screen/writer.h"
#include "tests/support/headless_screen.h"
#include "tests/support/page.h"
#include "tests/support/print_fixture.h"

namespace {

using printing::PrintCanceled;
using printing::PrintLine;
using printtest::PrintTest;
namespace pp = printer_port;
namespace script = screen::test_seam;

// Hint n stands at index n - 1 and the box shows it on row 15 + n, so the order here fixes both
// the expected row and the number in TroubleCase::hint.
const char* const Hints[] = {
    "1.  Your Printer Has Run Out Of Printer Paper.",
    "2.  Your Printer Is Not Currently On-Line.",
    "3.  Is Your Printer Turned On?",
    "4.  Are All Of Your Cables Still Plugged In?",
};

// ESC opens the cancel question, the letter fills its field and Enter confirms. Keys are taken in
// order, so those queued earlier are used up first.
void EscThen(char answer) {
  script::Key(keys::Esc);
  script::Key(static_cast<std::uint8_t>(answer));
  script::Key(keys::Enter);
}

using PrinterLines = PrintTest;

struct LengthCase {
  std::size_t length;
  std::string ending;  // what follows the text on the wire
};

// Text and CR LF share the 80 places: 78 characters leave room for both, 79 for the CR alone and
// 80 for neither.
TEST_F(PrinterLines, TheLineEndCountsWithinEightyCharacters) {
  const LengthCase cases[] = {{0, "\r\n"}, {1, "\r\n"}, {78, "\r\n"}, {79, "\r"}, {80, ""}};
  for (const LengthCase& c : cases) {
    pp::test_seam::UseScript({});
    std::string text(c.length, 'x');
    PrintLine(text);
    EXPECT_EQ(pp::test_seam::ScriptOutput(), text + c.ending) << c.length;
  }
  pp::test_seam::UseScript({});
  PrintLine(std::string(80, 'a') + "bcd");  // a longer text is cut to its first 80
  EXPECT_EQ(pp::test_seam::ScriptOutput(), std::string(80, 'a'));
  // A ready printer never brings up the box.
  EXPECT_EQ(script::Bells(), 0u);
  EXPECT_TRUE(page::Blank(1, 1, 80, 25, 7));
}

struct TroubleCase {
  std::uint8_t status;
  // The texts are padded to 19 characters, so a shorter state wipes out what a longer one left
  // behind.
  const char* stateText;
  int hint;  // 1..3
};

TEST_F(PrinterLines, EachTroubleValueShowsItsStateTextAndHint) {
  const TroubleCase cases[] = {
      {8, "Printer Off-Line   ", 2},  {24, "Printer Off-Line   ", 2},  {40, "Out Of Paper       ", 1},
      {56, "Out Of Paper       ", 1}, {200, "Printer Power OFF! ", 3}, {16, "Printer Power OFF! ", 3},
  };
  for (const TroubleCase& c : cases) {
    SCOPED_TRACE(c.status);
    headless::StartScreen();
    pp::test_seam::PrinterScript printer;
    // A single status answers all the reads, so the box, its state text and its hint follow from
    // one value.
    printer.statuses = {c.status};
    pp::test_seam::UseScript(printer);
    EXPECT_THROW(PrintLine("abc"), screen::test_seam::KeysExhausted);  // the box waits for a key
    EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
    EXPECT_TRUE(page::Blank(5, 15, 74, 15, 51));
    EXPECT_TRUE(page::Shows(22, 7, 63, c.stateText));
    EXPECT_TRUE(page::Shows(8, 16, 63, "PRINTER ERROR:"));
    EXPECT_TRUE(page::Shows(8, 18, 63, "ESC To Cancel"));
    for (int h = 1; h <= 4; ++h) EXPECT_TRUE(page::Shows(26, 15 + h, h == c.hint ? 62 : 63, Hints[h - 1])) << h;
    EXPECT_TRUE(page::Shows(15, 24, 31, "Press Any Key When You Have Corrected The Problem"));
    EXPECT_EQ(page::HardwareCursor().row, 26);
    EXPECT_EQ(script::Bells(), 3u);
  }
}

TEST_F(PrinterLines, TheBoxReadsTheStatusAfreshForEachDecision) {
  // Marks the place of the state text, because a status without one must leave that place as it
  // was.
  screen::WriteAt(22, 7, 63, "untouched");
  pp::test_seam::PrinterScript printer;
  printer.statuses = {40, 144, 200};  // trouble, then no state text, then hint 3
  pp::test_seam::UseScript(printer);
  EXPECT_THROW(PrintLine(""), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(22, 7, 63, "untouched"));
  EXPECT_TRUE(page::Shows(26, 16, 63, Hints[0]));
  EXPECT_TRUE(page::Shows(26, 18, 62, Hints[2]));

  headless::StartScreen();
  printer.statuses = {56, 8, 144};  // the text of 8, no hint highlighted
  pp::test_seam::UseScript(printer);
  EXPECT_THROW(PrintLine(""), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Shows(22, 7, 63, "Printer Off-Line   "));
  for (int h = 1; h <= 4; ++h) EXPECT_TRUE(page::Shows(26, 15 + h, 63, Hints[h - 1])) << h;
}

TEST_F(PrinterLines, AKeyClosesTheBoxAndTheCharacterGoesOut) {
  pp::test_seam::PrinterScript printer;
  // One box uses three reads: whether to show it, the state text, the hint. The fourth, 144, comes
  // after the key, ends the trouble and puts the on-line text in place.
  printer.statuses = {56, 56, 56, 144};
  pp::test_seam::UseScript(printer);
  script::Type("x");
  PrintLine("ok");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "ok\r\n");
  EXPECT_EQ(script::Bells(), 3u);
  EXPECT_TRUE(page::Shows(22, 7, 63, "Printer On-Line    "));
  EXPECT_TRUE(page::Blank(1, 15, 80, 25, 31));
}

TEST_F(PrinterLines, EscAndNoInTheBoxBringsItBackWhileTheTroubleLasts) {
  pp::test_seam::PrinterScript printer;
  // Six times 8 feeds two boxes of three reads each: ESC and N leave the first with the trouble
  // unsolved, x closes the second, and 144 then lets the character out. Three bells a box make the
  // 6 expected below.
  printer.statuses = {8, 8, 8, 8, 8, 8, 144};
  pp::test_seam::UseScript(printer);
  EscThen('N');
  script::Type("x");
  PrintLine("a");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "a\r\n");
  EXPECT_EQ(script::Bells(), 6u);
  EXPECT_FALSE(PrintCanceled);
  EXPECT_EQ(script::Remaining(), 0u);
}

TEST_F(PrinterLines, TroubleAfterACharacterBringsUpTheBoxEveryTime) {
  pp::test_seam::PrinterScript printer;
  // The index is the count of bytes already out, so these lists take over in the middle of the
  // line. The final 144 in each ends the trouble, or the line could not go on.
  printer.statusesFromByte[1] = {40, 40, 40, 144};  // after the first character
  printer.statusesFromByte[2] = {24, 24, 24, 144};  // and after the second
  pp::test_seam::UseScript(printer);
  script::Type("k");   // for the first box
  script::Type("zk");  // one swallowed after the character, one for the second box
  PrintLine("ab");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "ab\r\n");
  EXPECT_EQ(script::Bells(), 6u);
  EXPECT_EQ(script::Remaining(), 0u);
}

TEST_F(PrinterLines, BusyAfterACharacterOnlyWaits) {
  pp::test_seam::PrinterScript printer;
  printer.busyAfterWrite = 5;
  pp::test_seam::UseScript(printer);
  PrintLine("abc");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "abc\r\n");
  EXPECT_EQ(script::Bells(), 0u);
  EXPECT_TRUE(page::Blank(1, 1, 80, 25, 7));
  EXPECT_GT(script::ClockMs(), 0u);  // the wait pauses between polls
}

TEST_F(PrinterLines, EscReachesTheCancelQuestionWhileThePrinterStaysBusy) {
  pp::test_seam::PrinterScript printer;
  // The test cannot outlast this many busy answers, so ESC has to end the wait. The output stops
  // at "a" because the wait follows the first character.
  printer.busyAfterWrite = 1 << 30;
  pp::test_seam::UseScript(printer);
  EscThen('Y');
  PrintLine("abc");
  EXPECT_TRUE(PrintCanceled);
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "a");

  printer.busyAfterWrite = 1000;
  pp::test_seam::UseScript(printer);
  // A set flag makes PrintLine send nothing, so it has to be cleared by hand before the next line.
  PrintCanceled = false;
  EscThen('N');
  PrintLine("abc");
  EXPECT_FALSE(PrintCanceled);
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "abc\r\n");
}

TEST_F(PrinterLines, ARefusedWriteIsSentAgainUntilItGoesOut) {
  pp::test_seam::PrinterScript printer;
  // The entries count write calls from 0: call 0 sends a, calls 1 to 3 refuse b, and calls 4 to 6
  // send b, CR and LF, which makes 7.
  printer.failingWrites = {1, 2, 3};
  pp::test_seam::UseScript(printer);
  PrintLine("ab");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "ab\r\n");
  EXPECT_EQ(pp::test_seam::ScriptWriteCalls(), 7);
  EXPECT_EQ(script::Bells(), 0u);  // no message without a trouble status
}

TEST_F(PrinterLines, EscEndsWritesThatKeepFailing) {
  pp::test_seam::PrinterScript printer;
  printer.failingWrites.resize(5000);
  std::iota(printer.failingWrites.begin(), printer.failingWrites.end(), 0);
  pp::test_seam::UseScript(printer);
  for (int i = 0; i < 20; ++i) script::Type("x");  // swallowed while retrying
  EscThen('Y');
  PrintLine("abc");
  PrintLine("def");
  EXPECT_TRUE(PrintCanceled);
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
  // Each refused write takes one waiting key: 20 for the x keys and one for ESC make 21. The
  // second PrintLine adds none, as the job is already canceled.
  EXPECT_EQ(pp::test_seam::ScriptWriteCalls(), 21);
}

TEST_F(PrinterLines, EscAndNoDuringALineGoesOnWithNothingSentTwice) {
  script::Type("zz");  // keys other than ESC are swallowed, one per character
  EscThen('N');
  script::Type("z");
  // The two z keys go after a and b, ESC opens the question after c, and the last z goes after d;
  // e and f find no key waiting.
  PrintLine("abcdef");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "abcdef\r\n");
  EXPECT_FALSE(PrintCanceled);
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_TRUE(page::Blank(1, 15, 80, 25, 31));  // the question's box is gone
}

TEST_F(PrinterLines, EscAndYesStopsAllOutput) {
  script::Type("z");
  EscThen('Y');
  PrintLine("abcdef");
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "ab");
  EXPECT_TRUE(PrintCanceled);
  pp::test_seam::PrinterScript printer;
  printer.statuses = {40};  // trouble that nobody is asked about any more
  pp::test_seam::UseScript(printer);
  PrintLine("next line");
  printing::WaitForPrinter();
  EXPECT_EQ(pp::test_seam::ScriptOutput(), "");
  // Zero reads show that both calls return before they look at the printer; reading the 40 would
  // bring up the box and its bells.
  EXPECT_EQ(pp::test_seam::ScriptStatusReads(), 0);
  EXPECT_EQ(script::Bells(), 0u);
}

TEST_F(PrinterLines, TheCancelQuestion) {
  script::Key(keys::Esc);
  EXPECT_THROW(PrintLine("a"), screen::test_seam::KeysExhausted);
  EXPECT_TRUE(page::Blank(15, 16, 65, 17, 51));
  EXPECT_TRUE(page::Shows(27, 18, 63, "Cancel Print Job ( Y/N )? "));
  // The prompt's 26 characters fill columns 27 to 52, so the answer field starts after one free
  // column.
  EXPECT_EQ(page::At(54, 18).attr, 48);
  EXPECT_EQ(page::At(54, 18).ch, 219);  // the answer field's block cursor
}

}  // namespace
