// The client chooser on the headless console: its screens cell by cell, the
// list lines, the bar's keys and the scroll, and the no-clients notice.
#include <gtest/gtest.h>

#include "clients/chooser.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/list_window.h"
#include "screen/prompts.h"
#include "screen/test_seam.h"
#include "tests/support/client_fixture.h"
#include "tests/support/page.h"
#include "tests/support/report_data.h"

namespace {

using clientfixture::Person;
namespace script = screen::test_seam;

// Lets a test write frame characters above 127 as plain codes; each code is narrowed to a single
// char.
std::string Chars(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Takes the expected text from the production formatter, with the person at index 1 behind a blank
// record 0, where the owner stands. The screen tests therefore check where a line stands and in
// which colour, while its wording is pinned by the literals in the ClientListLine test.
std::string Line(const Person& p) {
  std::vector<records::SubjectRecord> list = {records::MakeRecord("", "", "M", 0),
                                              records::MakeRecord(p.first, p.last, p.sex, p.code)};
  return clients::ClientListLine(list, 1).str();
}

// The bar covers columns 8 to 73, which is 66 cells. The frame's inside runs from 7 to 74, so one
// cell on either side stays outside the bar, and several tests read the attribute there.
std::string BarLine(const Person& p) { return screen::PadRight(Line(p), " ", 66).str(); }

// The row of the highlight bar, 0 when there is none.
int BarRow() {
  int found = 0;
  // Looks at column 8 of the fourteen window rows for attribute 112. The scan goes on after a hit
  // so that a second bar, left behind by a move that did not repaint its old row, fails the test.
  for (int row = 7; row <= 20; ++row)
    if (page::At(8, row).attr == 112) {
      EXPECT_EQ(found, 0) << "two bars" << page::Dump();
      found = row;
    }
  return found;
}

class Chooser : public clientfixture::ClientScreen {
 protected:
  // Runs the chooser with these keys and no more: it stops at its next wait.
  void RunUntilKeysEnd(std::vector<Person> stored, const std::function<void()>& keys) {
    // The file and the keys must both be in place before the call, because the chooser reads them
    // while it runs.
    Store(stored);
    keys();
    // The exception also proves that the chooser was still waiting for a key and had not returned
    // by itself. The page stays as it was at that wait, ready to be checked.
    EXPECT_THROW(clients::ChooseClient(clients::Purpose::Remove), screen::test_seam::KeysExhausted);
  }
  // Expects client `number` (1-based in the list) under the bar on row `row`.
  void ExpectBar(const std::vector<Person>& list, int number, int row) {
    EXPECT_EQ(BarRow(), row) << page::Dump();
    // The list holds clients only, without the owner, so client 1 is element 0.
    EXPECT_TRUE(page::Shows(8, row, 112, BarLine(list[static_cast<std::size_t>(number - 1)])));
  }
};

TEST(ClientListLine, NamesDotsAndTheSexWord) {
  // Name and dots together fill 59 columns: "Lee, Ann " takes 9 and 50 dots follow. With " Female"
  // the line reaches 66, the full width of the bar.
  const std::string dots59 = "Lee, Ann " + std::string(50, '.');
  EXPECT_EQ(Line({"Ann", "Lee", "F", 0}), dots59 + " Female");
  EXPECT_EQ(Line({"Ann", "Lee", "m", 0}), dots59 + " Male");
  // An unknown sex letter gets no word and no trailing blank either.
  EXPECT_EQ(Line({"Ann", "Lee", "X", 0}), dots59);
  // Two names of the full 15 letters take 33 columns with comma and blanks, which leaves 26 dots.
  EXPECT_EQ(Line({"Abcdefghijklmno", "Pqrstuvwxyzabcd", "F", 0}),
            "Pqrstuvwxyzabcd, Abcdefghijklmno " + std::string(26, '.') + " Female");
}

TEST(NavigationAllowed, StopsAtBothEnds) {
  struct Case {
    std::uint8_t key;
    int current, last;
    bool allowed;
  };
  // Home, Up and PgUp are refused only on the first entry, End, Down and PgDn only on the last.
  // PgDn from 4 of 5 is allowed although less than a page remains, and a key that does not
  // navigate, such as Left, passes even in a list of one.
  const Case cases[] = {
      {keys::Home, 1, 5, false}, {keys::Up, 1, 5, false},   {keys::PgUp, 1, 5, false}, {keys::Home, 2, 5, true},
      {keys::End, 5, 5, false},  {keys::Down, 5, 5, false}, {keys::PgDn, 5, 5, false}, {keys::PgDn, 4, 5, true},
      {keys::Up, 1, 1, false},   {keys::Down, 1, 1, false}, {keys::Left, 1, 1, true},  {keys::Up, 5, 5, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen::NavigationAllowed(c.key, c.current, c.last), c.allowed)
        << int(c.key) << " at " << c.current << " of " << c.last;
}

TEST_F(Chooser, OneClientScreenAndNoKeyMovesTheBar) {
  std::vector<Person> one = {{"Ann", "Lee", "F", 1}};
  RunUntilKeysEnd(one, [] {
    for (std::uint8_t scan : {keys::Home, keys::Up, keys::PgUp, keys::End, keys::Down, keys::PgDn})
      script::Extended(scan);
    script::Type("AzLq5 ");
  });
  // 68 bars and two corners span columns 6 to 75. The frame's rows 6 and 21 enclose rows 7 to 20,
  // the fourteen lines of the window.
  const std::string top = Chars({201}) + std::string(68, static_cast<char>(205)) + Chars({187});
  const std::string bottom = Chars({200}) + std::string(68, static_cast<char>(205)) + Chars({188});
  page::ExpectTable({
      {17, 2, 30, "("},
      {18, 2, 28, "P"},
      {19, 2, 30, ")ersonal ("},
      {29, 2, 28, "I"},
      {30, 2, 30, ")nner ("},
      {37, 2, 28, "M"},
      {38, 2, 30, ")otivational ("},
      {52, 2, 28, "O"},
      {53, 2, 30, ")bjectives"},
      {29, 3, 30, "Client Chooser Section"},
      {6, 6, 14, top},
      {6, 21, 14, bottom},
      {19, 24, 31, "Use The Arrow Keys To Highlight The Client"},
      {28, 25, 31, "Then Press The "},
      {43, 25, 30, "RETURN"},
      {49, 25, 31, " Key"},
  });
  for (int row = 7; row <= 20; ++row) {
    EXPECT_TRUE(page::Shows(6, row, 14, Chars({186})));
    EXPECT_TRUE(page::Shows(75, row, 14, Chars({186})));
  }
  ExpectBar(one, 1, 7);
  EXPECT_TRUE(page::Blank(7, 7, 7, 7, 7));
  EXPECT_TRUE(page::Blank(74, 7, 74, 7, 7));
  EXPECT_TRUE(page::Blank(7, 8, 74, 20, 7));  // the loading notice is gone too
  EXPECT_TRUE(page::Blank(1, 4, 80, 5, 30));
  // Row 26 lies below the 25 rows of the page, so no cursor shows on it.
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

TEST_F(Chooser, FourteenClientsFillTheWindowWithoutScrolling) {
  std::vector<Person> list = clientfixture::Numbered(14);
  RunUntilKeysEnd(list, [] {
    // Thirteen moves reach client 14; the last one comes at the end of the list and must change
    // nothing.
    for (int i = 0; i < 14; ++i) script::Extended(keys::Down);
  });
  for (int n = 1; n <= 13; ++n) EXPECT_TRUE(page::Shows(8, n + 6, 7, BarLine(list[n - 1])));
  ExpectBar(list, 14, 20);
  // Attribute 7 in the edge cells shows that no line was scrolled in, since a scroll would leave
  // 15 there.
  EXPECT_TRUE(page::AttrRun(7, 7, 68, 7));
  EXPECT_TRUE(page::AttrRun(7, 20, 1, 7));
}

TEST_F(Chooser, FifteenClientsScrollOneLineAndBack) {
  std::vector<Person> list = clientfixture::Numbered(15);
  RunUntilKeysEnd(list, [] {
    // Thirteen moves bring the bar to row 20 and the next scrolls the window by one, so client 2
    // ends on row 7 and client n on row n + 5.
    for (int i = 0; i < 14; ++i) script::Extended(keys::Down);
  });
  for (int n = 2; n <= 14; ++n) EXPECT_TRUE(page::Shows(8, n + 5, 7, BarLine(list[n - 1])));
  ExpectBar(list, 15, 20);
  // The scrolled-in line is white on black outside the bar.
  EXPECT_EQ(page::At(7, 20).attr, 15);
  EXPECT_EQ(page::At(74, 20).attr, 15);
  // Client 14 was drawn with the first page and moved up by the scroll, so its edge keeps
  // attribute 7.
  EXPECT_EQ(page::At(7, 19).attr, 7);

  // The first run ended in an exception, so this one starts again at client 1. On the way back
  // thirteen moves take the bar from client 15 to client 2 on row 7, and the last one scrolls
  // client 1 in at the top.
  RunUntilKeysEnd(list, [] {
    for (int i = 0; i < 14; ++i) script::Extended(keys::Down);
    for (int i = 0; i < 14; ++i) script::Extended(keys::Up);
  });
  ExpectBar(list, 1, 7);
  EXPECT_TRUE(page::Blank(7, 7, 7, 7, 15));
  EXPECT_TRUE(page::Shows(8, 20, 7, BarLine(list[13])));
}

TEST_F(Chooser, PagingMovesThirteenAndStopsAtTheEnds) {
  std::vector<Person> list = clientfixture::Numbered(30);
  struct Case {
    std::vector<std::uint8_t> scans;
    int client, row;
  };
  // A page is 13 clients. From client 1 PgDn reaches 14 on row 20 without a scroll, the next
  // reaches 27 and the third is cut short at 30. After two pages the window shows 14 to 27, so
  // PgUp lands on client 14 at row 7.
  const Case cases[] = {
      {{keys::PgDn}, 14, 20},
      {{keys::PgDn, keys::PgDn}, 27, 20},
      {{keys::PgDn, keys::PgDn, keys::PgDn}, 30, 20},
      {{keys::Down, keys::Down, keys::Down, keys::Down, keys::PgUp}, 1, 7},
      {{keys::PgDn, keys::PgDn, keys::PgUp}, 14, 7},
      {{keys::End, keys::Home}, 1, 7},
      {{keys::End, keys::Up}, 29, 19},
  };
  for (const Case& c : cases) {
    RunUntilKeysEnd(list, [&] {
      for (std::uint8_t scan : c.scans) script::Extended(scan);
    });
    ExpectBar(list, c.client, c.row);
  }
}

TEST_F(Chooser, EndWithAHundredClientsWalksLineByLine) {
  std::vector<Person> list = clientfixture::Numbered(100);
  RunUntilKeysEnd(list, [] { script::Extended(keys::End); });
  // The last window holds clients 87 to 100, so client n stands on row n - 80.
  for (int n = 87; n <= 99; ++n) EXPECT_TRUE(page::Shows(8, n - 80, 7, BarLine(list[n - 1])));
  ExpectBar(list, 100, 20);
  // Every line on screen came in by its own scroll, so the window's edges
  // are all in the attribute of scrolled-in lines.
  for (int row = 7; row <= 20; ++row) {
    EXPECT_EQ(page::At(7, row).attr, 15) << row;
    EXPECT_EQ(page::At(74, row).attr, 15) << row;
  }
}

TEST_F(Chooser, AnOverFullFileIsListedToItsEnd) {
  // The room check already refuses a new client at 500, yet a longer file must still be shown
  // whole.
  std::vector<Person> list = clientfixture::Numbered(640);
  RunUntilKeysEnd(list, [] { script::Extended(keys::End); });
  ExpectBar(list, 640, 20);
}

TEST_F(Chooser, LettersJumpToTheFirstLastNameNotBeforeThem) {
  std::vector<Person> list = {{"Al", "Adams", "M", 1}, {"Bo", "Baker", "M", 2}, {"Di", "Davis", "F", 3},
                              {"Ed", "Evans", "M", 4}, {"Ev", "Evans", "F", 5}, {"Ma", "Moore", "F", 6},
                              {"Yo", "Young", "M", 7}, {"Zu", "Yule", "F", 8}};
  struct Case {
    const char* keys;
    int client;
  };
  // Only the first letter of the last name counts, in either case. "c" finds no C and goes on to
  // Davis, "Y" stops at Young although Yule follows, and a letter past every name goes to the last
  // client. Letters do not add up to a prefix: "MA" jumps to Moore and then back to Adams.
  const Case cases[] = {
      {"D", 3}, {"c", 3}, {"E", 4}, {"Z", 8}, {"z", 8}, {"Y", 7}, {"MA", 1}, {"ZB", 2}, {"N", 7}, {"q", 7},
  };
  for (const Case& c : cases) {
    RunUntilKeysEnd(list, [&] { script::Type(c.keys); });
    ExpectBar(list, c.client, c.client + 6);
  }
}

TEST_F(Chooser, LetterJumpsScrollOneLineAtATime) {
  std::vector<Person> list = clientfixture::Numbered(20);
  list.back().last = "Zed";
  // Six scrolls bring client 20 to row 20. The upper rows still hold lines of the first page with
  // edge attribute 7, the lower six hold scrolled-in ones with 15.
  RunUntilKeysEnd(list, [] { script::Type("Z"); });
  ExpectBar(list, 20, 20);
  for (int row = 7; row <= 12; ++row) EXPECT_EQ(page::At(7, row).attr, 7) << row;
  for (int row = 15; row <= 20; ++row) EXPECT_EQ(page::At(7, row).attr, 15) << row;
}

TEST_F(Chooser, EscLeavesWithoutTouchingAnything) {
  std::vector<Person> list = clientfixture::Numbered(3);
  for (clients::Purpose purpose : {clients::Purpose::Remove, clients::Purpose::Report}) {
    Store(list);
    script::Extended(keys::Down);
    script::Key(keys::Esc);
    clients::ChooseClient(purpose);
    EXPECT_EQ(script::Remaining(), 0u);
    EXPECT_TRUE(clientfixture::FileHolds(list));
    // Three clients fill rows 7 to 9 only, so a character at row 10 could not come from the list.
    EXPECT_EQ(page::At(10, 10).ch, ' ') << "no removal question" << page::Dump();
    ExpectBar(list, 2, 8);
  }
}

TEST_F(Chooser, TheReportPurposeTakesNoRemovalKeys) {
  std::vector<Person> list = clientfixture::Numbered(3);
  Store(list);
  // The report of client 1 (code 1) from empty fragments; ESC leaves the viewer.
  reportdata::WriteEmptyFragments(77, 1);
  // Enter opens the report without a question, and once the viewer is left the chooser returns
  // instead of waiting for another choice.
  script::Key(keys::Enter);
  script::Key(keys::Esc);
  clients::ChooseClient(clients::Purpose::Report);
  EXPECT_EQ(script::Remaining(), 0u);
  EXPECT_TRUE(page::Shows(29, 3, 30, "Client Reporter Section"));
  EXPECT_TRUE(clientfixture::FileHolds(list));
}

TEST_F(Chooser, OwnerOnlyShowsTheNoticeWithoutAFrame) {
  Store({});
  script::Type("x");
  clients::ChooseClient(clients::Purpose::Report);
  EXPECT_EQ(script::Remaining(), 0u);
  page::ExpectTable({
      {12, 12, 63, "Sorry!  There Are No Client Datafiles In The Database..."},
      {27, 24, 31, "Press Any Key To Continue"},
  });
  EXPECT_TRUE(page::Blank(7, 9, 72, 11, 51));
  // The black cells lie two columns right of the box and one row below it, as its shadow.
  EXPECT_TRUE(page::Blank(73, 10, 74, 16, 0));
  EXPECT_TRUE(page::Blank(9, 16, 72, 16, 0));
  EXPECT_TRUE(page::Blank(1, 1, 80, 8, 30));
  EXPECT_EQ(page::HardwareCursor().row, 26);
}

// Its key is taken whole: an arrow leaves no second code for the next screen.
TEST_F(Chooser, TheNoticeTakesAnExtendedKeyWhole) {
  Store({});
  script::Extended(keys::Down);
  clients::ChooseClient(clients::Purpose::Report);
  EXPECT_EQ(script::Remaining(), 0u);
}

TEST_F(Chooser, AnEmptyFileIsAReadError) {
  testdir::WriteFile("Pimo.Dat", "");
  // The call ends the process, so EXPECT_EXIT runs it in a child. A file with an owner alone gets
  // the notice; one without even that record ends with this error.
  EXPECT_EXIT(clients::ChooseClient(clients::Purpose::Report), ::testing::ExitedWithCode(100),
              "Runtime error 100 at read Pimo.Dat");
}

}  // namespace
